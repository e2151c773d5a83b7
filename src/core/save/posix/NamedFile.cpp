/*
 * Makes files under names that did not exist before and ties each to an owning object, whose
 * destruction unlinks the path unless it was told to keep it. Creation relies on O_EXCL, so an
 * existing entry is never opened or truncated. Failures come back as nullptr or false with the
 * reason in errno, which callers turn into their messages.
 */
#include "core/save/posix/NamedFile.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::posix
{

namespace fs = std::filesystem;

namespace
{

// The longest start of `name` no longer than `length` bytes that ends between two UTF-8
// characters.
std::size_t CutAtCharacter(const std::string& name, std::size_t length)
{
    if (length >= name.size())
        return name.size();
    // name[length] is the first byte cut off; a continuation byte there means the cut splits a
    // character. For "aé" (3 bytes) and length 2 it steps back to 1, leaving "a".
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

std::string RandomTag()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static thread_local std::mt19937_64 random{std::random_device{}()};
    std::string tag(6, 'X');
    for (char& letter : tag)
        letter = kLetters[random() % (sizeof kLetters - 1)];
    return tag;
}

} // namespace

std::unique_ptr<NamedFile> NamedFile::Create(const fs::path& folder, const std::string& name,
                                             const std::string& tag, const std::string& suffix,
                                             mode_t mode)
{
    // The dot, the tag, RandomTag's 6 letters and the suffix: with a tag of 4 and a suffix of 5
    // that is 16, leaving 239 of 255 bytes for the name.
    const std::size_t ours = 1 + tag.size() + 6 + suffix.size();
    const long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const std::size_t limit = static_cast<std::size_t>(longest > 0 ? longest : 255);
    const std::size_t room = limit > ours ? limit - ours : 0;
    std::size_t last = std::string::npos;
    for (const std::size_t length : {room, room / 2, std::size_t{0}})
    {
        const std::size_t cut = CutAtCharacter(name, length);
        // A short name fits whole at both room and room / 2, so the same cut is not tried twice.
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
            if (errno != EEXIST)
                break;
        }
        // Only errors that a shorter or plainer name may cure go on to the next cut.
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
    // The destructor unlinks m_path, so it must follow the rename.
    m_path = whole;
    return true;
}

} // namespace quorvane::posix
