#include "core/system/NativePath.h"

namespace quorvane
{

std::filesystem::path NativePath(const std::string& bytes)
{
    return std::filesystem::path(bytes); // the bytes are the name
}

} // namespace quorvane
