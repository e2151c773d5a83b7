#pragma once

#include <cstddef>
#include <string>

namespace quorvane
{

// How many result bytes the output box shows for a file source.
inline constexpr std::size_t kFileDisplayLimit = 10000;

// The text form of a result, from its first `limit` bytes. Encoder output is ASCII and shown
// byte for byte. Decoded bytes are read in the current locale's encoding: valid characters show
// as themselves, each byte that forms no valid character as '?', and NUL bytes are dropped.
// Under UTF-8 only well-formed UTF-8 counts as valid (no overlong forms, no surrogates, nothing
// above U+10FFFF), so the text is always one the toolkit accepts.
std::wstring DisplayText(const std::string& data, bool encoded,
                         std::size_t limit = std::string::npos);

} // namespace quorvane
