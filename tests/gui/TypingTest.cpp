#include "../support/FrameFixture.h"

#include <wx/button.h>
#include <wx/ffile.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <clocale>
#include <thread>

namespace
{

class TypingTest : public FrameFixture
{
protected:
    int Conversions() const
    {
        int count = 0;
        for (const wxString& text : StatusTexts())
            count += text == "Converting...";
        return count;
    }
};

TEST_F(TypingTest, ABurstOfChangesIsConvertedOnceWithTheFinalText)
{
    // Changes that arrive before the window goes idle, as keystrokes queued behind a slow
    // conversion do.
    for (const char* text : {"a", "ab", "abc", "abcd"})
        m_frame->m_textSource->SetValue(text);
    EXPECT_EQ(Conversions(), 0);
    Idle();
    EXPECT_EQ(Conversions(), 1);
    EXPECT_EQ(m_frame->m_outputData, "YWJjZA==");
    EXPECT_EQ(m_frame->m_textOutput->GetValue(), "YWJjZA==");
    EXPECT_EQ(StatusTexts().back(), "");
}

TEST_F(TypingTest, TypingInTheMiddleKeepsTheCaretWhereTheUserPutIt)
{
    Type("abcdef");
    m_frame->m_textSource->SetFocus();
    m_frame->m_textSource->SetSelection(3, 3);
    PumpUntil([this] { return m_frame->m_textSource->HasFocus(); });

    wxUIActionSimulator keyboard;
    keyboard.Char('x');
    ASSERT_TRUE(PumpUntil([this] { return m_frame->m_outputData == "YWJjeGRlZg=="; }))
        << m_frame->m_textSource->GetValue();
    Idle();
    EXPECT_EQ(m_frame->m_textSource->GetValue(), "abcxdef");
    EXPECT_EQ(m_frame->m_textSource->GetInsertionPoint(), 4);

    // A selection survives a conversion triggered elsewhere, too.
    m_frame->m_textSource->SetSelection(1, 3);
    Select(m_frame->m_radioToBase64URL);
    long from = 0, to = 0;
    m_frame->m_textSource->GetSelection(&from, &to);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 3);
}

// Non-ASCII names under a UTF-8 locale and under the C locale: the library gets the names'
// file-system bytes either way.
class FileNameLocaleTest : public FrameFixture, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override { ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr); }
    void TearDown() override { std::setlocale(LC_ALL, ""); }
    ScratchDir m_dir;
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

INSTANTIATE_TEST_SUITE_P(Locales, FileNameLocaleTest, ::testing::Values("C.UTF-8", "C"));

} // namespace
