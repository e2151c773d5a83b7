#include "core/save/posix/SaveTarget.h"

#include "core/save/SafeFileWriter.h"
#include "core/save/posix/SystemText.h"

#include <cryptopp/files.h>

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quorvane::posix
{

namespace fs = std::filesystem;

namespace
{

constexpr const char* kCapabilities = "security.capability";

// Fills `bytes` from a call that reports the size it needs when given no room, as the extended
// attribute calls do; false with errno set.
template <class Read> bool ReadSized(Read read, std::string& bytes)
{
    for (;;)
    {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return false;
        bytes.resize(static_cast<std::size_t>(size));
        const ssize_t got = read(bytes.data(), bytes.size());
        if (got < 0 && errno == ERANGE)
            continue; // it grew meanwhile
        if (got < 0)
            return false;
        bytes.resize(static_cast<std::size_t>(got));
        return true;
    }
}

// Every extended attribute of the file open on `fd`; a file system without them has none.
bool ReadAttributes(int fd, std::map<std::string, std::string>& attributes)
{
    std::string names;
    if (!ReadSized([&](char* b, std::size_t n) { return flistxattr(fd, b, n); }, names))
        return errno == ENOTSUP;
    attributes.clear();
    for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1)
    {
        const std::string name(names.c_str() + at);
        std::string value;
        if (ReadSized([&](char* b, std::size_t n) { return fgetxattr(fd, name.c_str(), b, n); },
                      value))
            attributes[name] = value;
        else if (errno != ENODATA)
            return false;
    }
    return true;
}

// The name a path finally leads to, following links (even a dangling one) as the kernel does.
fs::path FollowLinks(const fs::path& path)
{
    fs::path current = path;
    std::error_code error;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(current, error)); ++hops)
    {
        const fs::path target = fs::read_symlink(current, error);
        if (error)
            break;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

SaveTarget::SaveTarget(const std::string& path) : m_path(path)
{
    struct stat entry
    {
    };
    if (lstat(path.c_str(), &entry) != 0)
    {
        if (errno == ENOENT || errno == ENOTDIR)
            return; // nothing there: a new file, made in its folder
        throw CryptoPP::FileSink::OpenErr(path);
    }
    struct stat followed
    {
    };
    const bool dangling =
        S_ISLNK(entry.st_mode) && stat(path.c_str(), &followed) != 0 && errno == ENOENT;

    // As a plain write opens it: with O_CREAT the kernel refuses another user's file or pipe in
    // a shared sticky folder, and a link there that it would not follow. Never blocking: a pipe
    // with no reader would hold the open, and the window with it, for ever.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0 && errno == ENXIO)
    {
        // A socket gives the same answer as a pipe without a reader, for another reason.
        if (stat(path.c_str(), &followed) == 0 && S_ISSOCK(followed.st_mode))
            throw WriteError(path + " is a socket, which cannot be written as a file.");
        throw WriteError("nothing is reading from the pipe " + path + ".");
    }
    if (fd < 0 && errno == ELOOP)
        throw WriteError("cannot open " + path + ": " + SystemText(errno) + ".");
    if (fd < 0)
        throw CryptoPP::FileSink::OpenErr(path);
    m_fd.Reset(fd);
    m_created = dangling;
    if (fstat(fd, &m_status) != 0)
        throw WriteError("cannot look at " + path + ": " + SystemText(errno) + ".");
    if (!S_ISREG(m_status.st_mode))
        return; // a pipe or a device: written into as it is

    m_path = FollowLinks(path);
    struct stat named
    {
    };
    if (stat(m_path.c_str(), &named) != 0 || !SameFile(named, m_status))
    {
        Forget();
        throw WriteError(path + " changed while it was being opened. It is unchanged.");
    }
    // Opened again to be read: a file we may write but not read has no copy of its old content.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int both = open(self.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    struct stat reopened
    {
    };
    if (both >= 0 && fstat(both, &reopened) == 0 && SameFile(reopened, m_status))
    {
        m_fd.Reset(both);
        m_readable = true;
    }
    else if (both >= 0)
        close(both);
    if (!ReadAttributes(m_fd.Get(), m_attributes))
    {
        Forget();
        throw WriteError("cannot read the attributes of " + m_path.string() + ": " +
                         SystemText(errno) + ". It is unchanged.");
    }
}

bool SaveTarget::Replaceable() const
{
    if (!Exists())
        return true;
    if (!S_ISREG(m_status.st_mode) || m_status.st_nlink > 1 || m_status.st_uid != geteuid())
        return false;
    // Nothing can be renamed over a file mounted on its own, as in containers.
    struct statx info
    {
    };
    if (statx(m_fd.Get(), "", AT_EMPTY_PATH, STATX_BASIC_STATS, &info) == 0 &&
        (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
        (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0)
        return false;
    return true;
}

bool SaveTarget::GiveAttributes(int fd, bool whole) const
{
    struct stat now
    {
    };
    if (fstat(fd, &now) != 0)
        return false;
    if (now.st_gid != m_status.st_gid && fchown(fd, static_cast<uid_t>(-1), m_status.st_gid) != 0)
        return false;
    std::map<std::string, std::string> present;
    if (!ReadAttributes(fd, present))
        return false;
    // Whatever the new file was given by its folder (a default access list) and the old lacked.
    for (const auto& [name, value] : present)
        if (!m_attributes.contains(name) && fremovexattr(fd, name.c_str()) != 0)
            return false;
    for (const auto& [name, value] : m_attributes)
    {
        if (name == kCapabilities)
            continue;
        // The system's own label, for one, may be given already but not settable.
        if (const auto it = present.find(name); it != present.end() && it->second == value)
            continue;
        if (fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    // After the access list, which the mode must agree with.
    const mode_t mode = m_status.st_mode & (whole ? 07777 : 01777);
    if (fchmod(fd, mode) != 0)
        return false;
    const auto capabilities = m_attributes.find(kCapabilities);
    if (capabilities == m_attributes.end())
        return true;
    const std::string& value = capabilities->second;
    if (fsetxattr(fd, kCapabilities, value.data(), value.size(), 0) != 0)
        return false;
    // Before the bytes are in, only to learn that it can be given.
    return whole || fremovexattr(fd, kCapabilities) == 0;
}

void SaveTarget::GiveBackPrivileges(int fd) const
{
    struct stat now
    {
    };
    if (fstat(fd, &now) == 0 && (now.st_mode & 07777) != (m_status.st_mode & 07777))
        fchmod(fd, m_status.st_mode & 07777);
    if (const auto it = m_attributes.find(kCapabilities); it != m_attributes.end())
        fsetxattr(fd, kCapabilities, it->second.data(), it->second.size(), 0);
}

void SaveTarget::Forget() const
{
    struct stat named
    {
    };
    if (m_created && stat(m_path.c_str(), &named) == 0 && SameFile(named, m_status) &&
        named.st_size == 0)
        unlink(m_path.c_str());
}

} // namespace quorvane::posix
