#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane
{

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

// The text a box showing cut text gives for the positions from..to, without the inserted line
// feeds: `shown` is what the box gives for that range, one character per position.
std::wstring Uncut(std::wstring_view shown, std::size_t from, const std::vector<std::size_t>& cuts);

// What a box showing `before` must change to show `after`: the box positions from `from` to its
// end are replaced by `after` from the character `tail` on. Typing at the end of a large source
// changes only the end of its result, and a box lays out again only the rows that change.
struct TextChange
{
    std::size_t from;
    std::size_t tail;
};
TextChange ChangeBetween(std::wstring_view before, std::wstring_view after, bool crLfIsOnePosition);

// The box position of the character at `index`.
std::size_t BoxPosition(std::wstring_view text, std::size_t index, bool crLfIsOnePosition);

} // namespace quorvane
