#include "core/save/posix/ReplaceWriter.h"

#include "core/save/SafeFileWriter.h"
#include "core/save/SaveNames.h"
#include "core/save/SaveSource.h"
#include "core/save/posix/Folders.h"
#include "core/save/posix/SystemText.h"

#include <cryptopp/files.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::posix
{

namespace fs = std::filesystem;

namespace
{

const std::string kTag(kNewFileTag);

// An unnamed new file in `folder`, with the mode a plain create gives there (umask, or the
// folder's default access list); -1 where the file system has no unnamed files or they cannot
// be named later.
int OpenUnnamed(const fs::path& folder)
{
    if (access("/proc/self/fd", X_OK) != 0)
        return -1;
    return open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

} // namespace

ReplaceWriter::ReplaceWriter(std::shared_ptr<const SaveTarget> shared, SaveSource& source)
    : SaveWay(source), m_target(std::move(shared))
{
    const SaveTarget& target = *m_target;
    const fs::path folder = target.Path().parent_path();
    m_keepsEntries = KeepsEveryEntry(folder);
    m_unnamed.Reset(OpenUnnamed(folder));
    if (!m_unnamed)
    {
        if (m_keepsEntries)
            throw WriteError("cannot save " + target.Path().string() +
                             ": its folder is append-only, so a file of ours there could never "
                             "be renamed or removed, and this file system cannot make a file "
                             "without a name first." +
                             Unchanged());
        // The owner's alone from the first moment: it has a name others could open it by,
        // until it takes the old file's mode or a new file's.
        m_named = NamedFile::Create(folder, target.Path().filename().string(), kTag, "", 0600);
        if (!m_named)
        {
            if (!target.Exists())
                throw CryptoPP::FileSink::OpenErr(target.Path().string());
            throw WriteError("the folder of " + target.Path().string() +
                             " takes no new file: " + SystemText(errno) + ".");
        }
    }
    if (target.Exists() && !target.GiveAttributes(File(), false))
        throw WriteError("cannot give a new file the group and attributes of " +
                         target.Path().string() + ": " + SystemText(errno) + ".");
    m_writeback = Writeback(File());
}

ReplaceWriter::~ReplaceWriter()
{
    if (!m_placed)
        m_target->Forget();
}

std::string ReplaceWriter::Unchanged() const
{
    return m_target->Exists() ? kOldFileUnchanged : "";
}

bool ReplaceWriter::Step(std::size_t bytes)
{
    if (m_last)
        return true;
    std::string_view piece;
    m_last = m_source.Next(bytes, piece);
    for (std::size_t written = 0; written < piece.size();)
    {
        const ssize_t n = write(File(), piece.data() + written, piece.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            const int error = n < 0 ? errno : EIO;
            throw WriteError::NotWritten(m_target->Path().string(), SystemText(error), Unchanged());
        }
        written += static_cast<std::size_t>(n);
    }
    // The disk gets the bytes while the rest is converted: left to the end, a gigabyte's
    // writing would all wait in the final sync, with every core idle.
    m_written += piece.size();
    m_writeback.Written(m_written);
    return m_last;
}

std::string ReplaceWriter::Name()
{
    if (m_named)
        return m_named->Path();
    const fs::path folder = m_target->Path().parent_path();
    const std::string self = "/proc/self/fd/" + std::to_string(m_unnamed.Get());
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // A name of ours only for the moment before the rename.
        auto probe = NamedFile::Create(folder, m_target->Path().filename().string(), kTag, "", 0);
        if (!probe)
            break;
        const std::string name = probe->Path();
        probe->Keep();
        probe.reset();
        // A name that cannot be given back would only pile up.
        if (unlink(name.c_str()) != 0)
            break;
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return name;
        if (errno != EEXIST)
            break;
    }
    throw WriteError("cannot put the new " + m_target->Path().string() +
                     " in place: " + SystemText(errno) + "." + Unchanged());
}

void ReplaceWriter::Commit()
{
    StepToEnd();
    const int fd = File();
    // Writing clears set-id bits and file capabilities: what the user had set goes on now that
    // the file is whole.
    if (m_target->Exists() && !m_target->GiveAttributes(fd, true))
        throw WriteError("cannot give " + m_target->Path().string() +
                         " its group, permissions and attributes: " + SystemText(errno) + "." +
                         Unchanged());
    if (!m_target->Exists() && m_named && !GivePlainMode())
        throw WriteError("cannot give the new " + m_target->Path().string() +
                         " the permissions of a new file: " + SystemText(errno) + ".");
    if (fsync(fd) != 0)
        throw WriteError("cannot write " + m_target->Path().string() +
                         " to disk: " + SystemText(errno) + "." + Unchanged());
    if (!m_target->Exists() && m_unnamed && PlaceNew())
        return;
    const std::string name = Name();
    if (rename(name.c_str(), m_target->Path().c_str()) != 0)
    {
        const int error = errno;
        if (!m_named)
            unlink(name.c_str());
        throw WriteError("cannot put the new " + m_target->Path().string() +
                         " in place: " + SystemText(error) + "." + Unchanged());
    }
    if (m_named)
        m_named->Keep();
    m_placed = true;
    SyncFolder(m_target->Path().parent_path());
}

bool ReplaceWriter::GivePlainMode()
{
    // What a plain create gives here (the umask, or the folder's default access list), read off
    // an empty file made as a plain write would make it; the umask itself is never touched.
    auto plain = NamedFile::Create(m_target->Path().parent_path(),
                                   m_target->Path().filename().string(), kTag, "", 0666);
    struct stat given
    {
    };
    struct stat now
    {
    };
    if (!plain || fstat(plain->Get(), &given) != 0 || fstat(m_named->Get(), &now) != 0)
        return false;
    // Where modes are the mount's alone (vfat), both have it already and none can be set.
    return (now.st_mode & 07777) == (given.st_mode & 07777) ||
           fchmod(m_named->Get(), given.st_mode & 07777) == 0;
}

bool ReplaceWriter::PlaceNew()
{
    // A new file takes its name straight from the unnamed one: nothing is renamed, so this
    // works in folders that let nothing be renamed or removed. A file that appeared there
    // meanwhile is replaced as any other.
    const std::string self = "/proc/self/fd/" + std::to_string(m_unnamed.Get());
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, m_target->Path().c_str(), AT_SYMLINK_FOLLOW) != 0)
    {
        if (errno == EEXIST && !m_keepsEntries)
            return false;
        throw WriteError("cannot put the new " + m_target->Path().string() +
                         " in place: " + SystemText(errno) + ".");
    }
    m_placed = true;
    SyncFolder(m_target->Path().parent_path());
    return true;
}

void ReplaceWriter::Cancel()
{
    // Nothing of ours is in the target yet: the new file goes with the writer.
    m_named.reset();
    m_unnamed.Reset();
    m_target->Forget();
}

} // namespace quorvane::posix
