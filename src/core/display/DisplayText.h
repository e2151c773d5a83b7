#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// The length, in characters, of the text's longest line; a line ends at a line feed or a
// carriage return, as text boxes end rows.
std::size_t LongestLine(std::wstring_view text);

// A text as a box that draws no line longer than `longestRow` characters shows it: each longer
// line cut into rows of that many characters by inserted line feeds.
struct CutText
{
    std::wstring shown;
    // The box positions of the inserted line feeds, in order. A box counts a carriage return and
    // line feed as one position where `crLfIsOnePosition`.
    std::vector<std::size_t> cuts;
};
CutText CutLongLines(std::wstring_view text, std::size_t longestRow, bool crLfIsOnePosition);

// A message as a message box shows it: each run without a space or line break longer than
// `width` characters (a long path) is broken into lines after a folder separator, or at `width`
// where it has none, so that the box can wrap it and the file's own name stays in view.
std::wstring BreakLongWords(std::wstring_view text, std::size_t width);

// The text a box showing cut text gives for the positions from..to, without the inserted line
// feeds: `shown` is what the box gives for that range, one character per position.
std::wstring Uncut(std::wstring_view shown, std::size_t from, const std::vector<std::size_t>& cuts);

} // namespace quorvane
