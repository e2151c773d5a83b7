#include "core/SafeFileWriter.h"

#include <cryptopp/files.h>
#include <cryptopp/filters.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane
{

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

// Removes its file unless released: a temporary file once renamed into place, or a copy of old
// content that could not be put back.
class SafeFileWriter::TempFile
{
public:
    // A new empty file named after the target in `folder`: ".<name><tag>XXXXXX".
    TempFile(const fs::path& folder, const fs::path& target, const std::string& tag)
    {
        // Cut the target's part of the name so that every name the file system takes still
        // leaves room for ours.
        const std::string suffix = tag + "XXXXXX";
        std::string stem = target.filename().string();
        const long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
        const std::size_t room =
            static_cast<std::size_t>(longest > 0 ? longest : 255) - suffix.size() - 1;
        if (stem.size() > room)
            stem.resize(room);
        std::string pattern = (folder / ("." + stem + suffix)).string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = mkstemp(name.data());
        if (fd < 0)
            throw WriteError("cannot create a temporary file in the folder of " + target.string() +
                             ": " + SystemText(errno));
        close(fd);
        m_path = name.data();
    }
    ~TempFile()
    {
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    const std::string& Path() const { return m_path; }
    void Release() { m_path.clear(); }

private:
    std::string m_path;
};

// An open file descriptor, closed with its owner.
class SafeFileWriter::Descriptor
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

namespace
{

void SyncFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        throw WriteError("cannot reopen " + path + ": " + SystemText(errno));
    const int result = fsync(fd);
    const int error = errno;
    close(fd);
    if (result != 0)
        throw WriteError("cannot write " + path + " to disk: " + SystemText(error));
}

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

// Copies up to `size` bytes from one file to another at the same offset; the number copied (0 at
// the end of the source), or -1 with errno set.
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

std::string SafeFileWriter::ResolveLinks(const std::string& path)
{
    fs::path current(path);
    std::error_code error;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(current, error)); ++hops)
    {
        const fs::path target = fs::read_symlink(current, error);
        if (error)
            break;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current.string();
}

SafeFileWriter::SafeFileWriter(const std::string& path, std::string&& data)
    : m_target(ResolveLinks(path)), m_data(std::move(data))
{
    try
    {
        struct stat existing
        {
        };
        m_exists = stat(m_target.c_str(), &existing) == 0;
        if (m_exists && S_ISFIFO(existing.st_mode))
            m_way = Way::Pipe;
        else if (m_exists && !S_ISREG(existing.st_mode))
            m_way = Way::Device; // replacing a device with a file would be wrong
        // A file with other names, or someone else's, keeps its identity: a new file renamed
        // over it would break the other links and change its owner.
        else if (m_exists && (existing.st_nlink > 1 || existing.st_uid != geteuid()))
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
                                 SystemText(errno));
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

        if (m_exists)
            m_mode = existing.st_mode & 07777;
        else
        {
            // What a plain create would give: everyone's read and write, less the umask.
            const mode_t mask = umask(0);
            umask(mask);
            m_mode = 0666 & ~mask;
        }
        m_temp = std::make_unique<TempFile>(m_target.parent_path(), m_target, ".quorvane-");
        m_source = std::make_unique<CryptoPP::StringSource>(
            m_data, false, new CryptoPP::FileSink(m_temp->Path().c_str(), true));
    }
    catch (...)
    {
        data = std::move(m_data);
        throw;
    }
}

SafeFileWriter::~SafeFileWriter()
{
    if (m_way == Way::InPlace && m_touched && !m_committed)
        RestoreInPlace();
}

std::string SafeFileWriter::TakeData()
{
    m_source.reset();
    return std::move(m_data);
}

void SafeFileWriter::OpenInPlace()
{
    int fd = open(m_target.c_str(), O_RDWR | O_CLOEXEC);
    const bool readable = fd >= 0;
    if (fd < 0)
        fd = open(m_target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw CryptoPP::FileSink::OpenErr(m_target.string());
    m_file = std::make_unique<Descriptor>(fd);
    if (!readable)
        return; // no way to keep the old content: written at Commit(), in one go

    struct stat now
    {
    };
    fstat(fd, &now);
    m_oldSize = static_cast<std::uintmax_t>(now.st_size);
    // The old content goes beside the file, or where temporary files go when that folder
    // takes none of ours; without either there is no way back, and the write waits for
    // Commit().
    std::vector<fs::path> folders{m_target.parent_path()};
    std::error_code noTempFolder;
    if (fs::path temp = fs::temp_directory_path(noTempFolder); !noTempFolder)
        folders.push_back(temp);
    for (const fs::path& folder : folders)
    {
        try
        {
            auto backup = std::make_unique<TempFile>(folder, m_target, ".quorvane-old-");
            const int backupFd = open(backup->Path().c_str(), O_RDWR | O_CLOEXEC);
            if (backupFd < 0)
                continue;
            m_backupFile = std::make_unique<Descriptor>(backupFd);
            m_backup = std::move(backup);
            break;
        }
        catch (const std::exception&)
        {
        }
    }
}

bool SafeFileWriter::StepInPlace(std::size_t bytes)
{
    if (!m_backup)
        return true;
    const int fd = m_file->Get();
    if (m_saved < m_oldSize)
    {
        const long long copied =
            CopyAt(fd, m_backupFile->Get(),
                   static_cast<std::size_t>(std::min<std::uintmax_t>(bytes, m_oldSize - m_saved)),
                   m_saved);
        if (copied < 0)
            throw WriteError("cannot keep a copy of " + m_target.string() + ": " +
                             SystemText(errno) + ". The file was not changed.");
        if (copied == 0)
            m_oldSize = m_saved; // it grew shorter on the way: what there was is kept
        m_saved += static_cast<std::uintmax_t>(copied);
        return false;
    }
    if (!m_touched)
    {
        if (fsync(m_backupFile->Get()) != 0)
            throw WriteError("cannot keep a copy of " + m_target.string() + ": " +
                             SystemText(errno) + ". The file was not changed.");
        // The room for the new bytes is taken before the first of them goes in, so that a full
        // disk stops the save while the file is still whole.
        if (m_data.size() > m_oldSize)
        {
            const int error = posix_fallocate(fd, 0, static_cast<off_t>(m_data.size()));
            if (error == ENOSPC || error == EFBIG || error == EDQUOT)
            {
                ftruncate(fd, static_cast<off_t>(m_oldSize));
                throw WriteError("there is not enough room for " + m_target.string() + ": " +
                                 SystemText(error) + ". The file was not changed.");
            }
        }
        m_touched = true;
    }
    const std::size_t piece = std::min(bytes, m_data.size() - m_written);
    if (!WriteAllAt(fd, m_data.data() + m_written, piece, m_written))
        throw WriteError("cannot write " + m_target.string() + ": " + SystemText(errno) +
                         ". The file keeps its old content.");
    m_written += piece;
    return m_written >= m_data.size();
}

void SafeFileWriter::RestoreInPlace() noexcept
{
    const int fd = m_file->Get();
    const long long copied = CopyAt(m_backupFile->Get(), fd, m_oldSize, 0);
    if (copied < 0 || static_cast<std::uintmax_t>(copied) != m_oldSize ||
        ftruncate(fd, static_cast<off_t>(m_oldSize)) != 0 || fsync(fd) != 0)
    {
        // The copy is the only whole form of the old content now: it stays, by its name.
        m_backup->Release();
    }
}

bool SafeFileWriter::StepStream(std::size_t bytes)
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
                         SystemText(errno));
    m_written += static_cast<std::size_t>(n);
    return m_written >= m_data.size();
}

bool SafeFileWriter::Step(std::size_t bytes)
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
    m_written += m_source->Pump(std::min<std::size_t>(bytes, m_data.size() - m_written));
    return m_written >= m_data.size();
}

void SafeFileWriter::Commit()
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
    {
        const int fd = m_file->Get();
        if (!m_backup)
        {
            if (!WriteAllAt(fd, m_data.data(), m_data.size(), 0))
                throw WriteError("cannot write " + m_target.string() + ": " + SystemText(errno));
        }
        if (ftruncate(fd, static_cast<off_t>(m_data.size())) != 0 || fsync(fd) != 0)
            throw WriteError("cannot write " + m_target.string() +
                             " to disk: " + SystemText(errno) +
                             (m_backup ? ". The file keeps its old content." : "."));
        m_file.reset();
        m_backupFile.reset();
        m_backup.reset(); // the new content is whole: the old is not needed any more
        break;
    }
    case Way::Replace:
        CommitReplace();
        break;
    }
    m_committed = true;
}

void SafeFileWriter::CommitReplace()
{
    m_source->PumpAll(); // closes the file
    m_source.reset();
    SyncFile(m_temp->Path());
    if (chmod(m_temp->Path().c_str(), m_mode) != 0)
        throw WriteError("cannot set the permissions of " + m_temp->Path() + ": " +
                         SystemText(errno));
    if (rename(m_temp->Path().c_str(), m_target.c_str()) != 0)
    {
        const int error = errno;
        // A sticky folder refuses to replace another user's file that we may still write.
        if (m_exists && (error == EPERM || error == EACCES))
        {
            m_temp.reset();
            m_way = Way::InPlace;
            m_written = 0;
            OpenInPlace();
            Commit();
            return;
        }
        throw WriteError("cannot replace " + m_target.string() + ": " + SystemText(error));
    }
    m_temp->Release();
    SyncFolder(m_target.parent_path());
}

void SafeFileWriter::Write(const std::string& path, std::string data)
{
    SafeFileWriter writer(path, std::move(data));
    writer.Commit();
}

} // namespace quorvane
