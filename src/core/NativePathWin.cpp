/*
 * Turns UTF-8 bytes into a wide path in two passes, one to measure and one to fill.
 */
#include "core/NativePath.h"

#include <windows.h>

namespace quorvane
{

std::filesystem::path NativePath(const std::string& bytes)
{
    if (bytes.empty())
        return std::filesystem::path();
    const int size = static_cast<int>(bytes.size());
    // With an explicit size no terminating null is counted: 5 ASCII bytes give length 5.
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, wide.data(), length);
    return std::filesystem::path(wide);
}

} // namespace quorvane
