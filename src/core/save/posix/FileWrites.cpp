/*
 * Writes and copies byte ranges at explicit offsets, leaving the descriptors' own positions alone.
 * CopyAt reads a piece and passes it to WriteAllAt, which repeats until the piece is whole or an
 * error stops it.
 */
#include "core/save/posix/FileWrites.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <unistd.h>

namespace quorvane::posix
{

bool WriteAllAt(int fd, const char* bytes, std::size_t size, std::uintmax_t offset)
{
    while (size > 0)
    {
        const ssize_t n = pwrite(fd, bytes, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uintmax_t>(n);
    }
    return true;
}

long long CopyAt(int from, int to, std::size_t size, std::uintmax_t offset)
{
    // At most 1 MiB is held at once: a copy of 2.5 MiB asks for pieces of 1, 1 and 0.5.
    std::vector<char> buffer(std::min<std::size_t>(size, 1 << 20));
    std::size_t copied = 0;
    while (copied < size)
    {
        const std::size_t piece = std::min(buffer.size(), size - copied);
        const ssize_t n = pread(from, buffer.data(), piece, static_cast<off_t>(offset + copied));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        // Part of the piece may already be in the target when this fails, and -1 does not say how
        // much.
        if (!WriteAllAt(to, buffer.data(), static_cast<std::size_t>(n), offset + copied))
            return -1;
        copied += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(copied);
}

} // namespace quorvane::posix
