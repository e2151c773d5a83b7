/*
 * Supplies the Windows steps of a save that rewrites a file through its open handle. The old bytes
 * go into a copy beside the file, which SealCopy flushes and gives its whole name, and PutOldBack
 * can restore the file from it. Steps that can fail return the system's message, or an empty
 * string on success. The copy is deleted at the end unless KeepCopy was called.
 */
#include "core/save/win/InPlaceWriter.h"

#include "core/save/SafeFileWriter.h"
#include "core/save/SaveNames.h"
#include "core/save/win/FileWrites.h"
#include "core/save/win/Names.h"
#include "core/save/win/SystemText.h"
#include "core/system/NativePath.h"

#include <algorithm>
#include <optional>

namespace quorvane::win
{

namespace fs = std::filesystem;

namespace
{

const std::wstring kTag(kOldCopyTag.begin(), kOldCopyTag.end());
// Until the copy is whole and on disk: a crash may leave a partial one, and its name says so.
const std::wstring kPartial(kPartialSuffix.begin(), kPartialSuffix.end());

bool Resize(HANDLE file, std::uintmax_t size)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end) != 0;
}

// An unknown size is UINTMAX_MAX, which PutOldBack's comparison takes as past the extent, so the
// file is not cut.
std::uintmax_t SizeOf(HANDLE file)
{
    LARGE_INTEGER size{};
    return GetFileSizeEx(file, &size) ? static_cast<std::uintmax_t>(size.QuadPart) : UINTMAX_MAX;
}

std::string LastError()
{
    return SystemText(GetLastError());
}

BY_HANDLE_FILE_INFORMATION InfoOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(file, &info);
    return info;
}

} // namespace

// The base reads the size before the handle is moved. After that m_file must be set before
// m_oldSize, which the order of their declarations ensures.
InPlaceWriter::InPlaceWriter(const std::string& path, Handle file, SaveSource& source)
    : quorvane::InPlaceWriter(path, source, SizeOf(file.Get())), m_file(std::move(file)),
      m_oldSize(SizeOf(m_file.Get()))
{
    const BY_HANDLE_FILE_INFORMATION info = InfoOf(m_file.Get());
    // Volume serial and file index identify the file whichever of its hard links the path names.
    RefuseOwnInput(info.dwVolumeSerialNumber,
                   (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
    const fs::path partial = FreeNameBeside(NativePath(path), kTag, kPartial);
    // Shared for renaming only: it takes its whole name while open.
    if (!partial.empty())
        m_copy.Reset(CreateFileW(partial.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE,
                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!m_copy)
        throw WriteError("cannot keep a copy of " + Name() + " beside it: " + LastError() +
                         ". It is unchanged.");
    // Set only once the copy is created, so DropCopy cannot delete a file that is not ours.
    m_copyPath = partial;
}

// Abandon runs here because these overrides are out of reach in the base's destructor. DropCopy
// follows, as it closes the copy that PutOldBack reads.
InPlaceWriter::~InPlaceWriter()
{
    Abandon();
    DropCopy();
}

void InPlaceWriter::DropCopy()
{
    m_copy.Reset();
    if (!m_keepCopy && !m_copyPath.empty())
        DeleteFileW(m_copyPath.c_str());
    // A second call then deletes nothing, but CopyName has no name left to give, even for a kept
    // copy.
    m_copyPath.clear();
}

std::string InPlaceWriter::CopyName() const
{
    return DisplayName(m_copyPath);
}

std::string InPlaceWriter::CopyOld(std::size_t bytes, std::uintmax_t from, std::uintmax_t& copied)
{
    const std::optional<std::uintmax_t> n = CopyAt(m_file.Get(), m_copy.Get(), bytes, from);
    if (!n)
        return LastError();
    copied = *n;
    return "";
}

std::uintmax_t InPlaceWriter::SizeNow() const
{
    return SizeOf(m_file.Get());
}

// Flushed before the rename, so the whole name never stands for bytes not yet on disk. Call it
// once: it cuts the suffix by length, unchecked. On failure m_copyPath keeps the partial name.
std::string InPlaceWriter::SealCopy()
{
    const std::wstring partial = m_copyPath.native();
    const fs::path whole = partial.substr(0, partial.size() - kPartial.size());
    if (!FlushFileBuffers(m_copy.Get()) ||
        !MoveFileExW(partial.c_str(), whole.c_str(), MOVEFILE_WRITE_THROUGH))
        return LastError();
    m_copyPath = whole;
    return "";
}

// Grows the file ahead of the writes, so a full disk shows up early. With an old size of 100, a
// bound of 80 changes nothing and 150 extends it.
std::string InPlaceWriter::TakeRoom(std::uintmax_t bound)
{
    if (bound <= m_oldSize || Resize(m_file.Get(), bound))
        return "";
    // Taken before the second Resize, which may overwrite the last error.
    const std::string why = LastError();
    Resize(m_file.Get(), m_oldSize);
    return why;
}

std::string InPlaceWriter::WriteAt(std::string_view bytes, std::uintmax_t offset)
{
    return WriteAllAt(m_file.Get(), bytes.data(), bytes.size(), offset) ? "" : LastError();
}

// With an old size of 100 and an extent of 150, a file now 150 long is cut to 100, while one of
// 170 keeps its length.
std::string InPlaceWriter::PutOldBack(std::uintmax_t extent)
{
    const std::optional<std::uintmax_t> copied = CopyAt(m_copy.Get(), m_file.Get(), m_oldSize, 0);
    if (!copied)
        return LastError();
    if (*copied != m_oldSize)
        return SystemText(ERROR_READ_FAULT);
    // Bytes past all that this save wrote are another program's: they stay.
    if (SizeOf(m_file.Get()) <= extent && !Resize(m_file.Get(), m_oldSize))
        return LastError();
    return Flush();
}

std::string InPlaceWriter::SetSize(std::uintmax_t size)
{
    return Resize(m_file.Get(), size) ? "" : LastError();
}

std::string InPlaceWriter::Flush()
{
    return FlushFileBuffers(m_file.Get()) ? "" : LastError();
}

} // namespace quorvane::win
