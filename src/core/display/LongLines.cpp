/*
 * Converts between a text and the cut form a box shows, keeping text indexes apart from box
 * positions. CutLongLines records where it inserts line feeds, and Uncut walks that ordered list
 * to drop them from a range. ChangeBetween finds the first difference and has BoxPosition
 * translate it.
 */
#include "core/display/LongLines.h"

#include <algorithm>

namespace quorvane
{

std::size_t LongestLine(std::wstring_view text)
{
    std::size_t longest = 0;
    std::size_t start = 0;
    // At start == size one more pass measures the empty line after a final line end; start then
    // passes the size and the loop ends.
    while (start <= text.size())
    {
        std::size_t end = text.find_first_of(L"\n\r", start);
        if (end == std::wstring_view::npos)
            end = text.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

CutText CutLongLines(std::wstring_view text, std::size_t longestRow, bool crLfIsOnePosition)
{
    CutText cut;
    cut.shown.reserve(text.size() + text.size() / std::max<std::size_t>(longestRow, 1));
    std::size_t row = 0;      // characters on the current row so far
    std::size_t position = 0; // box position of the next character
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const wchar_t c = text[i];
        if (c == L'\n' || c == L'\r')
        {
            row = 0;
            const bool joined = crLfIsOnePosition && c == L'\n' && i > 0 && text[i - 1] == L'\r';
            // The carriage return before it has already counted for the pair.
            position += joined ? 0 : 1;
            cut.shown.push_back(c);
            continue;
        }
        // Cutting waits for a further character, so a line of exactly longestRow stays whole. With
        // "abcde" and rows of 2, the cuts are at positions 2 and 5.
        if (row == longestRow)
        {
            cut.cuts.push_back(position++);
            cut.shown.push_back(L'\n');
            row = 0;
        }
        cut.shown.push_back(c);
        ++row;
        ++position;
    }
    return cut;
}

std::wstring Uncut(std::wstring_view shown, std::size_t from, const std::vector<std::size_t>& cuts)
{
    std::wstring text;
    text.reserve(shown.size());
    // Skips the cuts that lie before this range; it relies on cuts being in ascending order.
    auto cut = std::lower_bound(cuts.begin(), cuts.end(), from);
    for (std::size_t i = 0; i < shown.size(); ++i)
    {
        if (cut != cuts.end() && *cut == from + i)
        {
            ++cut;
            continue;
        }
        text.push_back(shown[i]);
    }
    return text;
}

std::size_t BoxPosition(std::wstring_view text, std::size_t index, bool crLfIsOnePosition)
{
    index = std::min(index, text.size());
    if (!crLfIsOnePosition)
        return index;
    std::size_t pairs = 0;
    // Only pairs wholly before index shift it: in "a\r\nb" the b at index 3 is at position 2.
    for (std::size_t i = 1; i < index; ++i)
        if (text[i - 1] == L'\r' && text[i] == L'\n')
            ++pairs;
    return index - pairs;
}

TextChange ChangeBetween(std::wstring_view before, std::wstring_view after, bool crLfIsOnePosition)
{
    std::size_t same = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.end(), after.begin(), after.end()).first -
        before.begin());
    // A line end that is one position is changed whole.
    if (crLfIsOnePosition && same > 0 && before[same - 1] == L'\r')
        --same;
    return {BoxPosition(before, same, crLfIsOnePosition), same};
}

} // namespace quorvane
