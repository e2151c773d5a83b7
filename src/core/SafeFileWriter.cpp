#include "core/SafeFileWriter.h"

#include <cryptopp/files.h>
#include <cryptopp/filters.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include <fcntl.h>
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

} // namespace

// Removes the temporary file unless the write got as far as renaming it.
class SafeFileWriter::TempFile
{
public:
    explicit TempFile(const fs::path& target)
    {
        // The name adds 17 bytes to the target's: cut the target's part so that every name the
        // file system takes still leaves room for them.
        static const std::string kSuffix = ".quorvane-XXXXXX";
        std::string stem = target.filename().string();
        const long longest = pathconf(
            target.parent_path().empty() ? "." : target.parent_path().c_str(), _PC_NAME_MAX);
        const std::size_t room =
            static_cast<std::size_t>(longest > 0 ? longest : 255) - kSuffix.size() - 1;
        if (stem.size() > room)
            stem.resize(room);
        std::string pattern = (target.parent_path() / ("." + stem + kSuffix)).string();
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

// Writes into the file itself, keeping its inode, links and owner.
void WriteInPlace(const fs::path& target, const std::string& data)
{
    {
        CryptoPP::StringSource source(data, true, new CryptoPP::FileSink(target.c_str(), true));
    }
    SyncFile(target.string());
}

// A pipe with no reader would block the open, and the window with it, for ever.
void WriteToPipe(const fs::path& target, const std::string& data)
{
    const int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENXIO)
            throw WriteError("nothing is reading from the pipe " + target.string() + ".");
        throw WriteError("cannot open the pipe " + target.string() + ": " + SystemText(errno));
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::size_t written = 0;
    while (written < data.size())
    {
        const ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            const int error = errno;
            close(fd);
            throw WriteError("cannot write to the pipe " + target.string() + ": " +
                             SystemText(error));
        }
        written += static_cast<std::size_t>(n);
    }
    close(fd);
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

SafeFileWriter::SafeFileWriter(const std::string& path, const std::string& data)
    : m_target(ResolveLinks(path)), m_data(data)
{
    struct stat existing
    {
    };
    m_exists = stat(m_target.c_str(), &existing) == 0;
    if (m_exists && S_ISFIFO(existing.st_mode))
        m_way = Way::Pipe;
    else if (m_exists && !S_ISREG(existing.st_mode))
        m_way = Way::Device; // replacing a device with a file would be wrong
    // A file with other names, or someone else's, keeps its identity: a new file renamed over
    // it would break the other links and change its owner.
    else if (m_exists && (existing.st_nlink > 1 || existing.st_uid != geteuid()))
        m_way = Way::InPlace;
    if (m_way != Way::Replace)
        return;

    if (m_exists)
        m_mode = existing.st_mode & 07777;
    else
    {
        // What a plain create would give: everyone's read and write, less the umask.
        const mode_t mask = umask(0);
        umask(mask);
        m_mode = 0666 & ~mask;
    }
    m_temp = std::make_unique<TempFile>(m_target);
    m_source = std::make_unique<CryptoPP::StringSource>(
        data, false, new CryptoPP::FileSink(m_temp->Path().c_str(), true));
}

SafeFileWriter::~SafeFileWriter() = default;

bool SafeFileWriter::Step(std::size_t bytes)
{
    // Only the temporary file is written in steps; the other ways write at Commit().
    if (!m_source || m_written >= m_data.size())
        return true;
    m_written += m_source->Pump(std::min<std::size_t>(bytes, m_data.size() - m_written));
    return m_written >= m_data.size();
}

void SafeFileWriter::Commit()
{
    switch (m_way)
    {
    case Way::Pipe:
        WriteToPipe(m_target, m_data);
        return;
    case Way::Device:
    {
        CryptoPP::StringSource source(m_data, true, new CryptoPP::FileSink(m_target.c_str(), true));
        return;
    }
    case Way::InPlace:
        WriteInPlace(m_target, m_data);
        return;
    case Way::Replace:
        break;
    }

    while (!Step(std::numeric_limits<std::size_t>::max()))
    {
    }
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
            WriteInPlace(m_target, m_data);
            return;
        }
        throw WriteError("cannot replace " + m_target.string() + ": " + SystemText(error));
    }
    m_temp->Release();
    SyncFolder(m_target.parent_path());
}

void SafeFileWriter::Write(const std::string& path, const std::string& data)
{
    SafeFileWriter writer(path, data);
    writer.Commit();
}

} // namespace quorvane
