/*
 * Helpers for saving on Windows: error codes become text, paths become readable names, free names
 * are found beside a target, and bytes are written out in full. WriteAll puts SystemText's words
 * into the exception it throws. Nothing is kept between calls.
 */
#include "core/save/win/FileOps.h"

#include "core/save/SafeFileWriter.h"

#include <cryptopp/files.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace quorvane::win
{

// Trailing line ends, spaces and full stops are trimmed, as WriteAll adds its own full stop. A
// code without system text gives "error" and its number.
std::string SystemText(DWORD error)
{
    wchar_t* text = nullptr;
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

std::string DisplayName(const std::filesystem::path& path)
{
    std::wstring name = path.wstring();
    // The longer prefix is tested first, as the shorter one matches it too: \\?\UNC\server\share
    // becomes \\server\share, not UNC\server\share.
    if (name.starts_with(L"\\\\?\\UNC\\"))
        name = L"\\\\" + name.substr(8);
    else if (name.starts_with(L"\\\\?\\"))
        name = name.substr(4);
    const std::u8string utf8 = std::filesystem::path(name).u8string();
    return std::string(utf8.begin(), utf8.end());
}

// Tries up to 100 random numbers, 4217 being written as 004217. An error other than file not
// found, such as a missing folder, counts as not free. Nothing is created here, so the name can
// still be taken before the caller uses it.
std::filesystem::path FreeNameBeside(const std::filesystem::path& target, const std::wstring& tag,
                                     const std::wstring& suffix)
{
    std::random_device random;
    const std::wstring stem = target.filename().wstring().substr(0, kStemLimit);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // Always all its digits, so that a name with fewer is never taken for ours.
        std::wstring number = std::to_wstring(random() % 1000000);
        number.insert(0, kNumberDigits - number.size(), L'0');
        const std::filesystem::path whole = target.parent_path() / (L"." + stem + tag + number);
        const std::filesystem::path name = whole.native() + suffix;
        // Free with its suffix and without, which it takes in the end.
        if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES &&
            GetLastError() == ERROR_FILE_NOT_FOUND &&
            GetFileAttributesW(whole.c_str()) == INVALID_FILE_ATTRIBUTES &&
            GetLastError() == ERROR_FILE_NOT_FOUND)
            return name;
    }
    return {};
}

// Access denied counts too, though a missing permission also gives it.
bool HeldByAnotherProgram(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

void WriteAll(HANDLE file, std::string_view bytes, const std::string& path, const std::string& tail)
{
    while (!bytes.empty())
    {
        DWORD written = 0;
        // WriteFile counts in 32 bits: a size of 4 GiB would be cast to 0, so a turn takes at most
        // 1 GiB.
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
        if (!WriteFile(file, bytes.data(), size, &written, nullptr) || written == 0)
            throw WriteError(CryptoPP::FileSink::WriteErr().GetWhat() + ": " + path + ": " +
                             SystemText(GetLastError()) + "." + tail);
        bytes.remove_prefix(written);
    }
}

} // namespace quorvane::win
