#include "core/save/win/Names.h"

#include <random>

#include <windows.h>

namespace quorvane::win
{

std::string DisplayName(const std::filesystem::path& path)
{
    std::wstring name = path.wstring();
    if (name.starts_with(L"\\\\?\\UNC\\"))
        name = L"\\\\" + name.substr(8);
    else if (name.starts_with(L"\\\\?\\"))
        name = name.substr(4);
    const std::u8string utf8 = std::filesystem::path(name).u8string();
    return std::string(utf8.begin(), utf8.end());
}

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

} // namespace quorvane::win
