#include "toolkit/FileSystemName.h"

std::optional<std::string> FileSystemName(const wxString& path)
{
    // Windows names files in UTF-16, which UTF-8 carries whole; the core opens them by it.
    return path.utf8_string();
}
