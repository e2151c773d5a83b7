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
        std::string pattern =
            (target.parent_path() / ("." + target.filename().string() + ".quorvane-XXXXXX"))
                .string();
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
    if (exists && !S_ISREG(existing.st_mode))
    {
        // A device or a pipe is written into; replacing it with a file would be wrong.
        CryptoPP::StringSource source(data, true, new CryptoPP::FileSink(target.c_str(), true));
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
        throw WriteError("cannot replace " + target.string() + ": " + SystemText(errno));
    temp.Release();
    SyncFolder(target.parent_path());
}

} // namespace quorvane
