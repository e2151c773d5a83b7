/*
 * Helpers for writing through a raw Windows handle and wording what went wrong, with no state of
 * their own; WriteAll() builds its message from SystemText().
 */
#include "core/WinFileOps.h"

#include "core/SafeFileWriter.h"

#include <cryptopp/files.h>

#include <algorithm>
#include <filesystem>

namespace quorvane::win
{

std::string SystemText(DWORD error)
{
    wchar_t* text = nullptr;
    // The system allocates this buffer and stores its address in text, hence the cast and the
    // LocalFree below.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result;
    if (text)
    {
        const std::u8string utf8 = std::filesystem::path(text).u8string();
        result.assign(utf8.begin(), utf8.end());
        LocalFree(text);
    }
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                               result.back() == ' ' || result.back() == '.'))
        result.pop_back();
    return result.empty() ? "error " + std::to_string(error) : result;
}

bool HeldByAnotherProgram(DWORD error)
{
    // Access denied is included, so a true result can also mean a missing permission.
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

void WriteAll(HANDLE file, std::string_view bytes, const std::string& path, const std::string& tail)
{
    while (!bytes.empty())
    {
        DWORD written = 0;
        // The length must fit a DWORD, so 2.5 GiB goes out as 1, 1 and 0.5 GiB. Each write
        // continues at the handle's file position.
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
        if (!WriteFile(file, bytes.data(), size, &written, nullptr) || written == 0)
            throw WriteError(CryptoPP::FileSink::WriteErr().GetWhat() + ": " + path + ": " +
                             SystemText(GetLastError()) + "." + tail);
        bytes.remove_prefix(written);
    }
}

} // namespace quorvane::win
