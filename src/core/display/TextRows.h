#pragma once

#include "core/display/CharacterWidths.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvane
{

// Where a text wrapped at any character breaks into rows no wider than a width. A line feed ends
// its row; a row is cut before the first character that would pass the width, but never before
// a character of no width (a combining mark stays with the character it marks), and never
// empty. A tab reaches the next stop, every eight spaces from the row's start.
//
// A change lays out again only from the row before it to where the rows meet the old ones
// again: a key at the end of a line of megabytes costs one row.
class TextRows
{
public:
    // The whole text, at `width`.
    void Layout(std::wstring_view text, std::int64_t width, CharacterWidths& widths);
    // After `removed` characters at `at` were replaced by `inserted` others; `text` is the text
    // as it is now.
    void Change(std::wstring_view text, std::size_t at, std::size_t removed, std::size_t inserted,
                CharacterWidths& widths);

    std::int64_t Width() const { return m_width; }
    // At least one row, empty for an empty text; a text ending in a line feed ends with an
    // empty row.
    std::size_t Count() const { return m_starts.size(); }
    std::size_t Start(std::size_t row) const { return m_starts[row]; }
    // Where the next row starts, or the text's end for the last row.
    std::size_t End(std::size_t row) const
    {
        return row + 1 < m_starts.size() ? m_starts[row + 1] : m_length;
    }
    // The row a position shows on: a position where a row is cut starts the later row.
    std::size_t RowOf(std::size_t position) const;

private:
    // Where the row starting at `from` ends and the next starts; false for the last row.
    bool NextStart(std::wstring_view text, std::size_t from, CharacterWidths& widths,
                   std::size_t& next) const;

    std::vector<std::size_t> m_starts{0};
    std::size_t m_length = 0;
    std::int64_t m_width = 0;
};

} // namespace quorvane
