#pragma once

#include <filesystem>
#include <string>

namespace quorvane
{

// A file name's bytes (UTF-8 on Windows) as the path the system opens files by: on Windows its
// wide name, so that any name opens, whatever the ANSI code page; and near or past the old
// 260-character limit its long form (\\?\), whole from the root, so that files in deep folders
// open whether or not the system has long paths turned on.
std::filesystem::path NativePath(const std::string& bytes);

} // namespace quorvane
