#include "core/PosixInPlaceWriter.h"

#include "core/SafeFileWriter.h"
#include "core/SaveSource.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::posix
{

namespace fs = std::filesystem;

namespace
{

const std::string kTag = ".quorvane-old-";
// Until the copy is whole and on disk: a crash may leave a partial one, and its name says so.
const std::string kPartial = "-partial";
// The note beside a copy in the state folder: the path of the file it was taken from.
const std::string kFrom = ".from";

} // namespace

PosixInPlaceWriter::PosixInPlaceWriter(std::shared_ptr<const PosixSaveTarget> target,
                                       SaveSource& source)
    : m_target(std::move(target)), m_source(source)
{
    if (!m_target->Readable())
        throw WriteError("cannot save over " + Name() +
                         ": it may be written but not read, and it cannot be replaced, so its "
                         "old content could not be kept. It is unchanged.");
    // Written in place, the file's first bytes would be gone before they are read.
    const std::optional<FileIdentity> read = m_source.ReadsFrom();
    if (read && read->volume == static_cast<std::uint64_t>(m_target->Status().st_dev) &&
        read->file == static_cast<std::uint64_t>(m_target->Status().st_ino))
        throw WriteError("cannot save over " + Name() +
                         ": it is the file being converted, and it must be rewritten in place, "
                         "which would write over the bytes still to be read. Save to another "
                         "file. It is unchanged.");
    m_oldSize = static_cast<std::uintmax_t>(m_target->Status().st_size);
    const fs::path folder = m_target->Path().parent_path();
    // In a folder that keeps every entry, a copy beside the file could never be removed.
    const bool keepsEntries = KeepsEveryEntry(folder);
    if (!keepsEntries)
        m_copy =
            NamedFile::Create(folder, m_target->Path().filename().string(), kTag, kPartial, 0600);
    if (!m_copy && !MoveCopy())
        throw WriteError("cannot keep a copy of " + Name() +
                         (keepsEntries ? " in the state folder (its own folder is append-only): "
                                       : " beside it or in the state folder: ") +
                         SystemText(errno) + ". It is unchanged.");
}

PosixInPlaceWriter::~PosixInPlaceWriter()
{
    if (m_ended)
        return;
    try
    {
        Cancel();
    }
    catch (...)
    {
        // The copy stays where it is: the only whole form of the old content now.
    }
}

bool PosixInPlaceWriter::MoveCopy()
{
    if (m_inStateFolder)
        return false;
    m_inStateFolder = true;
    const fs::path folder = StateFolder();
    if (folder.empty())
        return false;
    auto copy =
        NamedFile::Create(folder, m_target->Path().filename().string(), kTag, kPartial, 0600);
    if (!copy)
        return false;
    // Copies of files from many folders meet here: a note beside each says where it belongs.
    const std::string& partial = copy->Path();
    auto note =
        NamedFile::CreateAt(partial.substr(0, partial.size() - kPartial.size()) + kFrom, 0600);
    const std::string origin = Name() + "\n";
    if (!note || !WriteAllAt(note->Get(), origin.data(), origin.size(), 0) ||
        fsync(note->Get()) != 0)
        return false;
    m_copy = std::move(copy);
    m_note = std::move(note);
    m_kept = 0;
    return true;
}

void PosixInPlaceWriter::KeepCopy()
{
    m_copy->Keep();
    if (m_note)
        m_note->Keep();
}

void PosixInPlaceWriter::DropCopy()
{
    m_copy.reset();
    m_note.reset();
}

bool PosixInPlaceWriter::StepCopy(std::size_t bytes)
{
    const long long copied = CopyAt(
        m_target->Fd(), m_copy->Get(),
        static_cast<std::size_t>(std::min<std::uintmax_t>(bytes, m_oldSize - m_kept)), m_kept);
    // A full disk beside the file may leave room in the state folder.
    if (copied < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) && MoveCopy())
        return false;
    if (copied < 0)
        throw WriteError("cannot keep a copy of " + Name() +
                         " while it is rewritten: " + SystemText(errno) + ". It is unchanged.");
    if (copied == 0 && m_kept < m_oldSize)
        throw WriteError(Name() + " grew shorter while its old content was being kept. It is "
                                  "unchanged.");
    m_kept += static_cast<std::uintmax_t>(copied);
    if (m_kept >= m_oldSize)
        FinishCopy();
    return false;
}

void PosixInPlaceWriter::FinishCopy()
{
    // A file that another program changes as it is kept has no whole old content to keep.
    struct stat now
    {
    };
    if (fstat(m_target->Fd(), &now) != 0 || static_cast<std::uintmax_t>(now.st_size) != m_oldSize)
        throw WriteError(Name() + " changed while its old content was being kept. It is "
                                  "unchanged.");
    if (fsync(m_copy->Get()) != 0 || !m_copy->DropSuffix(kPartial))
        throw WriteError("cannot keep a copy of " + Name() +
                         " while it is rewritten: " + SystemText(errno) + ". It is unchanged.");
    SyncFolder(fs::path(m_copy->Path()).parent_path());
    m_copied = true;
}

std::uintmax_t PosixInPlaceWriter::Done() const
{
    return m_kept + m_source.Done();
}

std::uintmax_t PosixInPlaceWriter::Total() const
{
    return m_oldSize + m_source.Total();
}

void PosixInPlaceWriter::Reserve()
{
    // The room for the new bytes is taken before the first of them goes in, so that a full disk
    // stops the save while the file is still whole. Every block is asked for, not only those
    // past the old size: a sparse file has holes that need room too. Where the result's size is
    // known only at the end, its bound is taken, and the file is cut to size at the end.
    const int fd = m_target->Fd();
    const std::uintmax_t bound = m_source.SizeBound();
    m_extent = std::max(m_oldSize, bound);
    const int error = bound == 0 ? 0 : posix_fallocate(fd, 0, static_cast<off_t>(bound));
    if (error == ENOSPC || error == EFBIG || error == EDQUOT)
    {
        struct stat now
        {
        };
        if (fstat(fd, &now) == 0 && static_cast<std::uintmax_t>(now.st_size) > m_oldSize)
            ftruncate(fd, static_cast<off_t>(m_oldSize));
        throw WriteError("there is not enough room for " + Name() + ": " + SystemText(error) +
                         ". The old file is unchanged.");
    }
    // Taken, or a file system that cannot say: the writes themselves will tell.
    m_touched = true;
}

bool PosixInPlaceWriter::Step(std::size_t bytes)
{
    if (m_ended)
        return true;
    bytes = std::max<std::size_t>(bytes, 1);
    if (!m_copied)
        return StepCopy(bytes);
    if (!m_touched)
        Reserve();
    WritePiece(bytes);
    return m_last;
}

void PosixInPlaceWriter::WritePiece(std::size_t bytes)
{
    std::string_view piece;
    try
    {
        m_last = m_source.Next(bytes, piece);
    }
    catch (const std::exception& e)
    {
        // The source failed (its file changed, say): the old bytes go back, and its own words
        // stand unless they cannot.
        m_ended = true;
        m_touched = false;
        if (const int error = Restore(); error != 0)
        {
            KeepCopy();
            throw WriteError(std::string(e.what()) + ". " + Name() +
                             " could not be given back its old content: " + SystemText(error) +
                             ". Its old content is kept in " + m_copy->Path() + ".");
        }
        throw;
    }
    if (!WriteAllAt(m_target->Fd(), piece.data(), piece.size(), m_written))
        Fail("cannot write " + Name(), errno);
    m_written += piece.size();
}

void PosixInPlaceWriter::Fail(const std::string& what, int error)
{
    m_ended = true;
    m_touched = false;
    if (Restore() == 0)
        throw WriteError(what + ": " + SystemText(error) + ". The old file is unchanged.");
    KeepCopy();
    throw WriteError(what + ": " + SystemText(error) + ". Its old content is kept in " +
                     m_copy->Path() + ".");
}

int PosixInPlaceWriter::Restore() noexcept
{
    const int fd = m_target->Fd();
    const long long copied = CopyAt(m_copy->Get(), fd, m_oldSize, 0);
    if (copied < 0)
        return errno;
    if (static_cast<std::uintmax_t>(copied) != m_oldSize)
        return EIO;
    // Bytes past all that this save wrote are another program's: they stay.
    struct stat now
    {
    };
    if (fstat(fd, &now) != 0)
        return errno;
    if (static_cast<std::uintmax_t>(now.st_size) <= m_extent &&
        ftruncate(fd, static_cast<off_t>(m_oldSize)) != 0)
        return errno;
    m_target->GiveBackPrivileges(fd);
    return fsync(fd) == 0 ? 0 : errno;
}

void PosixInPlaceWriter::Commit()
{
    while (!Step(SafeFileWriter::kStepBytes))
    {
    }
    const int fd = m_target->Fd();
    if (ftruncate(fd, static_cast<off_t>(m_written)) != 0)
        Fail("cannot write " + Name(), errno);
    // A write takes set-id bits and capabilities away; they were the user's.
    m_target->GiveBackPrivileges(fd);
    if (fsync(fd) != 0)
        Fail("cannot write " + Name() + " to disk", errno);
    m_ended = true;
    m_touched = false;
    DropCopy(); // the new content is whole: the old is not needed any more
}

void PosixInPlaceWriter::Cancel()
{
    m_ended = true;
    if (!m_touched)
    {
        DropCopy();
        return;
    }
    m_touched = false;
    if (const int error = Restore(); error != 0)
    {
        KeepCopy();
        throw WriteError("the save was cancelled, but the old content of " + Name() +
                         " could not be put back: " + SystemText(error) +
                         ". Its old content is kept in " + m_copy->Path() + ".");
    }
    DropCopy();
}

} // namespace quorvane::posix
