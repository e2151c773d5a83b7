#include "DisplayText.h"

#include <algorithm>
#include <cwchar>

namespace quorvane
{

std::wstring DisplayText(const std::string& data, bool encoded, std::size_t limit)
{
    const std::size_t end = std::min(limit, data.size());
    std::wstring text;
    text.reserve(end);

    if (encoded)
    {
        for (std::size_t i = 0; i < end; ++i)
            text.push_back(static_cast<unsigned char>(data[i]));
        return text;
    }

    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < end)
    {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte < 0x80)
        {
            // ASCII is itself in every locale this runs under; NUL is dropped.
            if (byte != 0)
                text.push_back(byte);
            ++i;
            continue;
        }
        wchar_t wc = 0;
        const std::size_t used = std::mbrtowc(&wc, data.data() + i, end - i, &state);
        if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2) ||
            used == 0)
        {
            // Not a whole valid character: this byte alone becomes '?', the next one starts over.
            text.push_back(L'?');
            state = std::mbstate_t{};
            ++i;
            continue;
        }
        text.push_back(wc);
        i += used;
    }
    return text;
}

} // namespace quorvane
