/*
 * Turns Windows error codes into words for messages, and picks out those that mean a file is held
 * or refused.
 */
#include "core/save/win/SystemText.h"

#include <filesystem>

namespace quorvane::win
{

std::string SystemText(DWORD error)
{
    // Stays null when the system has no text for the code, which leads to the numbered fallback
    // below.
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
    // Callers add their own full stop: "Access is denied.\r\n" becomes "Access is denied".
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                               result.back() == ' ' || result.back() == '.'))
        result.pop_back();
    return result.empty() ? "error " + std::to_string(error) : result;
}

bool HeldByAnotherProgram(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

} // namespace quorvane::win
