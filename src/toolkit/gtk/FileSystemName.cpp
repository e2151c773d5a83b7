#include "toolkit/FileSystemName.h"

std::optional<std::string> FileSystemName(const wxString& path)
{
    // The bytes the file system has, whatever the locale.
    const wxCharBuffer name = path.fn_str();
    if (!name.data())
        return std::nullopt;
    return std::string(name.data(), name.length());
}
