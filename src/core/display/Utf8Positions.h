#pragma once

#include <cstddef>
#include <string_view>

namespace quorvane
{

// Character positions in UTF-8 text, where a text box counts characters and its store counts
// bytes. Both read eight bytes at a time: a box holds megabytes and asks on every key.

// How many characters the bytes hold: every byte starts one but a continuation byte.
std::size_t Utf8Characters(std::string_view bytes);

// The byte at which the character numbered `character` (from 0) starts; the end of the bytes
// for a character past the last.
std::size_t Utf8Offset(std::string_view bytes, std::size_t character);

} // namespace quorvane
