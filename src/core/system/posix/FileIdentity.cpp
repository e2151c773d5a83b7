/*
 * Builds a file's identity from a single stat call, so its fields describe one look at the file.
 */
#include "core/system/FileIdentity.h"

#include <sys/stat.h>

namespace quorvane
{

std::optional<FileIdentity> IdentifyFile(const std::string& path)
{
    struct stat status
    {
    };
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    FileIdentity identity;
    identity.regular = S_ISREG(status.st_mode);
    identity.size = static_cast<std::uintmax_t>(status.st_size);
    identity.volume = static_cast<std::uint64_t>(status.st_dev);
    identity.file = static_cast<std::uint64_t>(status.st_ino);
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
    identity.changed =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return identity;
}

} // namespace quorvane
