#include "core/Converter.h"

#include "core/DisplayText.h"
#include "core/SteppedConversion.h"
#include "support/ScopedLocale.h"
#include "support/ScratchDir.h"

#include <cryptopp/cryptlib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace
{

using quorvane::Converter;
using quorvane::DisplayText;

struct Case
{
    const char* name;
    int type;
    int lineChoice;
    std::string input;
    std::string expected;
};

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
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name + "_" + std::to_string(info.index);
}

TEST_P(ConverterCases, ConvertsBytesAsTheRfcSays)
{
    const Case& c = GetParam();
    const Converter converter(c.type, c.lineChoice);
    EXPECT_EQ(converter.ConvertBytes(c.input), c.expected);
}

// RFC 4648 section 10, in both alphabets and with every line length.
std::vector<Case> RfcVectors()
{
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
        std::string unpadded = encoded.substr(0, encoded.find('='));
        cases.push_back({"b64", quorvane::ToBase64, 0, plain, encoded});
        for (int choice : {0, 1, 2})
            cases.push_back({"url", quorvane::ToBase64URL, choice, plain, unpadded});
        cases.push_back({"from-b64", quorvane::FromBase64, 0, encoded, plain});
        cases.push_back({"from-url", quorvane::FromBase64URL, 0, unpadded, plain});
    }
    return cases;
}
INSTANTIATE_TEST_SUITE_P(Rfc4648, ConverterCases, ::testing::ValuesIn(RfcVectors()), CaseName);

// 51 bytes give 68 characters; 48 give exactly 64; 57 give exactly 76.
INSTANTIATE_TEST_SUITE_P(
    LineBreaks, ConverterCases,
    ::testing::Values(
        Case{"68 at 64", quorvane::ToBase64, 1, Repeat('\0', 51),
             Repeat('A', 64) + "\n" + Repeat('A', 4) + "\n"},
        Case{"64 at 64", quorvane::ToBase64, 1, Repeat('\0', 48), Repeat('A', 64) + "\n"},
        Case{"76 at 76", quorvane::ToBase64, 2, Repeat('\0', 57), Repeat('A', 76) + "\n"},
        Case{"80 at 76", quorvane::ToBase64, 2, Repeat('\0', 58),
             Repeat('A', 76) + "\n" + "AA==\n"},
        Case{"64 unbroken", quorvane::ToBase64, 0, Repeat('\0', 51), Repeat('A', 68)},
        Case{"empty at 64", quorvane::ToBase64, 1, "", "\n"},
        Case{"empty at 76", quorvane::ToBase64, 2, "", "\n"},
        Case{"url never breaks", quorvane::ToBase64URL, 1, Repeat('\0', 51), Repeat('A', 68)},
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

TEST(ConverterTest, LineLengthChoiceMapsTo64And76OrNone)
{
    EXPECT_EQ(Converter::LineLengthFor(0), 0);
    EXPECT_EQ(Converter::LineLengthFor(1), 64);
    EXPECT_EQ(Converter::LineLengthFor(2), 76);
    EXPECT_EQ(Converter::LineLengthFor(3), 0);
    EXPECT_EQ(Converter::LineLengthFor(-1), 0);
}

// The sink is reserved to this size: exact for encoders, never too small for decoders.
TEST(ConverterTest, ResultCapacityIsExactForEncodersAndBoundsDecoders)
{
    std::string input;
    for (std::size_t n = 0; n < 300; ++n)
    {
        for (int type : {quorvane::ToBase64, quorvane::ToBase64URL})
            for (int choice : {0, 1, 2})
            {
                const Converter converter(type, choice);
                EXPECT_EQ(converter.ConvertBytes(input).size(), converter.ResultCapacity(n))
                    << "type " << type << " choice " << choice << " n " << n;
            }
        const std::string encoded = Converter(quorvane::ToBase64, 1).ConvertBytes(input);
        for (int type : {quorvane::FromBase64, quorvane::FromBase64URL})
        {
            const Converter decoder(type, 0);
            EXPECT_LE(decoder.ConvertBytes(encoded).size(), decoder.ResultCapacity(encoded.size()));
        }
        input.push_back(static_cast<char>(n * 37));
    }
}

TEST(ConverterTest, ConvertsFilesWithNulBytesAndReportsLibraryErrors)
{
    const ScratchDir dir;
    const std::string bytes("f\0o\0\xff", 5);
    const std::string encoded =
        Converter(quorvane::ToBase64, 0).ConvertFile(dir.Write("plain.bin", bytes));
    EXPECT_EQ(encoded, "ZgBvAP8=");
    EXPECT_EQ(Converter(quorvane::FromBase64, 0).ConvertFile(dir.Write("encoded.b64", encoded)),
              bytes);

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

TEST(ConverterTest, FilesWithNoEndOrThatChangeGiveNoResult)
{
    const ScratchDir dir;
    const std::string pipe = dir.Path("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Neither is opened: a pipe with no writer would block, a device like this never ends.
    for (const std::string& special : {pipe, std::string("/dev/zero")})
        EXPECT_THROW(Converter(quorvane::ToBase64, 0).ConvertFile(special), quorvane::ReadError)
            << special;

    // A file that grows while it is read, as a log being written does.
    const std::string growing = dir.Write("growing.bin", std::string(32 << 20, 'g'));
    std::atomic<bool> reading{true};
    std::thread writer(
        [&]
        {
            std::ofstream out(growing, std::ios::binary | std::ios::app);
            while (reading)
            {
                out << 'x' << std::flush;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    EXPECT_THROW(Converter(quorvane::ToBase64, 0).ConvertFile(growing), quorvane::ReadError);
    reading = false;
    writer.join();
}

// The window reads files a few MiB at a time; any step boundary gives the one-step result,
// also where it splits a Base64 quantum, a line or a line feed.
TEST(SteppedConversionTest, EveryStepSizeGivesTheOneStepResult)
{
    const ScratchDir dir;
    std::string bytes(1000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + 7) % 256);
    const std::string encoded = Converter(quorvane::ToBase64, 2).ConvertBytes(bytes);

    const struct
    {
        int type, lineChoice;
        const std::string& input;
    } settings[] = {{quorvane::ToBase64, 0, bytes},     {quorvane::ToBase64, 1, bytes},
                    {quorvane::ToBase64, 2, bytes},     {quorvane::ToBase64URL, 0, bytes},
                    {quorvane::FromBase64, 0, encoded}, {quorvane::FromBase64URL, 0, encoded}};
    for (const auto& s : settings)
    {
        const std::string name = dir.Write("input", s.input);
        const Converter converter(s.type, s.lineChoice);
        const std::string whole = converter.ConvertBytes(s.input);
        for (std::size_t step : {1, 2, 3, 4, 5, 57, 76, 77, 999, 1000, 1001, 4096})
        {
            quorvane::SteppedConversion stepped(converter, name);
            std::size_t steps = 0;
            while (!stepped.Step(step))
                ++steps;
            EXPECT_EQ(stepped.BytesRead(), s.input.size());
            EXPECT_EQ(stepped.TotalBytes(), s.input.size());
            EXPECT_EQ(steps, s.input.size() / step) << "type " << s.type << ", step " << step;
            EXPECT_TRUE(stepped.TakeResult() == whole)
                << "type " << s.type << ", line " << s.lineChoice << ", step " << step;
        }
    }
}

// Display text: encoder output byte for byte; decoded bytes through the locale.
TEST(DisplayTextTest, DecodedUtf8ShowsAsItselfAndBadBytesAsQuestionMarks)
{
    const ScopedLocale utf8("C.UTF-8");
    const struct
    {
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"\xc3\xa9", L"\u00e9"}, // é
        {"a\xe2\x82\xac"
         "b",
         L"a\u20acb"},                       // €
        {"\xf0\x9f\x98\x80", L"\U0001F600"}, // four bytes
        {"\xff", L"?"},                      // never valid
        {"\xc3"
         "A",
         L"?A"},                                         // broken sequence
        {"\xe2\x82", L"??"},                             // cut short: each byte
        {std::string("a\0\xc3\xa9\0b", 6), L"a\u00e9b"}, // NUL dropped
        // What glibc's mbrtowc takes but UTF-8 forbids: each byte alone is '?'.
        {"A\xf4\x90\x80\x80"
         "B",
         L"A????B"},                                                          // above U+10FFFF
        {"\xc3\xa9\xf8\x88\x80\x80\x80\xe2\x82\xac", L"\u00e9?????\u20ac"},   // 5 bytes
        {"\xfc\x84\x80\x80\x80\x80\xf0\x9f\x98\x80", L"??????\U0001F600"},    // 6 bytes
        {"\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\xaf\xc3\xa9", L"?????????\u00e9"}, // overlong
        {"\xe2\x82\xac\xed\xa0\x80\xed\xbf\xbf\xed\x9f\xbf",
         L"\u20ac??????\uD7FF"}, // surrogates, and the last one below them
        {"\xf4\x8f\xbf\xbf\xf0\x9f\x98", L"\U0010FFFF???"}, // highest, then cut at the end
        {"\x80\xc3\xa9\xbf"
         "a",
         L"?\u00e9?a"}, // lone continuation bytes
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayText(c.bytes, false), c.text);
}

TEST(DisplayTextTest, SingleByteLocaleShowsEachHighByteOnItsOwn)
{
    // The C locale has no character for a byte of 0x80 or above.
    const ScopedLocale c("C");
    EXPECT_EQ(DisplayText("a\xe9z", false), L"a?z");
}

TEST(DisplayTextTest, LimitCountsBytesAndEncodedTextIsShownByteForByte)
{
    const ScopedLocale utf8("C.UTF-8");
    EXPECT_EQ(DisplayText("ab\xc3\xa9", false, 3), L"ab?"); // the cut splits é
    const std::string encoded = Repeat('Q', 9999) + "\nRR";
    EXPECT_EQ(DisplayText(encoded, true, quorvane::kFileDisplayLimit),
              std::wstring(9999, L'Q') + L"\n");
    EXPECT_EQ(DisplayText(encoded, true).size(), encoded.size());
}

} // namespace
