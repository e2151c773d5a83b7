/*
 * Judges by spelling alone, without asking the system, whether a path ends in a device name.
 */
#include "core/system/win/DeviceName.h"

#include <algorithm>
#include <array>
#include <cwctype>

namespace quorvane
{

bool win::NamesDevice(const std::wstring& path)
{
    // Without a separator, npos + 1 wraps to 0 and the whole path is kept.
    std::wstring name = path.substr(path.find_last_of(L"\\/:") + 1);
    // The extension goes before the spaces, so "nul .txt" becomes "nul " and then "nul".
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

} // namespace quorvane
