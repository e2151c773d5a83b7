/*
 * Does the low-level file work of a save on Linux: creating files under names not yet in use,
 * writing and copying at given offsets, and examining or flushing folders. Functions that create,
 * rename, write or copy report failure by their return value and leave the cause in errno, which
 * SystemText can put into words. A NamedFile removes its file on destruction unless it was kept,
 * and DropSuffix changes the name it would remove.
 */
#include "core/PosixFileOps.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::posix
{

namespace fs = std::filesystem;

std::string SystemText(int error)
{
    return std::strerror(error);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other)
    {
        Reset(other.m_fd);
        other.m_fd = -1;
    }
    return *this;
}

void Descriptor::Reset(int fd)
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = fd;
}

namespace
{

// The longest start of `name` no longer than `length` bytes that ends between two UTF-8
// characters.
std::size_t CutAtCharacter(const std::string& name, std::size_t length)
{
    if (length >= name.size())
        return name.size();
    // name[length] is the first byte left out; if it is a continuation byte (10xxxxxx), the cut
    // would split a character and moves back. For the bytes 61 C3 A9 and length 2, A9 moves it to
    // 1, which leaves just 61.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

std::string RandomTag()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per thread, seeded on first use, so that threads share no state. Tags may
    // still repeat; Create handles a clash.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::string tag(6, 'X');
    // sizeof counts the terminating null, which must not be picked.
    for (char& letter : tag)
        letter = kLetters[random() % (sizeof kLetters - 1)];
    return tag;
}

} // namespace

std::unique_ptr<NamedFile> NamedFile::Create(const fs::path& folder, const std::string& name,
                                             const std::string& tag, const std::string& suffix,
                                             mode_t mode)
{
    // Bytes needed besides the target's name: the dot, the tag, six random characters and the
    // suffix. With ".quorvane-old-" and "-partial" that is 1 + 14 + 6 + 8 = 29, so a limit of 255
    // leaves 226 for the name.
    const std::size_t ours = 1 + tag.size() + 6 + suffix.size();
    const long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const std::size_t limit = static_cast<std::size_t>(longest > 0 ? longest : 255);
    const std::size_t room = limit > ours ? limit - ours : 0;
    std::size_t last = std::string::npos;
    for (const std::size_t length : {room, room / 2, std::size_t{0}})
    {
        const std::size_t cut = CutAtCharacter(name, length);
        // A short name gives the same cut twice: three bytes with room for 226 give cuts of 3, 3
        // and 0, and the second is skipped.
        if (cut == last)
            continue;
        last = cut;
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const std::string path =
                (folder / ("." + name.substr(0, cut) + tag + RandomTag() + suffix)).string();
            // Never through a link someone left at our name.
            const int fd =
                open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd >= 0)
                return std::unique_ptr<NamedFile>(new NamedFile(path, fd));
            // Only a name already taken is worth another random tag.
            if (errno != EEXIST)
                break;
        }
        // These errors can come from the name itself, so a shorter cut may help. Anything else,
        // including a hundred clashes in a row, ends the search with errno as open left it.
        if (errno != ENAMETOOLONG && errno != EILSEQ && errno != EINVAL)
            return nullptr;
    }
    return nullptr;
}

std::unique_ptr<NamedFile> NamedFile::CreateAt(const std::string& path, mode_t mode)
{
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<NamedFile>(new NamedFile(path, fd));
}

NamedFile::~NamedFile()
{
    if (!m_kept)
        unlink(m_path.c_str());
}

bool NamedFile::DropSuffix(const std::string& suffix)
{
    if (m_path.size() < suffix.size() ||
        m_path.compare(m_path.size() - suffix.size(), suffix.size(), suffix) != 0)
    {
        // No system call has failed here, so errno is set by hand to keep the promise to the
        // caller.
        errno = EINVAL;
        return false;
    }
    const std::string whole = m_path.substr(0, m_path.size() - suffix.size());
    if (renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, whole.c_str(), RENAME_NOREPLACE) != 0)
    {
        // A file system that cannot promise not to replace: a link cannot replace either.
        if (errno != EINVAL || link(m_path.c_str(), whole.c_str()) != 0)
            return false;
        unlink(m_path.c_str());
    }
    // The destructor unlinks m_path, so it must follow the rename, or an unkept file would stay
    // behind under its new name.
    m_path = whole;
    return true;
}

std::size_t DescriptorStream::Buffer::WriteSome(const char* bytes, std::size_t size)
{
    for (;;)
    {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of zero sets no errno, so EIO is recorded in its place. A short write is no
        // error: the count goes back to the caller.
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        return n < 0 ? 0 : static_cast<std::size_t>(n);
    }
}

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
        // pwrite may take only part: if 4 of 10 bytes at offset 100 are written, the next turn
        // writes 6 at 104.
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uintmax_t>(n);
    }
    return true;
}

long long CopyAt(int from, int to, std::size_t size, std::uintmax_t offset)
{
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
        // The end of the source is not a failure; the caller sees it as a count below `size`.
        if (n == 0)
            break;
        if (!WriteAllAt(to, buffer.data(), static_cast<std::size_t>(n), offset + copied))
            return -1;
        copied += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(copied);
}

bool KeepsEveryEntry(const fs::path& folder)
{
    const int fd = open(folder.empty() ? "." : folder.c_str(),
                        O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool known = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    close(fd);
    // Either flag is enough. A folder whose flags cannot be read counts as an ordinary one.
    return known && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

void SyncFolder(const fs::path& folder)
{
    // An empty path, such as the parent of a bare file name, means the current folder.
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
    if (lstat(folder.c_str(), &status) != 0)
    {
        // An existing folder is the usual case, so EEXIST is no cause. Otherwise the earlier error
        // replaces lstat's, which would often say merely that the folder is not there.
        if (cause != 0 && cause != EEXIST)
            errno = cause;
        return {};
    }
    if (!S_ISDIR(status.st_mode))
        errno = ENOTDIR;
    else if (status.st_uid != geteuid() || (status.st_mode & 0077) != 0)
        errno = EACCES;
    else
        return folder;
    return {};
}

} // namespace quorvane::posix
