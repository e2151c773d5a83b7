#include "core/save/posix/InPlaceWriter.h"

#include "core/save/SafeFileWriter.h"
#include "core/save/SaveNames.h"
#include "core/save/posix/FileWrites.h"
#include "core/save/posix/Folders.h"
#include "core/save/posix/SystemText.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::posix
{

namespace fs = std::filesystem;

namespace
{

const std::string kTag(kOldCopyTag);
// Until the copy is whole and on disk: a crash may leave a partial one, and its name says so.
const std::string kPartial(kPartialSuffix);
// The note beside a copy in the state folder: the path of the file it was taken from.
const std::string kFrom = ".from";

} // namespace

InPlaceWriter::InPlaceWriter(std::shared_ptr<const SaveTarget> target, SaveSource& source)
    : quorvane::InPlaceWriter(target->Path().native(), source,
                              static_cast<std::uintmax_t>(target->Status().st_size)),
      m_target(std::move(target)), m_writeback(m_target->Fd())
{
    if (!m_target->Readable())
        throw WriteError("cannot save over " + Name() +
                         ": it may be written but not read, and it cannot be replaced, so its "
                         "old content could not be kept. It is unchanged.");
    RefuseOwnInput(static_cast<std::uint64_t>(m_target->Status().st_dev),
                   static_cast<std::uint64_t>(m_target->Status().st_ino));
    const fs::path folder = m_target->Path().parent_path();
    // In a folder that keeps every entry, a copy beside the file could never be removed.
    const bool keepsEntries = KeepsEveryEntry(folder);
    if (!keepsEntries)
        m_copy =
            NamedFile::Create(folder, m_target->Path().filename().string(), kTag, kPartial, 0600);
    if (m_copy)
        m_copyWriteback = Writeback(m_copy->Get());
    if (!m_copy && !MoveCopy())
        throw WriteError("cannot keep a copy of " + Name() +
                         (keepsEntries ? " in the state folder (its own folder is append-only): "
                                       : " beside it or in the state folder: ") +
                         SystemText(errno) + ". It is unchanged.");
}

InPlaceWriter::~InPlaceWriter()
{
    Abandon();
}

bool InPlaceWriter::MoveCopy()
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
    m_copyWriteback = Writeback(m_copy->Get());
    return true;
}

void InPlaceWriter::KeepCopy()
{
    m_copy->Keep();
    if (m_note)
        m_note->Keep();
}

void InPlaceWriter::DropCopy()
{
    m_copy.reset();
    m_note.reset();
}

std::string InPlaceWriter::CopyOld(std::size_t bytes, std::uintmax_t from, std::uintmax_t& copied)
{
    long long n = CopyAt(m_target->Fd(), m_copy->Get(), bytes, from);
    // A full disk beside the file may leave room in the state folder: the copy starts there
    // again, up to where it had come.
    if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) && MoveCopy())
    {
        n = CopyAt(m_target->Fd(), m_copy->Get(), static_cast<std::size_t>(from + bytes), 0);
        n = n < 0 ? n : std::max<long long>(n - static_cast<long long>(from), 0);
    }
    if (n < 0)
        return SystemText(errno);
    copied = static_cast<std::uintmax_t>(n);
    // The copy of a large file would otherwise wait in memory, whole, for its sync.
    m_copyWriteback.Written(from + copied);
    return "";
}

std::uintmax_t InPlaceWriter::SizeNow() const
{
    struct stat now
    {
    };
    return fstat(m_target->Fd(), &now) == 0 ? static_cast<std::uintmax_t>(now.st_size)
                                            : UINTMAX_MAX;
}

std::string InPlaceWriter::SealCopy()
{
    if (fsync(m_copy->Get()) != 0 || !m_copy->DropSuffix(kPartial))
        return SystemText(errno);
    SyncFolder(fs::path(m_copy->Path()).parent_path());
    return "";
}

std::string InPlaceWriter::TakeRoom(std::uintmax_t bound)
{
    // Every block is asked for, not only those past the old size: a sparse file has holes that
    // need room too.
    const int fd = m_target->Fd();
    const int error = bound == 0 ? 0 : posix_fallocate(fd, 0, static_cast<off_t>(bound));
    if (error != ENOSPC && error != EFBIG && error != EDQUOT)
        return ""; // taken, or a file system that cannot say: the writes themselves will tell
    const std::uintmax_t old = static_cast<std::uintmax_t>(m_target->Status().st_size);
    if (SizeNow() > old)
        ftruncate(fd, static_cast<off_t>(old));
    return SystemText(error);
}

std::string InPlaceWriter::WriteAt(std::string_view bytes, std::uintmax_t offset)
{
    if (!WriteAllAt(m_target->Fd(), bytes.data(), bytes.size(), offset))
        return SystemText(errno);
    m_writeback.Written(offset + bytes.size());
    return "";
}

std::string InPlaceWriter::PutOldBack(std::uintmax_t extent)
{
    const int fd = m_target->Fd();
    const std::uintmax_t old = static_cast<std::uintmax_t>(m_target->Status().st_size);
    const long long copied = CopyAt(m_copy->Get(), fd, static_cast<std::size_t>(old), 0);
    if (copied < 0)
        return SystemText(errno);
    if (static_cast<std::uintmax_t>(copied) != old)
        return SystemText(EIO);
    // Bytes past all that this save wrote are another program's: they stay.
    if (SizeNow() <= extent && ftruncate(fd, static_cast<off_t>(old)) != 0)
        return SystemText(errno);
    m_target->GiveBackPrivileges(fd);
    return fsync(fd) == 0 ? "" : SystemText(errno);
}

std::string InPlaceWriter::SetSize(std::uintmax_t size)
{
    return ftruncate(m_target->Fd(), static_cast<off_t>(size)) == 0 ? "" : SystemText(errno);
}

void InPlaceWriter::GiveBackPrivileges()
{
    m_target->GiveBackPrivileges(m_target->Fd());
}

std::string InPlaceWriter::Flush()
{
    return fsync(m_target->Fd()) == 0 ? "" : SystemText(errno);
}

} // namespace quorvane::posix
