/*
 * Asks the C library which encoding the current locale uses, and decodes single characters through
 * its mbrtowc.
 */
#include "core/system/LocaleEncoding.h"

#include <cstring>

#include <langinfo.h>

namespace quorvane
{

bool LocaleIsUtf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

std::size_t DecodeLocaleCharacter(const char* data, std::size_t size, std::mbstate_t& state,
                                  char32_t& character)
{
    wchar_t wide = 0;
    const std::size_t used = std::mbrtowc(&wide, data, size, &state);
    if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2))
    {
        // A cut-off character leaves its bytes in the state, which would spoil the next call's
        // decoding.
        state = std::mbstate_t{};
        return 0;
    }
    character = static_cast<char32_t>(wide);
    return used;
}

} // namespace quorvane
