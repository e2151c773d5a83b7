/*
 * Tests when a change in the source box is converted and what happens to focus, caret and
 * selection meanwhile. Text set directly is converted once Idle() lets waiting work run; the tests
 * that need real key presses use wxUIActionSimulator and skip where NoSimulatedKeys() gives a
 * reason.
 */
#include "support/FrameFixture.h"

#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace
{

class TypingTest : public FrameFixture
{
protected:
    // Counts the "Converting..." entries among the status texts, so a conversion shows here only
    // through that message.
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
    // Setting the text only marks work to be done at idle time, so four changes lead to one
    // conversion, of "abcd": "abc" gives YWJj and the single "d" gives ZA==.
    EXPECT_EQ(Conversions(), 0);
    Idle();
    EXPECT_EQ(Conversions(), 1);
    EXPECT_EQ(m_frame->m_outputData, "YWJjZA==");
    EXPECT_EQ(m_frame->m_textOutput->GetValue(), "YWJjZA==");
    EXPECT_EQ(StatusTexts().back(), "");
}

TEST_F(TypingTest, TypingInTheMiddleKeepsTheCaretWhereTheUserPutIt)
{
    if (NoSimulatedKeys())
        GTEST_SKIP() << NoSimulatedKeys();
    Type("abcdef");
    m_frame->m_textSource->SetFocus();
    // The caret stands between "c" and "d". The typed "x" makes "abcxdef" and moves the caret from
    // 3 to 4.
    m_frame->m_textSource->SetSelection(3, 3);
    ASSERT_TRUE(PumpUntil([this] { return m_frame->m_textSource->HasFocus(); }));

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

TEST_F(TypingTest, TheProgramStartsWithTheFocusInTheSourceBox)
{
    StartProgram();
    ASSERT_TRUE(PumpUntil([this] { return m_frame->m_textSource->HasFocus(); }));
    // The focus check above needs no keys, so it comes before the skip.
    if (NoSimulatedKeys())
        GTEST_SKIP() << NoSimulatedKeys();
    // The first keys a user types, with nothing clicked first.
    wxUIActionSimulator().Text("hi");
    EXPECT_TRUE(PumpUntil([this] { return m_frame->m_outputData == "aGk="; }))
        << m_frame->m_textSource->GetValue();
}

} // namespace
