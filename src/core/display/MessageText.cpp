#include "core/display/MessageText.h"

#include <algorithm>

namespace quorvane
{

std::wstring BreakLongWords(std::wstring_view text, std::size_t width)
{
    std::wstring broken;
    broken.reserve(text.size() + text.size() / std::max<std::size_t>(width, 1));
    std::size_t start = 0;
    while (start < text.size())
    {
        // One run of characters without a space or line break, and what ends it.
        std::size_t end = text.find_first_of(L" \t\r\n", start);
        if (end == std::wstring_view::npos)
            end = text.size();
        std::wstring_view run = text.substr(start, end - start);
        while (width > 0 && run.size() > width)
        {
            // The last separator that keeps the line within width; the line ends after it.
            std::size_t cut = run.find_last_of(L"/\\", width - 1);
            cut = cut == std::wstring_view::npos || cut == 0 ? width : cut + 1;
            broken.append(run.substr(0, cut));
            broken.push_back(L'\n');
            run.remove_prefix(cut);
        }
        broken.append(run);
        if (end < text.size())
            broken.push_back(text[end]);
        start = end + 1;
    }
    return broken;
}

} // namespace quorvane
