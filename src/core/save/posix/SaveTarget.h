#pragma once

#include "core/save/posix/Descriptor.h"

#include <filesystem>
#include <map>
#include <string>

#include <sys/stat.h>

namespace quorvane::posix
{

// The file a save goes to, opened as a plain write would open it, so that the kernel's rules
// apply: a link in a shared sticky folder is followed only where the kernel follows it, and an
// existing file or pipe there is opened only where the kernel allows. What the user had set on
// the file is taken once, from the open descriptor, and given back from that same snapshot.
class SaveTarget
{
public:
    // Throws CryptoPP::FileSink::OpenErr where a plain write would fail to open, WriteError for
    // a pipe nothing reads, a loop of links and the like.
    explicit SaveTarget(const std::string& path);

    // False for a name that leads to nothing yet: a new file goes there.
    bool Exists() const { return static_cast<bool>(m_fd); }
    // The file itself, links followed.
    const std::filesystem::path& Path() const { return m_path; }
    const struct stat& Status() const { return m_status; }
    int Fd() const { return m_fd.Get(); }
    // Open for reading too: its old content can be kept.
    bool Readable() const { return m_readable; }
    // A plain file that a new one could be renamed over: one name, ours, not mounted on its own.
    bool Replaceable() const;

    // Gives `fd` the file's group, extended attributes (access lists among them) and mode. Until
    // `whole`, the set-id bits and file capabilities stay off: a file may carry them only once
    // all of its bytes are in. False with errno set where one of them cannot be given.
    bool GiveAttributes(int fd, bool whole) const;
    // After the file itself was rewritten: the set-id bits and capabilities that a write takes
    // away, given back where the user may set them.
    void GiveBackPrivileges(int fd) const;
    // The file this target made through a dangling link goes again when the save does not end.
    void Forget() const;

private:
    std::filesystem::path m_path;
    Descriptor m_fd;
    struct stat m_status
    {
    };
    bool m_readable = false;
    bool m_created = false;
    std::map<std::string, std::string> m_attributes;
};

} // namespace quorvane::posix
