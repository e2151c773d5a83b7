#include "core/display/DisplayText.h"

#include "core/system/LocaleEncoding.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace quorvane
{

namespace
{

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character at data[0..size), 0 if there is none there.
// glibc's mbrtowc also takes code points above U+10FFFF and the old 5- and 6-byte forms, which
// GTK refuses along with the whole text, so the rule is checked here.
std::size_t Utf8CharLength(const unsigned char* data, std::size_t size, char32_t& code)
{
    const unsigned char lead = data[0];
    std::size_t length = 0;
    // The range the second byte must fall in: it rules out overlong forms, surrogates and
    // anything beyond U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        code = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    else
        return 0;

    if (size < length || data[1] < low || data[1] > high)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        if (!IsContinuation(data[i]))
            return 0;
        code = (code << 6) | (data[i] & 0x3F);
    }
    return length;
}

// The character that starts at data[0..size) in the current locale's encoding, and how many
// bytes it takes; 0 when those bytes form no whole valid character.
std::size_t DecodeCharacter(const char* data, std::size_t size, bool utf8, std::mbstate_t& state,
                            char32_t& character)
{
    if (utf8)
        return Utf8CharLength(reinterpret_cast<const unsigned char*>(data), size, character);
    return DecodeLocaleCharacter(data, size, state, character);
}

// Where wchar_t has 16 bits (Windows), characters beyond U+FFFF take a surrogate pair.
void Append(std::wstring& text, char32_t character)
{
    if (sizeof(wchar_t) == 2 && character > 0xFFFF)
    {
        character -= 0x10000;
        text.push_back(static_cast<wchar_t>(0xD800 + (character >> 10)));
        text.push_back(static_cast<wchar_t>(0xDC00 + (character & 0x3FF)));
        return;
    }
    text.push_back(static_cast<wchar_t>(character));
}

} // namespace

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
    const bool utf8 = LocaleIsUtf8();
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
        char32_t character = 0;
        const std::size_t used = DecodeCharacter(data.data() + i, end - i, utf8, state, character);
        if (used == 0)
        {
            // Not a whole valid character: this byte alone becomes '?', the next one starts over.
            text.push_back(L'?');
            ++i;
            continue;
        }
        Append(text, character);
        i += used;
    }
    return text;
}

} // namespace quorvane
