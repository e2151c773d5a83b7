#include "core/save/win/InPlaceWriter.h"

#include "core/save/SafeFileWriter.h"
#include "core/save/win/FileOps.h"
#include "core/system/NativePath.h"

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

bool Resize(HANDLE file, std::uintmax_t size)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end) != 0;
}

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

InPlaceWriter::InPlaceWriter(const std::string& path, HANDLE file, SaveSource& source)
    : quorvane::InPlaceWriter(path, source, SizeOf(file)), m_file(file), m_oldSize(SizeOf(file))
{
    try
    {
        const BY_HANDLE_FILE_INFORMATION info = InfoOf(m_file);
        RefuseOwnInput(info.dwVolumeSerialNumber,
                       (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                           info.nFileIndexLow);
        const fs::path partial = FreeNameBeside(NativePath(path), kTag, kPartial);
        // Shared for renaming only: it takes its whole name while open.
        if (!partial.empty())
            m_copy = CreateFileW(partial.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE,
                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_copy == INVALID_HANDLE_VALUE)
            throw WriteError("cannot keep a copy of " + Name() + " beside it: " + LastError() +
                             ". It is unchanged.");
        m_copyPath = partial;
    }
    catch (...)
    {
        CloseHandle(m_file);
        throw;
    }
}

InPlaceWriter::~InPlaceWriter()
{
    Abandon();
    DropCopy();
    CloseHandle(m_file);
}

void InPlaceWriter::DropCopy()
{
    if (m_copy != INVALID_HANDLE_VALUE)
        CloseHandle(m_copy);
    m_copy = INVALID_HANDLE_VALUE;
    if (!m_keepCopy && !m_copyPath.empty())
        DeleteFileW(m_copyPath.c_str());
    m_copyPath.clear();
}

std::string InPlaceWriter::CopyName() const
{
    return DisplayName(m_copyPath);
}

std::string InPlaceWriter::CopyOld(std::size_t bytes, std::uintmax_t from, std::uintmax_t& copied)
{
    const std::optional<std::uintmax_t> n = CopyAt(m_file, m_copy, bytes, from);
    if (!n)
        return LastError();
    copied = *n;
    return "";
}

std::uintmax_t InPlaceWriter::SizeNow() const
{
    return SizeOf(m_file);
}

std::string InPlaceWriter::SealCopy()
{
    const std::wstring partial = m_copyPath.native();
    const fs::path whole = partial.substr(0, partial.size() - kPartial.size());
    if (!FlushFileBuffers(m_copy) ||
        !MoveFileExW(partial.c_str(), whole.c_str(), MOVEFILE_WRITE_THROUGH))
        return LastError();
    m_copyPath = whole;
    return "";
}

std::string InPlaceWriter::TakeRoom(std::uintmax_t bound)
{
    if (bound <= m_oldSize || Resize(m_file, bound))
        return "";
    const std::string why = LastError();
    Resize(m_file, m_oldSize);
    return why;
}

std::string InPlaceWriter::WriteAt(std::string_view bytes, std::uintmax_t offset)
{
    return WriteAllAt(m_file, bytes.data(), bytes.size(), offset) ? "" : LastError();
}

std::string InPlaceWriter::PutOldBack(std::uintmax_t extent)
{
    const std::optional<std::uintmax_t> copied = CopyAt(m_copy, m_file, m_oldSize, 0);
    if (!copied)
        return LastError();
    if (*copied != m_oldSize)
        return SystemText(ERROR_READ_FAULT);
    // Bytes past all that this save wrote are another program's: they stay.
    if (SizeOf(m_file) <= extent && !Resize(m_file, m_oldSize))
        return LastError();
    return Flush();
}

std::string InPlaceWriter::SetSize(std::uintmax_t size)
{
    return Resize(m_file, size) ? "" : LastError();
}

std::string InPlaceWriter::Flush()
{
    return FlushFileBuffers(m_file) ? "" : LastError();
}

} // namespace quorvane::win
