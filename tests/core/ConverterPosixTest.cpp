// The core on POSIX systems: files that never end, and display text in the C library's
// locales.
#include "core/convert/Converter.h"
#include "core/convert/SourceFile.h"
#include "core/convert/SteppedConversion.h"
#include "core/display/DisplayText.h"
#include "support/ScopedLocale.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <sys/time.h>

namespace
{

using quorvane::Converter;
using quorvane::DisplayText;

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

    // Rewritten between two steps, size kept: only its time tells.
    const std::string rewritten = dir.Write("rewritten.bin", std::string(1 << 20, 'a'));
    const Converter converter(quorvane::ToBase64, 0);
    quorvane::SteppedConversion conversion(converter, rewritten);
    ASSERT_FALSE(conversion.Step(64 << 10));
    std::ofstream(rewritten, std::ios::binary | std::ios::in) << "changed";
    const timeval later[2] = {{2000000000, 0}, {2000000000, 0}};
    ASSERT_EQ(utimes(rewritten.c_str(), later), 0);
    while (!conversion.Step(64 << 10))
    {
    }
    try
    {
        conversion.TakeResult();
        ADD_FAILURE() << "a result from two versions of the file";
    }
    catch (const quorvane::ReadError& e)
    {
        EXPECT_EQ(std::string(e.what()),
                  "The file changed while it was being read, so no result was kept");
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
    const std::string encoded = std::string(9999, 'Q') + "\nRR";
    EXPECT_EQ(DisplayText(encoded, true, quorvane::kFileDisplayLimit),
              std::wstring(9999, L'Q') + L"\n");
    EXPECT_EQ(DisplayText(encoded, true).size(), encoded.size());
}

} // namespace
