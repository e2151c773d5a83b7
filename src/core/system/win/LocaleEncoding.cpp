#include "core/system/LocaleEncoding.h"

#include <windows.h>

namespace quorvane
{

bool LocaleIsUtf8()
{
    // The locale's encoding is the ANSI code page, which can be UTF-8 itself.
    return GetACP() == CP_UTF8;
}

std::size_t DecodeLocaleCharacter(const char* data, std::size_t size, std::mbstate_t&,
                                  char32_t& character)
{
    // The C runtime's mbrtowc reads bytes as Latin-1 unless told a locale; the ANSI code page
    // is what wxConvLibc and the rest of Windows use. A lead byte of a double-byte code page
    // (932, 936, 949, 950) takes the byte after it along.
    const int length = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(data[0])) ? 2 : 1;
    if (static_cast<std::size_t>(length) > size)
        return 0;
    wchar_t wide[2] = {};
    // Without MB_ERR_INVALID_CHARS a byte the code page leaves undefined would come back as a
    // stand-in character instead of failing.
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, data, length, wide, 2) != 1)
        return 0;
    character = wide[0];
    return static_cast<std::size_t>(length);
}

} // namespace quorvane
