/*
 * Tests Base64 conversion against fixed cases and against itself, then the functions that lay out
 * text for a box or a message. Three suites feed one parameterised test with input, settings and
 * expected output. The capacity and stepped tests have no such tables: they compare ConvertBytes
 * with the announced size and with a conversion of the same bytes read from a file in steps, so a
 * fault in ConvertBytes shows first in the parameterised cases. The display tests need no files
 * and work on wide strings, with positions counted from zero.
 */
#include "core/convert/Converter.h"

#include "core/convert/SteppedConversion.h"
#include "core/display/LongLines.h"
#include "core/display/MessageText.h"
#include "support/ScratchDir.h"

#include <cryptopp/cryptlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using quorvane::Converter;

// One conversion and its result. The suites fill it by position, so the order of the fields
// matters. Input and expected carry their own length; a value with a NUL in it must be built with
// an explicit size, because a plain literal would end at the first one.
struct Case
{
    const char* name;
    int type;
    // Zero asks for unbroken output.
    int lineLength;
    std::string input;
    std::string expected;
};

// Mostly makes runs of NUL bytes and the text they encode to: six zero bits are an 'A', so 51 NUL
// bytes become 68 of them.
std::string Repeat(char c, std::size_t n)
{
    return std::string(n, c);
}

class ConverterCases : public ::testing::TestWithParam<Case>
{
};

// Test names from the case's name, e.g. "68_at_64_0".
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    // GoogleTest accepts only letters, digits and underscores in these names, and they must be
    // unique within a suite. The index takes care of that, since many RFC cases share a name such
    // as "b64".
    std::string name = info.param.name;
    // The cast matters where char is signed: isalnum is undefined for negative values other than
    // EOF.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name + "_" + std::to_string(info.index);
}

TEST_P(ConverterCases, ConvertsBytesAsTheRfcSays)
{
    const Case& c = GetParam();
    const Converter converter(c.type, c.lineLength);
    EXPECT_EQ(converter.ConvertBytes(c.input), c.expected);
}

// RFC 4648 section 10, in both alphabets and with every line length.
std::vector<Case> RfcVectors()
{
    // The lengths go through each remainder by three: "f" leaves one byte and gets two '=', "fo"
    // leaves two and gets one, "foo" leaves none and gets no padding.
    const std::vector<std::pair<std::string, std::string>> vectors = {{"", ""},
                                                                      {"f", "Zg=="},
                                                                      {"fo", "Zm8="},
                                                                      {"foo", "Zm9v"},
                                                                      {"foob", "Zm9vYg=="},
                                                                      {"fooba", "Zm9vYmE="},
                                                                      {"foobar", "Zm9vYmFy"}};
    std::vector<Case> cases;
    for (const auto& [plain, encoded] : vectors)
    {
        // Without a '=' find gives npos and substr takes the whole string, so "Zm9v" stays as it
        // is while "Zg==" becomes "Zg".
        std::string unpadded = encoded.substr(0, encoded.find('='));
        cases.push_back({"b64", quorvane::ToBase64, 0, plain, encoded});
        // The URL encoder is expected to ignore the line length, so the three settings share one
        // result, without even a final line feed.
        for (int lineLength : {0, 64, 76})
            cases.push_back({"url", quorvane::ToBase64URL, lineLength, plain, unpadded});
        cases.push_back({"from-b64", quorvane::FromBase64, 0, encoded, plain});
        cases.push_back({"from-url", quorvane::FromBase64URL, 0, unpadded, plain});
    }
    return cases;
}
// Seven vectors with six cases each make 42 tests.
INSTANTIATE_TEST_SUITE_P(Rfc4648, ConverterCases, ::testing::ValuesIn(RfcVectors()), CaseName);

// 51 bytes give 68 characters; 48 give exactly 64; 57 give exactly 76.
INSTANTIATE_TEST_SUITE_P(
    LineBreaks, ConverterCases,
    ::testing::Values(
        Case{"68 at 64", quorvane::ToBase64, 64, Repeat('\0', 51),
             Repeat('A', 64) + "\n" + Repeat('A', 4) + "\n"},
        Case{"64 at 64", quorvane::ToBase64, 64, Repeat('\0', 48), Repeat('A', 64) + "\n"},
        Case{"76 at 76", quorvane::ToBase64, 76, Repeat('\0', 57), Repeat('A', 76) + "\n"},
        Case{"80 at 76", quorvane::ToBase64, 76, Repeat('\0', 58),
             Repeat('A', 76) + "\n" + "AA==\n"},
        Case{"64 unbroken", quorvane::ToBase64, 0, Repeat('\0', 51), Repeat('A', 68)},
        Case{"empty at 64", quorvane::ToBase64, 64, "", "\n"},
        Case{"empty at 76", quorvane::ToBase64, 76, "", "\n"},
        Case{"url never breaks", quorvane::ToBase64URL, 64, Repeat('\0', 51), Repeat('A', 68)},
        Case{"specials", quorvane::ToBase64, 0, "\xfb\xff", "+/8="},
        Case{"url specials", quorvane::ToBase64URL, 0, "\xfb\xff", "-_8"}),
    CaseName);

// Decoders skip whatever is outside their alphabet, without any error.
INSTANTIATE_TEST_SUITE_P(
    DecoderSkips, ConverterCases,
    ::testing::Values(Case{"spaces", quorvane::FromBase64, 0, " Zm9v YmFy ", "foobar"},
                      Case{"line breaks", quorvane::FromBase64, 0, "Zm9v\nYmFy\r\n", "foobar"},
                      Case{"extra padding", quorvane::FromBase64, 0, "Zm9vYg=====", "foob"},
                      Case{"url specials in b64", quorvane::FromBase64, 0, "-_Zm9v", "foo"},
                      Case{"b64 specials in url", quorvane::FromBase64URL, 0, "+/+/Zm9v", "foo"},
                      Case{"url decodes its own", quorvane::FromBase64URL, 0, "-_8", "\xfb\xff"},
                      Case{"trailing bits dropped", quorvane::FromBase64, 0, "Zm9vY", "foo"},
                      Case{"nul bytes kept", quorvane::FromBase64, 0, "AGEA",
                           std::string("\0a\0", 3)}),
    CaseName);

// The sink is reserved to this size: exact for encoders, never too small for decoders.
TEST(ConverterTest, ResultCapacityIsExactForEncodersAndBoundsDecoders)
{
    // Grows by one byte at the end of each round, so that it holds exactly n bytes when round n
    // starts.
    std::string input;
    for (std::size_t n = 0; n < 300; ++n)
    {
        for (int type : {quorvane::ToBase64, quorvane::ToBase64URL})
            for (int lineLength : {0, 64, 76})
            {
                const Converter converter(type, lineLength);
                EXPECT_EQ(converter.ConvertBytes(input).size(), converter.ResultCapacity(n))
                    << "type " << type << " line length " << lineLength << " n " << n;
            }
        // Encoded with line breaks so that the decoders also get characters they skip. Their
        // result is then shorter than the text length alone suggests, which is why only an upper
        // bound is checked below.
        const std::string encoded = Converter(quorvane::ToBase64, 64).ConvertBytes(input);
        for (int type : {quorvane::FromBase64, quorvane::FromBase64URL})
        {
            const Converter decoder(type, 0);
            EXPECT_LE(decoder.ConvertBytes(encoded).size(), decoder.ResultCapacity(encoded.size()));
        }
        // 37 is odd, so n * 37 takes all 256 byte values before it repeats, and the 300 rounds
        // reach each of them.
        input.push_back(static_cast<char>(n * 37));
    }
}

TEST(ConverterTest, ConvertsFilesWithNulBytesAndReportsLibraryErrors)
{
    const ScratchDir dir;
    // The size is given because the literal has NUL bytes inside. Five bytes make two groups, the
    // second one byte short, hence eight characters with a single '='.
    const std::string bytes("f\0o\0\xff", 5);
    const std::string encoded =
        Converter(quorvane::ToBase64, 0).ConvertFile(dir.Write("plain.bin", bytes));
    EXPECT_EQ(encoded, "ZgBvAP8=");
    EXPECT_EQ(Converter(quorvane::FromBase64, 0).ConvertFile(dir.Write("encoded.b64", encoded)),
              bytes);

    // Caught by hand rather than with EXPECT_THROW because the message is checked too: the
    // library's own text, with the path in it, has to reach the caller unchanged.
    try
    {
        Converter(quorvane::ToBase64, 0).ConvertFile("/nonexistent/quorvane.bin");
        ADD_FAILURE() << "no exception for a missing file";
    }
    catch (const CryptoPP::Exception& e)
    {
        EXPECT_EQ(e.GetWhat(),
                  "FileStore: error opening file for reading: /nonexistent/quorvane.bin");
    }
}

// The window reads files a few MiB at a time; any step boundary gives the one-step result,
// also where it splits a Base64 quantum, a line or a line feed.
TEST(SteppedConversionTest, EveryStepSizeGivesTheOneStepResult)
{
    const ScratchDir dir;
    std::string bytes(1000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + 7) % 256);
    // 1000 bytes give 1336 characters, which at 76 to a line take 18 line feeds, so the decoders
    // below read 1354 bytes.
    const std::string encoded = Converter(quorvane::ToBase64, 76).ConvertBytes(bytes);

    const struct
    {
        int type, lineLength;
        // A reference to one of the two strings above, which outlive the table.
        const std::string& input;
    } settings[] = {{quorvane::ToBase64, 0, bytes},     {quorvane::ToBase64, 64, bytes},
                    {quorvane::ToBase64, 76, bytes},    {quorvane::ToBase64URL, 0, bytes},
                    {quorvane::FromBase64, 0, encoded}, {quorvane::FromBase64URL, 0, encoded}};
    for (const auto& s : settings)
    {
        const std::string name = dir.Write("input", s.input);
        const Converter converter(s.type, s.lineLength);
        const std::string whole = converter.ConvertBytes(s.input);
        // Steps of 1 to 5 split quanta; 57 bytes encode to one full line of 76; 76 and 77 are an
        // encoded line without and with its line feed; 999 to 1001 lie around the size of the
        // plain input, and 4096 exceeds both inputs.
        for (std::size_t step : {1, 2, 3, 4, 5, 57, 76, 77, 999, 1000, 1001, 4096})
        {
            quorvane::SteppedConversion stepped(converter, name);
            std::size_t steps = 0;
            // Counts only the steps that return false; the one that finds the end returns true and
            // is left out.
            while (!stepped.Step(step))
                ++steps;
            EXPECT_EQ(stepped.BytesRead(), s.input.size());
            EXPECT_EQ(stepped.TotalBytes(), s.input.size());
            // A step that is filled completely does not yet know that the file has ended. For 1000
            // bytes, steps of 1000 give one false and then a true that reads nothing more (1000 /
            // 1000 = 1), while 1001 finishes at once (1000 / 1001 = 0).
            EXPECT_EQ(steps, s.input.size() / step) << "type " << s.type << ", step " << step;
            // Compared inside EXPECT_TRUE, so a mismatch prints the settings and not the binary
            // data.
            EXPECT_TRUE(stepped.TakeResult() == whole)
                << "type " << s.type << ", line " << s.lineLength << ", step " << step;
        }
    }
}

TEST(DisplayTextTest, LongestLineEndsAtEitherBreak)
{
    // Break characters do not count towards a line: "abcd\r\nab" gives 4, not 5. A final break
    // adds only an empty line, so "abc\n" stays at 3.
    const struct
    {
        std::wstring text;
        std::size_t longest;
    } cases[] = {
        {L"", 0},           {L"abc", 3},
        {L"\n", 0},         {L"ab\nabcd\na", 4},
        {L"abcd\r\nab", 4}, {L"a\rabcde", 5}, // a lone carriage return ends a row in the box too
        {L"abc\n", 3},      {std::wstring(300000, L'Q') + L"\n" + std::wstring(70, L'Q'), 300000}};
    for (const auto& c : cases)
        EXPECT_EQ(quorvane::LongestLine(c.text), c.longest) << c.text.size();
}

TEST(DisplayTextTest, LinesTooLongForTheBoxAreCutIntoRowsAndCopiedWhole)
{
    // With a width of 3, a line of exactly three characters is left alone. "abcdefg" gets line
    // feeds at positions 3 and 7 of the shown text, the second counted with the first already in
    // place.
    const struct
    {
        std::wstring text;
        bool crLfIsOne;
        std::wstring shown;
        // Where the added line feeds stand in the shown text, in ascending order; breaks that were
        // in the text before are not listed.
        std::vector<std::size_t> cuts;
    } cases[] = {{L"abc", false, L"abc", {}},
                 {L"abc\nabc\n", false, L"abc\nabc\n", {}},
                 {L"abcdefg", false, L"abc\ndef\ng", {3, 7}},
                 {L"ab\nabcdefg", false, L"ab\nabc\ndef\ng", {6, 10}},
                 {L"abcdef\nab", false, L"abc\ndef\nab", {3}},
                 // Where the box holds CR LF as one position, the cut that follows is one back.
                 {L"ab\r\nabcd", false, L"ab\r\nabc\nd", {7}},
                 {L"ab\r\nabcd", true, L"ab\r\nabc\nd", {6}},
                 {L"ab\rabcd", true, L"ab\rabc\nd", {6}}};
    for (const auto& c : cases)
    {
        const quorvane::CutText cut = quorvane::CutLongLines(c.text, 3, c.crLfIsOne);
        EXPECT_EQ(cut.shown, c.shown) << c.text.size();
        EXPECT_EQ(cut.cuts, c.cuts) << c.text.size();
    }

    // Any range of the box copies as the same range of the text.
    const std::wstring text = L"abcdefgh\nxy\nABCDEFGHIJ";
    const quorvane::CutText cut = quorvane::CutLongLines(text, 4, false);
    // An ASSERT, because the positions used below hold only for this layout. The added line feeds
    // are at 4, 17 and 22; those at 9 and 12 belong to the text and must survive copying.
    ASSERT_EQ(cut.shown, L"abcd\nefgh\nxy\nABCD\nEFGH\nIJ");
    const std::wstring_view shown = cut.shown;
    // Uncut gets the start of the range as well as its characters, since the cuts are positions in
    // the whole shown text and not in the piece.
    const auto copy = [&](std::size_t from, std::size_t to)
    { return quorvane::Uncut(shown.substr(from, to - from), from, cut.cuts); };
    // The range is "d", an added line feed and "e"; the next one is that line feed alone, so
    // nothing is left of it.
    EXPECT_EQ(copy(3, 6), L"de");
    EXPECT_EQ(copy(4, 5), L"");
    // Cut anywhere, the two halves copy as the whole text.
    for (std::size_t split = 0; split <= shown.size(); ++split)
        EXPECT_EQ(copy(0, split) + copy(split, shown.size()), text) << split;
}

TEST(DisplayTextTest, ABoxIsChangedFromTheFirstCharacterThatDiffers)
{
    const struct
    {
        std::wstring before, after;
        bool crLfIsOne;
        // Both mark where the change starts: from as a position in the box, tail as an index into
        // the new text. They differ once a CR LF counts as one: "eg" differs at index 9, and the
        // two line ends before it make that position 7.
        std::size_t from, tail;
    } cases[] = {{L"YWJj", L"YWJjZA==", false, 4, 4},
                 {L"YWJjZA==", L"YWJjZGU=", false, 5, 5},
                 {L"YWJj", L"", false, 0, 0},
                 {L"", L"YQ==", false, 0, 0},
                 {L"abc", L"xbc", false, 0, 0},
                 // A line end that is one position is replaced whole, and counts once.
                 {L"ab\r\ncd\r\nef", L"ab\r\ncd\r\neg", true, 7, 9},
                 {L"ab\r\ncd", L"ab\rxcd", true, 2, 2},
                 {L"ab\r\ncd", L"ab\rxcd", false, 3, 3}};
    for (const auto& c : cases)
    {
        const quorvane::TextChange change = quorvane::ChangeBetween(c.before, c.after, c.crLfIsOne);
        EXPECT_EQ(change.from, c.from) << c.before.size() << " " << c.after.size();
        EXPECT_EQ(change.tail, c.tail) << c.before.size() << " " << c.after.size();
    }
}

// Characters counted and found in UTF-8, against a count made a byte at a time, at every
// character of texts whose characters of one to four bytes straddle the eight-byte words.
TEST(DisplayTextTest, LongPathsInMessagesBreakAfterAFolder)
{
    // The width of 7 applies to words, not to lines, so a sentence of short words is untouched. In
    // "/abc/defg/hij" the first seven characters are "/abc/de", and the break goes after the last
    // separator among them. A slash that opens the word does not serve as a break: "/abcdefghijk"
    // is cut at the width.
    const struct
    {
        std::wstring text, shown;
    } cases[] = {{L"short words stay as they are", L"short words stay as they are"},
                 {L"Error:\n/abc/defg/hij", L"Error:\n/abc/\ndefg/\nhij"},
                 {L"at C:\\ab\\cdefg.bin now", L"at C:\\ab\\\ncdefg.b\nin now"},
                 // No separator in reach: cut at the width.
                 {L"abcdefghijklmn", L"abcdefg\nhijklmn"},
                 {L"/abcdefghijk", L"/abcdef\nghijk"}};
    for (const auto& c : cases)
        EXPECT_EQ(quorvane::BreakLongWords(c.text, 7), c.shown) << c.text.size();

    // A 300-character path: no line over the width, nothing lost, the name whole on its line.
    std::wstring path = L"/tmp";
    // The current length goes into each folder's name, so no two are alike and a lost or repeated
    // piece would show in the comparison.
    while (path.size() < 300)
        path += L"/folder" + std::to_wstring(path.size());
    path += L"/name.bin";
    const std::wstring shown = quorvane::BreakLongWords(L"Error - File not found:\n" + path, 60);
    std::size_t longest = 0;
    // On the last line find gives npos, which min turns into the text's size; start then moves
    // past the size and the loop ends.
    for (std::size_t start = 0, end = 0; start <= shown.size(); start = end + 1)
    {
        end = std::min(shown.find(L'\n', start), shown.size());
        longest = std::max(longest, end - start);
    }
    const std::wstring heading = L"Error - File not found:\n";
    // Must hold before the heading's length is used to cut it off. The heading goes first because
    // its own line feed is real, while those left in the path were all added.
    ASSERT_TRUE(shown.starts_with(heading));
    std::wstring joined = shown.substr(heading.size());
    std::erase(joined, L'\n');
    EXPECT_LE(longest, 60u);
    EXPECT_EQ(joined, path);
    EXPECT_TRUE(shown.ends_with(L"\nname.bin") || shown.ends_with(L"/name.bin")) << shown.size();
}

} // namespace
