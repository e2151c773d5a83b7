#include "SafeFileWriter.h"

#include <cryptopp/files.h>
#include <cryptopp/filters.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace quorvane
{

namespace
{

namespace fs = std::filesystem;

std::string SystemText(int error)
{
    return std::strerror(error);
}

// Removes the temporary file unless the write got as far as renaming it.
class TempFile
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

void SafeFileWriter::Write(const std::string& path, const std::string& data)
{
    const fs::path target(ResolveLinks(path));

    struct stat existing
    {
    };
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && S_ISFIFO(existing.st_mode))
    {
        WriteToPipe(target, data);
        return;
    }
    if (exists && !S_ISREG(existing.st_mode))
    {
        // A device is written into; replacing it with a file would be wrong.
        CryptoPP::StringSource source(data, true, new CryptoPP::FileSink(target.c_str(), true));
        return;
    }
    // A file with other names, or someone else's, keeps its identity: a new file renamed over
    // it would break the other links and change its owner.
    if (exists && (existing.st_nlink > 1 || existing.st_uid != geteuid()))
    {
        WriteInPlace(target, data);
        return;
    }
    mode_t mode;
    if (exists)
        mode = existing.st_mode & 07777;
    else
    {
        // What a plain create would give: everyone's read and write, less the umask.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    TempFile temp(target);
    {
        CryptoPP::StringSource source(data, true,
                                      new CryptoPP::FileSink(temp.Path().c_str(), true));
    }
    SyncFile(temp.Path());
    if (chmod(temp.Path().c_str(), mode) != 0)
        throw WriteError("cannot set the permissions of " + temp.Path() + ": " + SystemText(errno));
    if (rename(temp.Path().c_str(), target.c_str()) != 0)
    {
        const int error = errno;
        // A sticky folder refuses to replace another user's file that we may still write.
        if (exists && (error == EPERM || error == EACCES))
        {
            WriteInPlace(target, data);
            return;
        }
        throw WriteError("cannot replace " + target.string() + ": " + SystemText(error));
    }
    temp.Release();
    SyncFolder(target.parent_path());
}

} // namespace quorvane
