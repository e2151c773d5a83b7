#pragma once

#include <cstddef>
#include <cwchar>

namespace quorvane
{

// Whether the locale's multibyte encoding (the toolkit's wxConvLibc) is UTF-8.
bool LocaleIsUtf8();

// The character that starts at data[0..size) in the locale's multibyte encoding, when that is
// not UTF-8, and how many bytes it takes; 0 when those bytes form no whole valid character.
// `state` carries a stateful encoding's shift state from one call to the next.
std::size_t DecodeLocaleCharacter(const char* data, std::size_t size, std::mbstate_t& state,
                                  char32_t& character);

} // namespace quorvane
