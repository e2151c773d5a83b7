#pragma once

#include <filesystem>
#include <string>

namespace quorvane
{

// A file name's bytes (UTF-8 on Windows) as the path the system opens files by: on Windows its
// wide name, so that any name opens, whatever the ANSI code page.
std::filesystem::path NativePath(const std::string& bytes);

} // namespace quorvane
