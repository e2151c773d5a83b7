#pragma once

#include "core/save/posix/Descriptor.h"

#include <filesystem>
#include <memory>
#include <string>

#include <sys/types.h>

namespace quorvane::posix
{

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

} // namespace quorvane::posix
