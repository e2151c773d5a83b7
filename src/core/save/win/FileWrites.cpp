/*
 * Writes and copies bytes through file handles, piece by piece. WriteAll goes on from the handle's
 * file position and throws on failure. WriteAllAt and CopyAt take explicit offsets, passed through
 * At, and report failure by their result.
 */
#include "core/save/win/FileWrites.h"

#include "core/save/SafeFileWriter.h"
#include "core/save/win/SystemText.h"

#include <algorithm>
#include <vector>

namespace quorvane::win
{

namespace
{

// Splits the offset into 32-bit halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
OVERLAPPED At(std::uintmax_t offset)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

} // namespace

void WriteAll(HANDLE file, std::string_view bytes, const std::string& path, const std::string& tail)
{
    while (!bytes.empty())
    {
        DWORD written = 0;
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
        if (!WriteFile(file, bytes.data(), size, &written, nullptr) || written == 0)
            throw WriteError::NotWritten(path, SystemText(GetLastError()), tail);
        bytes.remove_prefix(written);
    }
}

bool WriteAllAt(HANDLE file, const char* bytes, std::size_t size, std::uintmax_t offset)
{
    while (size > 0)
    {
        OVERLAPPED at = At(offset);
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30));
        if (!WriteFile(file, bytes, piece, &written, &at))
            return false;
        // A write that succeeds with 0 bytes sets no error of its own and could repeat for ever,
        // so it becomes a failure with a code.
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

// The buffer holds at most 1 MiB: with full reads, 2.5 MiB takes turns of 1, 1 and 0.5 MiB.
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
            // A read at an explicit offset at or past the end fails with this code, which ends the
            // copy normally.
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

} // namespace quorvane::win
