#include "core/system/NativePath.h"

#include "core/system/win/DeviceName.h"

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
