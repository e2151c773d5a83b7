#include "core/display/TextRows.h"

#include <algorithm>

namespace quorvane
{

void TextRows::Layout(std::wstring_view text, std::int64_t width, CharacterWidths& widths)
{
    m_width = width;
    m_length = text.size();
    m_starts.assign(1, 0);
    std::size_t next = 0;
    while (NextStart(text, m_starts.back(), widths, next))
        m_starts.push_back(next);
}

void TextRows::Change(std::wstring_view text, std::size_t at, std::size_t removed,
                      std::size_t inserted, CharacterWidths& widths)
{
    m_length = text.size();
    // From the row before: a character taken from the start of a row, or a mark put there, may
    // move to the row before it.
    std::size_t row = RowOf(at);
    if (row > 0)
        --row;
    // The old rows that start at or past the change's end, which the new ones may meet.
    const std::size_t changeEnd = at + removed;
    std::size_t old = static_cast<std::size_t>(
        std::lower_bound(m_starts.begin() + static_cast<std::ptrdiff_t>(row + 1), m_starts.end(),
                         changeEnd) -
        m_starts.begin());
    std::vector<std::size_t> fresh;
    bool met = false;
    std::size_t from = m_starts[row];
    std::size_t next = 0;
    while (NextStart(text, from, widths, next))
    {
        // Each later row is the same once a row starts where an old one did, past the change.
        while (old < m_starts.size() && m_starts[old] - removed + inserted < next)
            ++old;
        if (next >= at + inserted && old < m_starts.size() &&
            m_starts[old] - removed + inserted == next)
        {
            met = true;
            break;
        }
        fresh.push_back(next);
        from = next;
    }
    if (!met)
        old = m_starts.size();
    for (std::size_t later = old; later < m_starts.size(); ++later)
        m_starts[later] = m_starts[later] - removed + inserted;
    const auto first = m_starts.begin() + static_cast<std::ptrdiff_t>(row + 1);
    const auto last = m_starts.begin() + static_cast<std::ptrdiff_t>(old);
    if (static_cast<std::size_t>(last - first) >= fresh.size())
    {
        std::copy(fresh.begin(), fresh.end(), first);
        m_starts.erase(first + static_cast<std::ptrdiff_t>(fresh.size()), last);
    }
    else
    {
        const auto kept = static_cast<std::ptrdiff_t>(last - first);
        std::copy(fresh.begin(), fresh.begin() + kept, first);
        m_starts.insert(last, fresh.begin() + kept, fresh.end());
    }
}

std::size_t TextRows::RowOf(std::size_t position) const
{
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return static_cast<std::size_t>(after - m_starts.begin()) - 1;
}

bool TextRows::NextStart(std::wstring_view text, std::size_t from, CharacterWidths& widths,
                         std::size_t& next) const
{
    const std::int64_t tab = 8 * static_cast<std::int64_t>(widths.Of(U' '));
    std::int64_t x = 0;
    for (std::size_t at = from; at < text.size(); ++at)
    {
        const auto character = static_cast<char32_t>(text[at]);
        if (character == U'\n')
        {
            next = at + 1;
            return true;
        }
        const std::int64_t width =
            character == U'\t' ? (tab > 0 ? tab - x % tab : 0) : widths.Of(character);
        if (width > 0 && at > from && x + width > m_width)
        {
            next = at;
            return true;
        }
        x += width;
    }
    return false;
}

} // namespace quorvane
