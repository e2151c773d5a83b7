#include "support/FrameFixture.h"
#include "support/ScopedLocale.h"

#include <wx/filefn.h>
#include <wx/textctrl.h>

namespace
{

class SaveFileTest : public FrameFixture
{
protected:
    void Save(const wxString& path)
    {
        wxTEST_DIALOG(Click(m_frame->m_buttonSaveFile), AnswerFileDialog(path));
    }
    void UseFile(const wxString& path)
    {
        Select(m_frame->m_radioSourceFile);
        wxTEST_DIALOG(Click(m_frame->m_buttonBrowse), AnswerFileDialog(path));
    }

    WxScratchDir m_dir;
};

TEST_F(SaveFileTest, StringSourceSavesWhatTheBoxShowsLineFeedsIncluded)
{
    Select(m_frame->m_radioLine64);
    Type(wxString('z', 60));
    m_log->records.clear();
    const wxString out = m_dir.Path("out.b64");
    Save(out);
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
    Save(encoded);
    Select(m_frame->m_radioFromBase64);
    UseFile(encoded);
    const wxString out = m_dir.Path("out.bin");
    Save(out);
    EXPECT_TRUE(ReadBytes(out) == bytes);
    EXPECT_LE(m_frame->m_textOutput->GetValue().size(), 10000u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SaveFileTest, CancelledChooserWritesNothingAndConvertsNothing)
{
    Type("abc");
    m_log->records.clear();
    wxTEST_DIALOG(Click(m_frame->m_buttonSaveFile), AnswerFileDialog(""));
    EXPECT_EQ(StatusTexts(), std::vector<wxString>{""});
}

TEST_F(SaveFileTest, FailedConversionLeavesTheChosenFileAsItWas)
{
    const wxString input = m_dir.Write("vanishing.bin", "data");
    UseFile(input);
    wxRemoveFile(input);
    const wxString existing = m_dir.Write("existing.b64", "keep me");
    m_log->records.clear();
    Save(existing);
    EXPECT_EQ(ReadBytes(existing), "keep me");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Error - File not found:\n" + input);
    EXPECT_EQ(StatusTexts(),
              (std::vector<wxString>{"", "Converting...", "Saving File...", "Done."}));
    EXPECT_FALSE(wxIsBusy());

    const wxString fresh = m_dir.Path("fresh.b64");
    Save(fresh);
    EXPECT_FALSE(wxFileExists(fresh)) << "no empty file that looks like a result";
}

TEST_F(SaveFileTest, EmptyInputFileSavesAnEmptyFile)
{
    UseFile(m_dir.Write("empty.bin", ""));
    const wxString out = m_dir.Write("out.b64", "old");
    Save(out);
    EXPECT_TRUE(wxFileExists(out));
    EXPECT_EQ(ReadBytes(out), "");
    EXPECT_TRUE(Errors().empty());
}

// Non-ASCII names under the user's own locale (UTF-8 in the test run on Linux, the ANSI code
// page on Windows) and under the C locale: the files are found and written either way.
class FileNameLocaleTest : public FrameFixture, public ::testing::WithParamInterface<const char*>
{
protected:
    ScopedLocale m_locale{GetParam()};
    WxScratchDir m_dir;
};

TEST_P(FileNameLocaleTest, NonAsciiInputAndOutputNamesConvertAndSave)
{
    const wxString input = m_dir.Write(wxString::FromUTF8("donn\xc3\xa9"
                                                          "es-\xc3\xa9.bin"),
                                       "foobar");
    const wxString output = m_dir.Path(wxString::FromUTF8("r\xc3\xa9sultat-\xe2\x82\xac.b64"));
    Select(m_frame->m_radioSourceFile);
    wxTEST_DIALOG(Click(m_frame->m_buttonBrowse), AnswerFileDialog(input));
    Click(m_frame->m_buttonConvert);
    EXPECT_EQ(m_frame->m_outputData, "Zm9vYmFy");
    wxTEST_DIALOG(Click(m_frame->m_buttonSaveFile), AnswerFileDialog(output));
    EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors()[0].utf8_string());

    EXPECT_EQ(ReadBytes(output), "Zm9vYmFy");
}

INSTANTIATE_TEST_SUITE_P(Locales, FileNameLocaleTest, ::testing::Values("", "C"));

} // namespace
