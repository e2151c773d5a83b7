#pragma once

#include "core/UnbufferedOutput.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include <sys/types.h>

namespace quorvane::posix
{

// The system's words for an errno value.
std::string SystemText(int error);

// An open file descriptor, closed with its owner.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    void Reset(int fd = -1);

private:
    int m_fd;
};

// A file of ours with a name: removed with its owner unless kept.
class NamedFile
{
public:
    // A new file ".<name><tag>XXXXXX<suffix>" in `folder`, with `mode` less what the umask or
    // the folder's default access list takes away; nullptr with errno set. The target's part of
    // the name is cut, at a character, where the file system wants a shorter name.
    static std::unique_ptr<NamedFile> Create(const std::filesystem::path& folder,
                                             const std::string& name, const std::string& tag,
                                             const std::string& suffix, mode_t mode);
    // A new file at exactly `path`, never through a link; nullptr with errno set.
    static std::unique_ptr<NamedFile> CreateAt(const std::string& path, mode_t mode);
    ~NamedFile();
    NamedFile(const NamedFile&) = delete;
    NamedFile& operator=(const NamedFile&) = delete;

    int Get() const { return m_fd.Get(); }
    const std::string& Path() const { return m_path; }
    // Gives it the name without its suffix, never over another file; false with errno set.
    bool DropSuffix(const std::string& suffix);
    // Leaves it where it is when its owner goes.
    void Keep() { m_kept = true; }

private:
    NamedFile(std::string path, int fd) : m_path(std::move(path)), m_fd(fd) {}

    std::string m_path;
    Descriptor m_fd;
    bool m_kept = false;
};

// An unbuffered stream onto a descriptor we keep, so that the library's file sink writes our
// file and the bytes reach the disk through the same descriptor.
class DescriptorStream
{
public:
    explicit DescriptorStream(int fd) : m_buffer(fd) {}
    std::ostream& Get() { return m_stream; }
    // Why the last write failed, or 0.
    int Error() const { return m_buffer.error; }

private:
    struct Buffer : UnbufferedOutput
    {
        explicit Buffer(int descriptor) : fd(descriptor) {}
        std::size_t WriteSome(const char* bytes, std::size_t size) override;
        int fd;
        int error = 0;
    };
    Buffer m_buffer;
    std::ostream m_stream{&m_buffer};
};

// All of `size` bytes at `offset`, or false with errno set.
bool WriteAllAt(int fd, const char* bytes, std::size_t size, std::uintmax_t offset);

// Copies up to `size` bytes from one file to another at the same offset; the number copied (0
// at the end of the source), or -1 with errno set.
long long CopyAt(int from, int to, std::size_t size, std::uintmax_t offset);

// A folder whose entries can be added but never removed or renamed (append-only or immutable):
// nothing of ours may be left there, as nothing could take it away again.
bool KeepsEveryEntry(const std::filesystem::path& folder);

// Makes a rename in `folder` durable where the file system allows; never fails the save.
void SyncFolder(const std::filesystem::path& folder);

// The folder of the user's own where old content is kept when the file's folder takes none:
// it survives a reboot, unlike a temporary folder. Made (0700) if missing; empty, with errno
// set, when there is none we own.
std::filesystem::path StateFolder();

} // namespace quorvane::posix
