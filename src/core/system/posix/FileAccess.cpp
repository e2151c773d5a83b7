/*
 * Tells what a name leads to, and whether it may be used, through stat and access, without opening
 * it.
 */
#include "core/system/FileAccess.h"

#include <sys/stat.h>
#include <unistd.h>

namespace quorvane
{

FileKind KindOf(const std::string& path)
{
    struct stat status
    {
    };
    // stat follows symbolic links, so a link to nothing counts as missing.
    if (path.empty() || stat(path.c_str(), &status) != 0)
        return FileKind::Missing;
    if (S_ISREG(status.st_mode))
        return FileKind::File;
    return S_ISDIR(status.st_mode) ? FileKind::Folder : FileKind::Other;
}

bool MayRead(const std::string& path)
{
    return !path.empty() && access(path.c_str(), R_OK) == 0;
}

bool MayWrite(const std::string& path)
{
    return !path.empty() && access(path.c_str(), W_OK) == 0;
}

} // namespace quorvane
