// Decoded bytes on Windows show in the ANSI code page, whichever the user's is.
#include "core/display/DisplayText.h"
#include "support/win/CodePage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

struct Case
{
    std::string bytes;
    std::wstring text;
};

// 0xE9 is a different letter in each single-byte page; 932 has two-byte characters.
const std::map<unsigned, std::vector<Case>> kCases = {
    {1252, {{"\xe9", L"\u00e9"}, {"\x80", L"\u20ac"}, {"caf\xe9", L"caf\u00e9"}}},
    {1251, {{"\xe9", L"\u0439"}, {"\x80", L"\u0402"}, {"\xcf\xf0\xe8", L"\u041f\u0440\u0438"}}},
    {1253, {{"\xe9", L"\u03b9"}, {"\xd9", L"\u03a9"}, {"\xa2", L"\u0386"}}},
    {932,
     {
         {"\x82\xa0", L"\u3042"},               // あ
         {"\x93\xfa\x96\x7b", L"\u65e5\u672c"}, // 日本
         {"\xb1", L"\uff71"},                   // half-width katakana, one byte
         {"A\x82", L"A?"},                      // a lead byte with nothing after it
         {std::string("\x82\0B", 3), L"?B"},    // a lead byte before a byte that cannot follow it
     }},
};

TEST(CodePageTest, DecodedBytesShowInTheAnsiCodePage)
{
    const unsigned page = TestCodePage();
    const auto cases = kCases.find(page);
    if (cases == kCases.end())
        GTEST_SKIP() << "no cases for code page " << page;
    for (const Case& c : cases->second)
    {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(quorvane::DisplayText(c.bytes, false), c.text);
        // Encoder output is ASCII and never goes through the code page.
        EXPECT_EQ(quorvane::DisplayText(c.bytes, true).size(), c.bytes.size());
    }
}

} // namespace
