/*
 * Answers questions about folders for a save: whether entries can be taken away again, and where
 * the user's own state folder is. SyncFolder flushes a folder's entries and ignores failure, while
 * StateFolder returns an empty path with errno set.
 */
#include "core/save/posix/Folders.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::posix
{

namespace fs = std::filesystem;

bool KeepsEveryEntry(const fs::path& folder)
{
    const int fd = open(folder.empty() ? "." : folder.c_str(),
                        O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool known = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    close(fd);
    return known && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

void SyncFolder(const fs::path& folder)
{
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
}

fs::path StateFolder()
{
    fs::path base;
    // A relative value is passed over as if unset, and HOME is tried next.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        base = state;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        base = fs::path(home) / ".local" / "state";
    else
    {
        errno = ENOENT;
        return {};
    }
    const fs::path folder = base / "quorvane";
    std::error_code made;
    fs::create_directories(base, made);
    // The first failure is the cause: the ones after it follow from it.
    const int cause = made ? made.value() : mkdir(folder.c_str(), 0700) != 0 ? errno : 0;
    // Only a real folder of ours: not a link, not another user's. errno says why not.
    struct stat status
    {
    };
    // lstat looks at the name itself, so a link is seen as a link and fails the folder test below.
    if (lstat(folder.c_str(), &status) != 0)
    {
        if (cause != 0 && cause != EEXIST)
            errno = cause;
        return {};
    }
    // The folder must give group and others nothing: 0700 & 0077 is 0 and passes, 0750 leaves 0050
    // and is refused.
    if (!S_ISDIR(status.st_mode))
        errno = ENOTDIR;
    else if (status.st_uid != geteuid() || (status.st_mode & 0077) != 0)
        errno = EACCES;
    else
        return folder;
    return {};
}

} // namespace quorvane::posix
