#pragma once

#include <string>

namespace quorvane::posix
{

// The system's words for an errno value.
std::string SystemText(int error);

} // namespace quorvane::posix
