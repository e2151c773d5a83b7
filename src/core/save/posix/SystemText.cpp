/*
 * Turns an errno value into the C library's message for it.
 */
#include "core/save/posix/SystemText.h"

#include <cstring>

namespace quorvane::posix
{

std::string SystemText(int error)
{
    return std::strerror(error);
}

} // namespace quorvane::posix
