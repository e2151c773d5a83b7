#include "core/NativePath.h"
#include "core/WinFileOps.h"

#include <algorithm>
#include <array>
#include <cwctype>

#include <windows.h>

namespace
{

// Room for the names made beside a file (a save's temporary file) within the old limit.
constexpr std::size_t kRoomBeside = 32;

std::wstring Wide(const std::string& bytes)
{
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, wide.data(), length);
    return wide;
}

} // namespace

namespace quorvane
{

bool win::NamesDevice(const std::wstring& path)
{
    std::wstring name = path.substr(path.find_last_of(L"\\/:") + 1);
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && (name.back() == L' '))
        name.pop_back();
    std::transform(name.begin(), name.end(), name.begin(), ::towupper);
    static constexpr std::array<const wchar_t*, 6> kNames{L"CON", L"PRN",    L"AUX",
                                                          L"NUL", L"CONIN$", L"CONOUT$"};
    if (std::find_if(kNames.begin(), kNames.end(), [&](const wchar_t* n) { return name == n; }) !=
        kNames.end())
        return true;
    return name.size() == 4 && (name.starts_with(L"COM") || name.starts_with(L"LPT")) &&
           name[3] >= L'0' && name[3] <= L'9';
}

std::filesystem::path NativePath(const std::string& bytes)
{
    if (bytes.empty())
        return std::filesystem::path();
    const std::wstring wide = Wide(bytes);
    if (wide.size() + kRoomBeside < MAX_PATH || win::NamesDevice(wide))
        return std::filesystem::path(wide);
    // Past the old limit a name opens only in its long form, where Windows takes it as it
    // stands: whole from the root, with no "." or "..", backslashes only.
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return std::filesystem::path(wide);
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return std::filesystem::path(wide);
    full.resize(length);
    if (full.size() >= 3 && std::iswalpha(full[0]) && full[1] == L':' && full[2] == L'\\')
        return std::filesystem::path(L"\\\\?\\" + full);
    // A share: \\server\share\... becomes \\?\UNC\server\share\...
    if (full.starts_with(L"\\\\") && full.size() > 2 && full[2] != L'?' && full[2] != L'.')
        return std::filesystem::path(L"\\\\?\\UNC\\" + full.substr(2));
    // Already long, or a device's own name.
    return std::filesystem::path(full);
}

} // namespace quorvane
