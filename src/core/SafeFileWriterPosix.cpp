#include "core/SafeFileWriterImpl.h"
#include "core/UnbufferedOutput.h"

#include <cryptopp/files.h>
#include <cryptopp/filters.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>
#include <ostream>
#include <streambuf>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quorvane
{

// The POSIX writer: a temporary file renamed over the target, or the ways a file whose identity
// matters is written.
class PosixWriter final : public SafeFileWriter::Impl
{
public:
    PosixWriter(const std::string& path, std::string&& data);
    ~PosixWriter() override;

    bool Step(std::size_t bytes) override;
    std::uintmax_t Done() const override { return m_saved + m_written; }
    std::uintmax_t Total() const override { return (m_backup ? m_oldSize : 0) + m_data.size(); }
    void Commit() override;
    std::string TakeData() override;

private:
    class TempFile;
    class Descriptor;
    class DescriptorStream;
    enum class Way
    {
        Replace, // a temporary file renamed over the target
        InPlace,
        Device,
        Pipe,
    };

    void OpenInPlace();
    // Starts the copy of the old content afresh where temporary files go; false when there is
    // no such place left to try.
    bool MoveBackup();
    bool StepInPlace(std::size_t bytes);
    // Takes the room the new bytes need; false when the file system has none.
    bool ReserveInPlace(int& error);
    // Puts the old bytes back after a failure and throws `what` with the outcome.
    [[noreturn]] void FailInPlace(const std::string& what, int error);
    bool RestoreInPlace() noexcept;
    void CommitInPlace();
    // A pipe or a device, written without ever waiting for long.
    bool StepStream(std::size_t bytes);
    // Pumps up to `bytes` into the temporary file; all of them, message end included, for
    // the largest size_t.
    void PumpReplace(std::size_t bytes);
    void CommitReplace();
    // " The old file is unchanged." where there is one.
    std::string Unchanged() const;

    std::filesystem::path m_target;
    std::string m_data;
    bool m_exists = false;
    Way m_way = Way::Replace;
    struct stat m_old
    {
    };
    std::unique_ptr<TempFile> m_temp;
    std::unique_ptr<DescriptorStream> m_stream;
    std::unique_ptr<CryptoPP::StringSource> m_source;
    std::unique_ptr<Descriptor> m_file;
    std::size_t m_written = 0;
    bool m_committed = false;

    // In place: the old content, put aside before the first new byte goes in.
    std::unique_ptr<TempFile> m_backup;
    std::filesystem::path m_spareFolder;
    std::uintmax_t m_oldSize = 0;
    std::uintmax_t m_saved = 0;
    bool m_touched = false;
};

namespace
{

namespace fs = std::filesystem;

std::string SystemText(int error)
{
    return std::strerror(error);
}

// How long a step waits for a pipe or device to take bytes before it lets the program go on.
constexpr int kStreamWaitMs = 20;

} // namespace

// A new empty file of ours, open for reading and writing, removed with its owner unless
// released: a temporary file once renamed into place, or a copy of old content that could not
// be put back.
class PosixWriter::TempFile
{
public:
    // ".<name><tag>XXXXXX" in `folder`, or nullptr with errno set. The target's part of the
    // name is cut, at a character, to leave room for ours, and cut further when a file system
    // refuses the name.
    static std::unique_ptr<TempFile> Create(const fs::path& folder, const fs::path& target,
                                            const std::string& tag)
    {
        const std::string suffix = tag + "XXXXXX";
        const std::string name = target.filename().string();
        const long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
        const std::size_t limit = static_cast<std::size_t>(longest > 0 ? longest : 255);
        const std::size_t room = limit > suffix.size() + 1 ? limit - suffix.size() - 1 : 0;
        std::size_t last = std::string::npos;
        for (const std::size_t length : {room, room / 2, std::size_t{0}})
        {
            const std::size_t cut = CutAtCharacter(name, length);
            if (cut == last)
                continue;
            last = cut;
            std::string pattern = (folder / ("." + name.substr(0, cut) + suffix)).string();
            std::vector<char> path(pattern.begin(), pattern.end());
            path.push_back('\0');
            const int fd = mkostemp(path.data(), O_CLOEXEC);
            if (fd >= 0)
                return std::unique_ptr<TempFile>(new TempFile(path.data(), fd));
            if (errno != ENAMETOOLONG && errno != EILSEQ && errno != EINVAL)
                return nullptr;
        }
        return nullptr;
    }

    ~TempFile()
    {
        close(m_fd);
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int Get() const { return m_fd; }
    const std::string& Path() const { return m_path; }
    void Release() { m_path.clear(); }

private:
    TempFile(std::string path, int fd) : m_path(std::move(path)), m_fd(fd) {}

    // The longest start of `name` no longer than `length` bytes that ends between two UTF-8
    // characters.
    static std::size_t CutAtCharacter(const std::string& name, std::size_t length)
    {
        if (length >= name.size())
            return name.size();
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
        return length;
    }

    std::string m_path;
    int m_fd;
};

// An open file descriptor, closed with its owner.
class PosixWriter::Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// An unbuffered stream onto a descriptor we keep, so that the library's file sink writes our
// file and the bytes reach the disk through the same descriptor.
class PosixWriter::DescriptorStream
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
        std::size_t WriteSome(const char* bytes, std::size_t size) override
        {
            for (;;)
            {
                const ssize_t n = write(fd, bytes, size);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    error = n < 0 ? errno : EIO;
                return n < 0 ? 0 : static_cast<std::size_t>(n);
            }
        }
        int fd;
        int error = 0;
    };
    Buffer m_buffer;
    std::ostream m_stream{&m_buffer};
};

namespace
{

// Makes the rename itself durable where the file system allows; the new file is in place
// either way, so this never fails the save.
void SyncFolder(const fs::path& folder)
{
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
}

// write() without the signal that a pipe whose reader has gone raises, which would end the
// whole program; the write fails with EPIPE instead.
ssize_t WriteWithoutSignal(int fd, const char* bytes, std::size_t size)
{
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    const ssize_t n = write(fd, bytes, size);
    const int error = errno;
    if (n < 0 && error == EPIPE && !alreadyPending)
    {
        const timespec now{};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return n;
}

// All of `size` bytes at `offset`, or false with errno set.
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

// Copies up to `size` bytes from one file to another at the same offset; the number copied (0
// at the end of the source), or -1 with errno set.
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
        if (n == 0)
            break;
        if (!WriteAllAt(to, buffer.data(), static_cast<std::size_t>(n), offset + copied))
            return -1;
        copied += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(copied);
}

} // namespace

namespace
{

// True where `path` is a mount of its own (a file bound into place, as in containers): nothing
// can be renamed over it, but it can be written.
bool IsMountRoot(const fs::path& path)
{
    struct statx info
    {
    };
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS, &info) != 0)
        return false;
    return (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
           (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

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

// The names of a file's extended attributes; a file system without them gives none.
template <class List> bool AttributeNames(List list, std::vector<std::string>& names)
{
    std::string all;
    if (!ReadSized(list, all))
        return errno == ENOTSUP;
    names.clear();
    for (std::size_t at = 0; at < all.size(); at = all.find('\0', at) + 1)
        names.emplace_back(all.c_str() + at);
    return true;
}

// Gives the file open on `fd` what the user had set on `old`: its group, its extended
// attributes (POSIX access lists are among them) and its mode. False with errno set where one
// of them cannot be given.
bool KeepAttributes(const fs::path& old, const struct stat& oldStatus, int fd)
{
    struct stat now
    {
    };
    if (fstat(fd, &now) != 0)
        return false;
    if (now.st_gid != oldStatus.st_gid && fchown(fd, static_cast<uid_t>(-1), oldStatus.st_gid) != 0)
        return false;

    std::vector<std::string> wanted;
    std::vector<std::string> present;
    if (!AttributeNames([&](char* b, std::size_t n) { return listxattr(old.c_str(), b, n); },
                        wanted) ||
        !AttributeNames([&](char* b, std::size_t n) { return flistxattr(fd, b, n); }, present))
        return false;
    // Whatever the new file was given by its folder (a default access list) and the old lacked.
    for (const std::string& name : present)
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            fremovexattr(fd, name.c_str()) != 0)
            return false;
    for (const std::string& name : wanted)
    {
        std::string value;
        if (!ReadSized([&](char* b, std::size_t n)
                       { return getxattr(old.c_str(), name.c_str(), b, n); },
                       value))
        {
            if (errno == ENODATA)
                continue; // removed meanwhile
            return false;
        }
        std::string current;
        if (ReadSized([&](char* b, std::size_t n) { return fgetxattr(fd, name.c_str(), b, n); },
                      current) &&
            current == value)
            continue; // the system's own label, for one, may be given already but not settable
        if (fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    // After the access list, which the mode must agree with.
    return fchmod(fd, oldStatus.st_mode & 07777) == 0;
}

// What a plain create gives: everyone's read and write, less the umask.
mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

PosixWriter::PosixWriter(const std::string& path, std::string&& data)
    : m_target(SafeFileWriter::ResolveLinks(path)), m_data(std::move(data))
{
    try
    {
        m_exists = stat(m_target.c_str(), &m_old) == 0;
        if (m_exists && S_ISFIFO(m_old.st_mode))
            m_way = Way::Pipe;
        else if (m_exists && !S_ISREG(m_old.st_mode))
            m_way = Way::Device; // replacing a device with a file would be wrong
        else if (m_exists && faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0)
            throw CryptoPP::FileSink::OpenErr(m_target.string()); // as a plain write would be
        // A file with other names, or someone else's, keeps its identity: a new file renamed
        // over it would break the other links and change its owner. Nothing can be renamed
        // over a file mounted on its own.
        else if (m_exists &&
                 (m_old.st_nlink > 1 || m_old.st_uid != geteuid() || IsMountRoot(m_target)))
            m_way = Way::InPlace;

        switch (m_way)
        {
        case Way::Pipe:
        {
            // Never blocking: a pipe with no reader would hold the open, and the window with
            // it, for ever.
            const int fd = open(m_target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && errno == ENXIO)
                throw WriteError("nothing is reading from the pipe " + m_target.string() + ".");
            if (fd < 0)
                throw WriteError("cannot open the pipe " + m_target.string() + ": " +
                                 SystemText(errno) + ".");
            m_file = std::make_unique<Descriptor>(fd);
            return;
        }
        case Way::Device:
        {
            // A terminal or a line may make a write wait: never for longer than a step.
            const int fd = open(m_target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                throw CryptoPP::FileSink::OpenErr(m_target.string());
            m_file = std::make_unique<Descriptor>(fd);
            return;
        }
        case Way::InPlace:
            OpenInPlace();
            return;
        case Way::Replace:
            break;
        }

        m_temp = TempFile::Create(m_target.parent_path(), m_target, ".quorvane-");
        if (m_temp && m_exists && !KeepAttributes(m_target, m_old, m_temp->Get()))
            m_temp.reset();
        if (!m_temp)
        {
            if (!m_exists)
                throw CryptoPP::FileSink::OpenErr(m_target.string());
            // A folder that takes no file of ours, or a group or attribute we cannot give: a
            // plain write still works.
            m_way = Way::InPlace;
            OpenInPlace();
            return;
        }
        m_stream = std::make_unique<DescriptorStream>(m_temp->Get());
        m_source = std::make_unique<CryptoPP::StringSource>(
            m_data, false, new CryptoPP::FileSink(m_stream->Get()));
    }
    catch (...)
    {
        data = std::move(m_data);
        throw;
    }
}

PosixWriter::~PosixWriter()
{
    if (m_way == Way::InPlace && m_touched && !m_committed && m_backup && !RestoreInPlace())
        m_backup->Release(); // the copy is the only whole form of the old content now
}

std::string PosixWriter::TakeData()
{
    m_source.reset();
    return std::move(m_data);
}

std::string PosixWriter::Unchanged() const
{
    return m_exists ? " The old file is unchanged." : "";
}

void PosixWriter::OpenInPlace()
{
    int fd = open(m_target.c_str(), O_RDWR | O_CLOEXEC);
    const bool readable = fd >= 0;
    if (fd < 0)
        fd = open(m_target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw CryptoPP::FileSink::OpenErr(m_target.string());
    m_file = std::make_unique<Descriptor>(fd);
    struct stat now
    {
    };
    if (fstat(fd, &now) == 0)
        m_oldSize = static_cast<std::uintmax_t>(now.st_size);
    if (!readable)
        return; // no way to keep the old content: written at Commit(), in one go

    // The old content goes beside the file, or where temporary files go when that folder
    // takes none of ours; without either there is no way back, and the write waits for
    // Commit().
    std::error_code noTempFolder;
    if (fs::path temp = fs::temp_directory_path(noTempFolder); !noTempFolder)
        m_spareFolder = temp;
    m_backup = TempFile::Create(m_target.parent_path(), m_target, ".quorvane-old-");
    if (!m_backup)
        MoveBackup();
}

bool PosixWriter::MoveBackup()
{
    if (m_spareFolder.empty())
        return false;
    auto backup = TempFile::Create(m_spareFolder, m_target, ".quorvane-old-");
    m_spareFolder.clear();
    if (!backup)
        return false;
    m_backup = std::move(backup);
    m_saved = 0;
    return true;
}

bool PosixWriter::ReserveInPlace(int& error)
{
    // The room for the new bytes is taken before the first of them goes in, so that a full disk
    // stops the save while the file is still whole.
    if (m_data.size() <= m_oldSize)
        return true;
    const int fd = m_file->Get();
    error = posix_fallocate(fd, 0, static_cast<off_t>(m_data.size()));
    if (error != ENOSPC && error != EFBIG && error != EDQUOT)
        return true; // taken, or a file system that cannot say: the write itself will tell
    ftruncate(fd, static_cast<off_t>(m_oldSize));
    return false;
}

bool PosixWriter::StepInPlace(std::size_t bytes)
{
    if (!m_backup)
        return true;
    const int fd = m_file->Get();
    if (m_saved < m_oldSize)
    {
        const long long copied =
            CopyAt(fd, m_backup->Get(),
                   static_cast<std::size_t>(std::min<std::uintmax_t>(bytes, m_oldSize - m_saved)),
                   m_saved);
        // A full disk beside the file may leave room where temporary files go.
        if (copied < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) && MoveBackup())
            return false;
        if (copied < 0)
            throw WriteError("cannot keep a copy of " + m_target.string() +
                             " while it is rewritten: " + SystemText(errno) + "." + Unchanged());
        if (copied == 0)
            m_oldSize = m_saved; // it grew shorter on the way: what there was is kept
        m_saved += static_cast<std::uintmax_t>(copied);
        return false;
    }
    if (!m_touched)
    {
        if (fsync(m_backup->Get()) != 0)
            throw WriteError("cannot keep a copy of " + m_target.string() +
                             " while it is rewritten: " + SystemText(errno) + "." + Unchanged());
        int error = 0;
        if (!ReserveInPlace(error))
            throw WriteError("there is not enough room for " + m_target.string() + ": " +
                             SystemText(error) + "." + Unchanged());
        m_touched = true;
    }
    const std::size_t piece = std::min(bytes, m_data.size() - m_written);
    if (!WriteAllAt(fd, m_data.data() + m_written, piece, m_written))
        FailInPlace("cannot write " + m_target.string(), errno);
    m_written += piece;
    return m_written >= m_data.size();
}

void PosixWriter::FailInPlace(const std::string& what, int error)
{
    m_touched = false;
    if (RestoreInPlace())
        throw WriteError(what + ": " + SystemText(error) + "." + Unchanged());
    m_backup->Release();
    throw WriteError(what + ": " + SystemText(error) + ". Its old content is kept in " +
                     m_backup->Path() + ".");
}

bool PosixWriter::RestoreInPlace() noexcept
{
    const int fd = m_file->Get();
    const long long copied = CopyAt(m_backup->Get(), fd, m_oldSize, 0);
    return copied >= 0 && static_cast<std::uintmax_t>(copied) == m_oldSize &&
           ftruncate(fd, static_cast<off_t>(m_oldSize)) == 0 && fsync(fd) == 0;
}

void PosixWriter::CommitInPlace()
{
    const int fd = m_file->Get();
    if (!m_backup)
    {
        // The old content could not be read, so there is no way back; the room at least is
        // taken first.
        int error = 0;
        if (!ReserveInPlace(error))
            throw WriteError("there is not enough room for " + m_target.string() + ": " +
                             SystemText(error) + "." + Unchanged());
        if (!WriteAllAt(fd, m_data.data(), m_data.size(), 0))
            throw WriteError("cannot write " + m_target.string() + ": " + SystemText(errno) +
                             ". It could not be read, so its old content could not be kept.");
    }
    if (ftruncate(fd, static_cast<off_t>(m_data.size())) != 0 || fsync(fd) != 0)
    {
        if (m_backup)
            FailInPlace("cannot write " + m_target.string() + " to disk", errno);
        throw WriteError("cannot write " + m_target.string() + " to disk: " + SystemText(errno) +
                         ".");
    }
    m_file.reset();
    m_backup.reset(); // the new content is whole: the old is not needed any more
}

bool PosixWriter::StepStream(std::size_t bytes)
{
    pollfd ready{m_file->Get(), POLLOUT, 0};
    if (poll(&ready, 1, kStreamWaitMs) <= 0)
        return false; // the reader takes nothing now: the program goes on meanwhile
    const std::size_t piece = std::min(bytes, m_data.size() - m_written);
    const ssize_t n = WriteWithoutSignal(m_file->Get(), m_data.data() + m_written, piece);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return false;
    if (n < 0 && m_way == Way::Device)
        throw CryptoPP::FileSink::WriteErr(); // in the library's words, as a file sink would
    if (n < 0)
        throw WriteError("cannot write to the pipe " + m_target.string() + ": " +
                         SystemText(errno) + ".");
    m_written += static_cast<std::size_t>(n);
    return m_written >= m_data.size();
}

void PosixWriter::PumpReplace(std::size_t bytes)
{
    try
    {
        if (bytes == std::numeric_limits<std::size_t>::max())
            m_source->PumpAll(); // and ends the message, which flushes the file
        else
            m_written += m_source->Pump(bytes);
    }
    catch (const CryptoPP::Exception& e)
    {
        // The library's words, and why, which it does not say.
        const int error = m_stream->Error();
        throw WriteError(e.GetWhat() + ": " + m_target.string() +
                         (error ? ": " + SystemText(error) : std::string()) + "." + Unchanged());
    }
}

bool PosixWriter::Step(std::size_t bytes)
{
    if (bytes == 0)
        bytes = 1; // a step of nothing would read as the end of the old content
    switch (m_way)
    {
    case Way::Pipe:
    case Way::Device:
        return m_written >= m_data.size() || StepStream(bytes);
    case Way::InPlace:
        return StepInPlace(bytes);
    case Way::Replace:
        break;
    }
    if (!m_source || m_written >= m_data.size())
        return true;
    PumpReplace(std::min<std::size_t>(bytes, m_data.size() - m_written));
    return m_written >= m_data.size();
}

void PosixWriter::Commit()
{
    while (!Step(std::numeric_limits<std::size_t>::max()))
    {
    }
    switch (m_way)
    {
    case Way::Pipe:
    case Way::Device:
        m_file.reset();
        break;
    case Way::InPlace:
        CommitInPlace();
        break;
    case Way::Replace:
        CommitReplace();
        break;
    }
    m_committed = true;
}

void PosixWriter::CommitReplace()
{
    PumpReplace(std::numeric_limits<std::size_t>::max());
    m_source.reset();
    const int fd = m_temp->Get();
    if (fsync(fd) != 0)
        throw WriteError("cannot write " + m_target.string() + " to disk: " + SystemText(errno) +
                         "." + Unchanged());
    // Writing clears set-id bits and file capabilities: what the user had set goes on again.
    if (m_exists ? !KeepAttributes(m_target, m_old, fd) : fchmod(fd, NewFileMode()) != 0)
        throw WriteError("cannot give " + m_target.string() +
                         " its group, permissions and attributes: " + SystemText(errno) + "." +
                         Unchanged());
    if (rename(m_temp->Path().c_str(), m_target.c_str()) != 0)
    {
        const int error = errno;
        // A sticky folder refuses to replace another user's file, and nothing can be renamed
        // over a file mounted on its own or across file systems; a plain write still works.
        if (m_exists && (error == EPERM || error == EACCES || error == EBUSY || error == EXDEV))
        {
            m_stream.reset();
            m_temp.reset();
            m_way = Way::InPlace;
            m_written = 0;
            OpenInPlace();
            Commit();
            return;
        }
        throw WriteError("cannot put the new " + m_target.string() +
                         " in place: " + SystemText(error) + "." + Unchanged());
    }
    m_temp->Release();
    SyncFolder(m_target.parent_path());
}

std::unique_ptr<SafeFileWriter::Impl> SafeFileWriter::Impl::Create(const std::string& path,
                                                                   std::string&& data)
{
    return std::make_unique<PosixWriter>(path, std::move(data));
}

} // namespace quorvane
