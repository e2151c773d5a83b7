#include "core/WinInPlaceWriter.h"

#include "core/NativePath.h"
#include "core/SafeFileWriter.h"
#include "core/SaveSource.h"
#include "core/WinFileOps.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace quorvane::win
{

namespace fs = std::filesystem;

namespace
{

const std::wstring kTag = L".quorvane-old-";
// Until the copy is whole and on disk: a crash may leave a partial one, and its name says so.
const std::wstring kPartial = L"-partial";

// Splits an offset into two 32-bit halves: 5 GiB gives OffsetHigh 1 and Offset 0x40000000. Every
// read and write names its own place, so none relies on the handle's file pointer.
OVERLAPPED At(std::uintmax_t offset)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// All of `size` bytes at `offset`; false with the last error set.
bool WriteAllAt(HANDLE file, const char* bytes, std::size_t size, std::uintmax_t offset)
{
    while (size > 0)
    {
        OVERLAPPED at = At(offset);
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30));
        if (!WriteFile(file, bytes, piece, &written, &at))
            return false;
        // A successful call that wrote nothing sets no error and would repeat forever, so it is
        // turned into a failure with an error to report.
        if (written == 0)
        {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        bytes += written;
        size -= written;
        offset += written;
    }
    return true;
}

// Copies up to `size` bytes from one file to another at the same offset: the number copied
// (fewer at the end of the source), or nothing with the last error set.
std::optional<std::uintmax_t> CopyAt(HANDLE from, HANDLE to, std::uintmax_t size,
                                     std::uintmax_t offset)
{
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uintmax_t>(size, 1 << 20)));
    std::uintmax_t copied = 0;
    while (copied < size)
    {
        OVERLAPPED at = At(offset + copied);
        DWORD read = 0;
        const DWORD piece =
            static_cast<DWORD>(std::min<std::uintmax_t>(buffer.size(), size - copied));
        if (!ReadFile(from, buffer.data(), piece, &read, &at))
        {
            // A read starting at or past the end can fail with this error instead of succeeding
            // with 0 bytes; both just end the copy.
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            return std::nullopt;
        }
        if (read == 0)
            break;
        if (!WriteAllAt(to, buffer.data(), read, offset + copied))
            return std::nullopt;
        copied += read;
    }
    return copied;
}

bool SetSize(HANDLE file, std::uintmax_t size)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end) != 0;
}

std::uintmax_t SizeOf(HANDLE file)
{
    LARGE_INTEGER size{};
    return GetFileSizeEx(file, &size) ? static_cast<std::uintmax_t>(size.QuadPart) : 0;
}

} // namespace

WinInPlaceWriter::WinInPlaceWriter(const std::string& path, HANDLE file, SaveSource& source)
    : m_path(path), m_file(file), m_source(source)
{
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(m_file, &info);
    // Written in place, the file's first bytes would be gone before they are read.
    const std::optional<FileIdentity> read = m_source.ReadsFrom();
    if (read && read->volume == info.dwVolumeSerialNumber &&
        read->file ==
            ((static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow))
    {
        CloseHandle(m_file);
        throw WriteError("cannot save over " + m_path +
                         ": it is the file being converted, and it must be rewritten in place, "
                         "which would write over the bytes still to be read. Save to another "
                         "file. It is unchanged.");
    }
    m_oldSize = SizeOf(m_file);
    const fs::path partial = FreeNameBeside(NativePath(path), kTag, kPartial);
    if (!partial.empty())
        // Shared for renaming only: it takes its whole name while open.
        m_copy = CreateFileW(partial.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE,
                             nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_copy == INVALID_HANDLE_VALUE)
    {
        const DWORD error = GetLastError();
        CloseHandle(m_file);
        throw WriteError("cannot keep a copy of " + m_path + " beside it: " + SystemText(error) +
                         ". It is unchanged.");
    }
    m_copyPath = partial;
}

WinInPlaceWriter::~WinInPlaceWriter()
{
    if (!m_ended)
    {
        try
        {
            Cancel();
        }
        catch (...)
        {
            // The copy stays where it is: the only whole form of the old content now.
        }
    }
    DropCopy();
    CloseHandle(m_file);
}

void WinInPlaceWriter::DropCopy() noexcept
{
    if (m_copy != INVALID_HANDLE_VALUE)
        CloseHandle(m_copy);
    m_copy = INVALID_HANDLE_VALUE;
    if (!m_keepCopy && !m_copyPath.empty())
        DeleteFileW(m_copyPath.c_str());
    m_copyPath.clear();
}

std::string WinInPlaceWriter::KeptIn() const
{
    return ". Its old content is kept in " + DisplayName(m_copyPath) + ".";
}

void WinInPlaceWriter::StepCopy(std::size_t bytes)
{
    const std::optional<std::uintmax_t> copied =
        CopyAt(m_file, m_copy, std::min<std::uintmax_t>(bytes, m_oldSize - m_kept), m_kept);
    if (!copied)
        throw WriteError("cannot keep a copy of " + m_path + " while it is rewritten: " +
                         SystemText(GetLastError()) + ". It is unchanged.");
    if (*copied == 0 && m_kept < m_oldSize)
        throw WriteError(m_path + " grew shorter while its old content was being kept. It is "
                                  "unchanged.");
    m_kept += *copied;
    if (m_kept >= m_oldSize)
        FinishCopy();
}

void WinInPlaceWriter::FinishCopy()
{
    // A file that another program changes as it is kept has no whole old content to keep.
    if (SizeOf(m_file) != m_oldSize)
        throw WriteError(m_path + " changed while its old content was being kept. It is "
                                  "unchanged.");
    const std::wstring partial = m_copyPath.native();
    const fs::path whole = partial.substr(0, partial.size() - kPartial.size());
    if (!FlushFileBuffers(m_copy) ||
        !MoveFileExW(partial.c_str(), whole.c_str(), MOVEFILE_WRITE_THROUGH))
        throw WriteError("cannot keep a copy of " + m_path + " while it is rewritten: " +
                         SystemText(GetLastError()) + ". It is unchanged.");
    m_copyPath = whole;
    m_copied = true;
}

std::uintmax_t WinInPlaceWriter::Done() const
{
    return m_kept + m_source.Done();
}

std::uintmax_t WinInPlaceWriter::Total() const
{
    return m_oldSize + m_source.Total();
}

void WinInPlaceWriter::Reserve()
{
    // The room for the new bytes is taken before the first of them goes in, so that a full
    // disk stops the save while the file is still whole.
    const std::uintmax_t bound = m_source.SizeBound();
    if (bound > m_oldSize && !SetSize(m_file, bound))
    {
        const DWORD error = GetLastError();
        SetSize(m_file, m_oldSize);
        throw WriteError("there is not enough room for " + m_path + ": " + SystemText(error) +
                         ". The old file is unchanged.");
    }
    m_touched = true;
}

bool WinInPlaceWriter::Step(std::size_t bytes)
{
    if (m_ended)
        return true;
    bytes = std::max<std::size_t>(bytes, 1);
    if (!m_copied)
    {
        StepCopy(bytes);
        return false;
    }
    if (!m_touched)
        Reserve();
    WritePiece(bytes);
    return m_last;
}

void WinInPlaceWriter::WritePiece(std::size_t bytes)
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
        if (const DWORD error = Restore(); error != 0)
        {
            m_keepCopy = true;
            throw WriteError(std::string(e.what()) + ". " + m_path +
                             " could not be given back its old content: " + SystemText(error) +
                             KeptIn());
        }
        throw;
    }
    if (!WriteAllAt(m_file, piece.data(), piece.size(), m_written))
        Fail("cannot write " + m_path, GetLastError());
    m_written += piece.size();
}

void WinInPlaceWriter::Fail(const std::string& what, DWORD error)
{
    m_ended = true;
    m_touched = false;
    if (Restore() == 0)
        throw WriteError(what + ": " + SystemText(error) + ". The old file is unchanged.");
    m_keepCopy = true;
    throw WriteError(what + ": " + SystemText(error) + KeptIn());
}

DWORD WinInPlaceWriter::Restore() noexcept
{
    const std::optional<std::uintmax_t> copied = CopyAt(m_copy, m_file, m_oldSize, 0);
    if (!copied)
        return GetLastError();
    if (*copied != m_oldSize)
        return ERROR_READ_FAULT;
    if (!SetSize(m_file, m_oldSize) || !FlushFileBuffers(m_file))
        return GetLastError();
    return 0;
}

void WinInPlaceWriter::Commit()
{
    while (!Step(SafeFileWriter::kStepBytes))
    {
    }
    if (!SetSize(m_file, m_written))
        Fail("cannot write " + m_path, GetLastError());
    if (!FlushFileBuffers(m_file))
        Fail("cannot write " + m_path + " to disk", GetLastError());
    m_ended = true;
    m_touched = false;
    DropCopy(); // the new content is whole: the old is not needed any more
}

void WinInPlaceWriter::Cancel()
{
    m_ended = true;
    if (!m_touched)
    {
        DropCopy();
        return;
    }
    m_touched = false;
    if (const DWORD error = Restore(); error != 0)
    {
        m_keepCopy = true;
        throw WriteError("the save was cancelled, but the old content of " + m_path +
                         " could not be put back: " + SystemText(error) + KeptIn());
    }
    DropCopy();
}

} // namespace quorvane::win
