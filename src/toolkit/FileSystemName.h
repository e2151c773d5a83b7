#pragma once

#include <wx/string.h>

#include <optional>
#include <string>

// A file name as the core opens it: its file-system bytes on POSIX systems, UTF-8 on Windows;
// nothing when the system could not name such a file.
std::optional<std::string> FileSystemName(const wxString& path);
