#include "core/convert/Converter.h"
#include "core/system/LocaleEncoding.h"
#include "support/FrameFixture.h"
#include "support/NamedPipe.h"
#include "support/ScopedLocale.h"

#include <wx/textctrl.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

class DoConvertTest : public FrameFixture
{
protected:
    void ExpectEmptyResults()
    {
        EXPECT_TRUE(m_frame->m_outputData.empty());
        EXPECT_TRUE(m_frame->m_outputText.empty());
        EXPECT_TRUE(m_frame->m_textOutput->IsEmpty());
        EXPECT_FALSE(wxIsBusy());
    }

    WxScratchDir m_dir;
};

TEST_F(DoConvertTest, FileSourceKeepsAndShowsTheFirst10000)
{
    // 9000 bytes encode to 12000 characters; the whole file is converted, the box's share kept.
    std::string bytes(9000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i % 251);
    const std::string encoded = quorvane::Converter(quorvane::ToBase64, 0).ConvertBytes(bytes);
    ConvertFile(m_dir.Write("data.bin", bytes));

    EXPECT_TRUE(m_frame->m_outputData == encoded.substr(0, 10000));
    EXPECT_EQ(m_frame->m_textOutput->GetValue(), wxString(encoded.substr(0, 10000)));
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(wxIsBusy());

    // Decoding it back gives the NUL bytes in the data and drops them from the box.
    ConvertFile(m_dir.Write("data.b64", encoded), 2);
    EXPECT_TRUE(m_frame->m_outputData == bytes);
    EXPECT_EQ(m_frame->m_outputText.Find(wxUniChar(0)), wxNOT_FOUND);
}

TEST_F(DoConvertTest, AFileFarLargerThanThePreviewIsReadOnlyAsFarAsItShows)
{
    // Two gibibytes of zeros on no disk: CONVERT shows its first 10000 characters and reads a
    // few pieces of it, not all of it (as the kernel counts this process's reads).
    std::ifstream io("/proc/self/io");
    if (!io)
        GTEST_SKIP() << "no count of this process's reads here";
    const auto read = []
    {
        std::ifstream counts("/proc/self/io");
        std::string field;
        unsigned long long value = 0;
        while (counts >> field >> value)
            if (field == "rchar:")
                return value;
        return 0ull;
    };
    const wxString path = m_dir.Write("huge.bin", "");
    std::filesystem::resize_file(std::string(path.utf8_str()), 2ull << 30);
    const unsigned long long before = read();
    ConvertFile(path);
    EXPECT_LT(read() - before, 16ull << 20);
    EXPECT_TRUE(m_frame->m_outputData == std::string(10000, 'A'));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DoConvertTest, StringSourceShowsItsWholeResult)
{
    m_frame->m_textSource->ChangeValue(wxString('x', 20000));
    m_frame->DoConvert();
    EXPECT_EQ(m_frame->m_outputData.size(), 26668u);
    EXPECT_EQ(m_frame->m_textOutput->GetValue().size(), 26668u);

    // An empty text converts nothing, whatever was there before.
    m_frame->m_textSource->ChangeValue("");
    m_frame->DoConvert();
    ExpectEmptyResults();
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DoConvertTest, TextIsConvertedInTheUsersLocale)
{
    // é is C3 A9 in UTF-8 and E9 in the 8-bit code pages of Western Europe (Windows-1252).
    const wxString e = wxString::FromUTF8("\xc3\xa9");
    const wxString encoded = quorvane::LocaleIsUtf8() ? "w6k=" : "6Q==";
    m_frame->m_textSource->ChangeValue(e);
    m_frame->DoConvert();
    EXPECT_EQ(m_frame->m_outputText, encoded);

    m_frame->m_conversionType = quorvane::FromBase64;
    m_frame->m_textSource->ChangeValue(encoded);
    m_frame->DoConvert();
    EXPECT_EQ(m_frame->m_textOutput->GetValue(), e);
}

TEST_F(DoConvertTest, NonAsciiFileNamesConvert)
{
    ConvertFile(m_dir.Write(wxString::FromUTF8("donn\xc3\xa9"
                                               "es-\xc3\xa9.bin"),
                            "foobar"));
    EXPECT_EQ(m_frame->m_outputData, "Zm9vYmFy");
    EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors()[0].utf8_string());
}

TEST_F(DoConvertTest, MissingFileIsReportedInTheProgramsWords)
{
    // A name outside the ANSI code page comes back whole, not as question marks.
    const wxString missing = m_dir.Path(wxString::FromUTF8("\xce\xa9-missing.bin"));
    ConvertFile(missing);
    ExpectEmptyResults();
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Error - File not found:\n" + missing);
}

TEST_F(DoConvertTest, PipesAndDevicesAreRefusedWithTheirOwnMessage)
{
    if (NamedPipe::Missing())
        GTEST_SKIP() << NamedPipe::Missing();
    const wxString pipe = m_dir.Path("pipe");
    const NamedPipe made(pipe);
    for (const wxString& special : {pipe, wxString("/dev/zero")})
    {
        m_log->records.clear();
        ConvertFile(special);
        ExpectEmptyResults();
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_EQ(Errors()[0], "Error - Not a regular file (a pipe, device or socket may never "
                               "end), so it cannot be converted:\n" +
                                   special);
    }
}

TEST_F(DoConvertTest, DiscardedResultsGiveTheirMemoryBack)
{
    const std::size_t small = std::string().capacity();
    const wxString big = m_dir.Write("big.bin", std::string(3 << 20, 'b'));
    ConvertFile(big);
    ASSERT_EQ(m_frame->m_outputData.size(), 10000u);

    // A failed conversion holds nothing, old result included.
    ConvertFile(m_dir.Path("missing.bin"));
    EXPECT_EQ(m_frame->m_outputData.capacity(), small);

    // Nor does a result emptied by a change of setting.
    ConvertFile(big);
    Select(m_frame->m_radioToBase64URL);
    EXPECT_TRUE(m_frame->m_outputData.empty());
    EXPECT_EQ(m_frame->m_outputData.capacity(), small);
}

TEST_F(DoConvertTest, LibraryErrorIsReportedWithTheLibrarysText)
{
    // A regular, readable file whose reading fails inside the library.
    ConvertFile("/proc/self/mem");
    ExpectEmptyResults();
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Error: FileStore: error reading file");
}

TEST_F(DoConvertTest, TextTheLocaleCannotRepresentIsReportedOnce)
{
    // Japanese: more than C's ASCII or any 8-bit code page has.
    const ScopedLocale c("C");
    const wxString foreign = wxString::FromUTF8("caf\xe6\x97\xa5");
    for (const wxString& text : {foreign, foreign + "s"})
    {
        m_frame->m_textSource->ChangeValue(text);
        m_frame->DoConvert();
        ExpectEmptyResults();
    }
    EXPECT_EQ(Errors().size(), 1u) << "one box, not one a keystroke";

    m_frame->m_textSource->ChangeValue("cafe");
    m_frame->DoConvert();
    EXPECT_EQ(m_frame->m_outputText, "Y2FmZQ==");
    m_frame->m_textSource->ChangeValue(foreign);
    m_frame->DoConvert();
    ASSERT_EQ(Errors().size(), 2u) << "told again after the text was fine in between";
    EXPECT_TRUE(Errors()[1].StartsWith("Error - The source text has characters"));
}

} // namespace
