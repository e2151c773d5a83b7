/*
 * Sorts characters into three kinds and finds where runs of one kind end. WordBefore and WordAfter
 * pass over spaces and then one run, while WordAround takes the run it lands on, even spaces. The
 * kinds come from iswspace and iswalnum, so they follow the C locale.
 */
#include "core/display/Words.h"

#include <algorithm>
#include <cwctype>

namespace quorvane
{
namespace
{

enum class Kind
{
    Space,
    Word,
    Other
};

Kind KindOf(wchar_t character)
{
    if (std::iswspace(static_cast<wint_t>(character)))
        return Kind::Space;
    if (std::iswalnum(static_cast<wint_t>(character)) || character == L'_')
        return Kind::Word;
    return Kind::Other;
}

} // namespace

std::size_t WordBefore(std::wstring_view text, std::size_t at)
{
    at = std::min(at, text.size());
    // In "foo bar  " from 9, this stops at 7 and the second loop at 4.
    while (at > 0 && KindOf(text[at - 1]) == Kind::Space)
        --at;
    if (at == 0)
        return 0;
    const Kind kind = KindOf(text[at - 1]);
    while (at > 0 && KindOf(text[at - 1]) == kind)
        --at;
    return at;
}

std::size_t WordAfter(std::wstring_view text, std::size_t at)
{
    while (at < text.size() && KindOf(text[at]) == Kind::Space)
        ++at;
    if (at >= text.size())
        return text.size();
    const Kind kind = KindOf(text[at]);
    while (at < text.size() && KindOf(text[at]) == kind)
        ++at;
    return at;
}

void WordAround(std::wstring_view text, std::size_t at, std::size_t& from, std::size_t& to)
{
    from = to = std::min(at, text.size());
    if (text.empty())
        return;
    // The end has no character to read, so the one before decides; an empty text has already
    // returned.
    if (from == text.size())
        --from;
    const Kind kind = KindOf(text[from]);
    while (from > 0 && KindOf(text[from - 1]) == kind)
        --from;
    to = from;
    while (to < text.size() && KindOf(text[to]) == kind)
        ++to;
}

} // namespace quorvane
