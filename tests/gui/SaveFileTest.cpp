#include "core/convert/Converter.h"
#include "support/FrameFixture.h"
#include "support/ScopedLocale.h"

#include <wx/filefn.h>
#include <wx/textctrl.h>

namespace
{

class SaveFileTest : public FrameFixture
{
protected:
    void UseFile(const wxString& path)
    {
        Select(m_frame->m_radioSourceFile);
        ChooseInputFile(path);
    }

    WxScratchDir m_dir;
};

TEST_F(SaveFileTest, StringSourceSavesWhatTheBoxShowsLineFeedsIncluded)
{
    Select(m_frame->m_radioLine64);
    Type(wxString('z', 60));
    m_log->records.clear();
    const wxString out = m_dir.Path("out.b64");
    SaveAs(out);
    EXPECT_EQ(ReadBytes(out), m_frame->m_outputData);
    EXPECT_EQ(ReadBytes(out).find('\n'), 64u);
    EXPECT_EQ(StatusTexts(),
              (std::vector<wxString>{"", "Converting...", "Saving File...", "Done."}));
    EXPECT_EQ(m_frame->m_lastFolder, m_dir.Path());
}

TEST_F(SaveFileTest, FileSourceSavesEveryDecodedByteBeyondTheDisplayLimit)
{
    std::string bytes(30000, '\0');
    for (size_t i = 0; i < bytes.size(); i += 7)
        bytes[i] = static_cast<char>(i);
    // Encode it through the window first, then decode that file back and save it.
    UseFile(m_dir.Write("in.bin", bytes));
    const wxString encoded = m_dir.Path("in.b64");
    SaveAs(encoded);
    Select(m_frame->m_radioFromBase64);
    UseFile(encoded);
    const wxString out = m_dir.Path("out.bin");
    SaveAs(out);
    EXPECT_TRUE(ReadBytes(out) == bytes);
    EXPECT_LE(m_frame->m_textOutput->GetValue().size(), 10000u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SaveFileTest, CancelledChooserWritesNothingAndConvertsNothing)
{
    Type("abc");
    m_log->records.clear();
    SaveAs("");
    EXPECT_EQ(StatusTexts(), std::vector<wxString>{""});
}

TEST_F(SaveFileTest, FailedConversionLeavesTheChosenFileAsItWas)
{
    const wxString input = m_dir.Write("vanishing.bin", "data");
    UseFile(input);
    wxRemoveFile(input);
    const wxString existing = m_dir.Write("existing.b64", "keep me");
    m_log->records.clear();
    SaveAs(existing);
    EXPECT_EQ(ReadBytes(existing), "keep me");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Error - File not found:\n" + input);
    EXPECT_EQ(StatusTexts(),
              (std::vector<wxString>{"", "Converting...", "Saving File...", "Done."}));
    EXPECT_FALSE(wxIsBusy());

    const wxString fresh = m_dir.Path("fresh.b64");
    SaveAs(fresh);
    EXPECT_FALSE(wxFileExists(fresh)) << "no empty file that looks like a result";
}

TEST_F(SaveFileTest, TypedTextThatNoLongerConvertsLeavesTheChosenFileAsItWas)
{
    // Save File converts again: text the locale of that moment cannot represent has no
    // result, and the existing file keeps its bytes rather than becoming empty. The euro sign
    // is in the user's locale here (UTF-8, or Windows-1252), not in the C locale.
    const wxString text = wxString::FromUTF8("caf\xe2\x82\xac");
    Type(text);
    ASSERT_FALSE(m_frame->m_outputData.empty());
    const wxString existing = m_dir.Write("existing.b64", "keep me");
    const ScopedLocale c("C");
    if (text.mb_str(wxConvLibc).length() != 0)
        GTEST_SKIP() << "the C locale spells the euro sign here (on Windows the ANSI code page "
                        "decides, and it cannot change while the program runs)";
    m_log->records.clear();
    SaveAs(existing);
    EXPECT_EQ(ReadBytes(existing), "keep me");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Errors()[0].StartsWith("Error - The source text has characters"));
}

TEST_F(SaveFileTest, AFileSavedOverItselfIsSavedAndShown)
{
    // The input is read to its end before the new content takes its name: no error, and the
    // box shows the start of what was saved.
    const wxString path = m_dir.Write("data.bin", std::string(20000, 'z'));
    UseFile(path);
    m_log->records.clear();
    SaveAs(path);
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
    const std::string saved = ReadBytes(path);
    const quorvane::Converter converter(m_frame->m_conversionType, m_frame->LineLength());
    EXPECT_TRUE(saved == converter.ConvertBytes(std::string(20000, 'z')));
    EXPECT_TRUE(m_frame->m_outputData == saved.substr(0, 10000)) << "no preview";
    EXPECT_TRUE(m_frame->m_textOutput->GetValue() == wxString(saved.substr(0, 10000)));
    EXPECT_EQ(StatusTexts(),
              (std::vector<wxString>{"", "Converting...", "Saving File...", "Done."}));
}

TEST_F(SaveFileTest, EmptyInputFileSavesAnEmptyFile)
{
    UseFile(m_dir.Write("empty.bin", ""));
    const wxString out = m_dir.Write("out.b64", "old");
    SaveAs(out);
    EXPECT_TRUE(wxFileExists(out));
    EXPECT_EQ(ReadBytes(out), "");
    EXPECT_TRUE(Errors().empty());
}

// Names from several scripts under the user's own locale (UTF-8 in the test run on Linux, the
// ANSI code page on Windows, which can spell one of these scripts at most) and under the C
// locale: the files are found and written either way.
class FileNameLocaleTest : public FrameFixture, public ::testing::WithParamInterface<const char*>
{
protected:
    ScopedLocale m_locale{GetParam()};
    WxScratchDir m_dir;
};

TEST_P(FileNameLocaleTest, NamesFromAnyScriptConvertAndSave)
{
    const char* const names[] = {
        "donn\xc3\xa9"
        "es-\xc3\xa9",                                      // données-é
        "\xce\xa9mega",                                     // Ωmega
        "\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf",             // データ
        "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", // Привет
    };
    Select(m_frame->m_radioSourceFile);
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        const wxString stem = wxString::FromUTF8(name);
        const wxString input = m_dir.Write(stem + ".bin", "foobar");
        const wxString output = m_dir.Path(stem + wxString::FromUTF8("-\xe2\x82\xac.b64"));
        ChooseInputFile(input);
        Click(m_frame->m_buttonConvert);
        EXPECT_EQ(m_frame->m_outputData, "Zm9vYmFy");
        SaveAs(output);
        EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors()[0].utf8_string());
        EXPECT_EQ(ReadBytes(output), "Zm9vYmFy");
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, FileNameLocaleTest, ::testing::Values("", "C"));

} // namespace
