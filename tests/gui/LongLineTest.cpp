#include "mainframe/LongLineValidator.h"
#include "support/FrameFixture.h"
#include "toolkit/TextBoxRows.h"

#include <wx/clipbrd.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>

namespace
{

class LongLineTest : public FrameFixture
{
protected:
    // Types a source whose Base64 (line length None) is one line of `length` characters.
    void ShowOneLine(std::size_t length)
    {
        Select(m_frame->m_radioLineNone);
        // Lines in the source, which the source box lays out quickly; the result is one line.
        wxString source;
        for (std::size_t i = 0; i < length / 4 * 3; ++i)
            source += i % 64 == 63 ? '\n' : 'a';
        Type(source);
        ASSERT_EQ(m_frame->m_outputText.length(), length);
    }

    // Ctrl+C in the output box, as the user presses it.
    wxString CopiedFromTheBox()
    {
        if (wxTheClipboard->Open())
        {
            wxTheClipboard->Clear();
            wxTheClipboard->Close();
        }
        m_frame->m_textOutput->SetFocus();
        if (NoSimulatedKeys())
            m_frame->m_textOutput->Copy();
        else
            wxUIActionSimulator().Char('c', wxMOD_CONTROL);
        wxTextDataObject data;
        (void)PumpUntil(
            [&]
            {
                if (!wxTheClipboard->Open())
                    return false;
                const bool got = wxTheClipboard->GetData(data);
                wxTheClipboard->Close();
                return got && !data.GetText().empty();
            });
        return data.GetText();
    }

    const LongLineValidator& Shown() const
    {
        return *static_cast<const LongLineValidator*>(m_frame->m_textOutput->GetValidator());
    }

    wxPoint At(long position) const { return m_frame->m_textOutput->PositionToCoords(position); }

    // Scrolled to, the character lies inside the box, after the one before it in reading
    // order.
    ::testing::AssertionResult ShownWhereItBelongs(long position)
    {
        wxTextCtrl* box = m_frame->m_textOutput;
        // Windows' box scrolls sideways only to the caret.
        box->SetInsertionPoint(position);
        box->ShowPosition(position);
        return ShownInReadingOrder([this](long at) { return At(at); }, box->GetClientSize(),
                                   position);
    }
};

TEST_F(LongLineTest, EveryCharacterOfAMegabyteLineShowsWhereItBelongs)
{
    // GTK draws a row this long with its glyphs over each other.
    const long length = 1000000;
    ShowOneLine(length);
    EXPECT_TRUE(Shown().Cut());
    const long last = m_frame->m_textOutput->GetLastPosition();
    for (long position : {1L, last / 4, last / 2, last - 2000, last - 1})
        EXPECT_TRUE(ShownWhereItBelongs(position));

    // The result and what is copied from the box keep the line whole.
    EXPECT_EQ(m_frame->m_outputText.find('\n'), wxString::npos);
    const long row = static_cast<long>(Shown().LongestRow());
    m_frame->m_textOutput->SetSelection(row - 5, row + 6); // across the first cut
    EXPECT_EQ(CopiedFromTheBox(), m_frame->m_outputText.Mid(row - 5, 10));
    m_frame->m_textOutput->SelectAll();
    const wxString all = CopiedFromTheBox();
    EXPECT_EQ(all.length(), m_frame->m_outputText.length());
    EXPECT_TRUE(all == m_frame->m_outputText); // not printed: a megabyte
}

TEST_F(LongLineTest, LinesTheToolkitCanDrawStayOnOneRowScrolledSideways)
{
    // The row's limit goes by the characters shown: Base64's, the same at every length.
    ShowOneLine(4000);
    const std::size_t longestRow = Shown().LongestRow();
    // The Base64 of a 100 KB paste is a row the toolkit can draw.
    ASSERT_GT(longestRow, 133000u);
    // After a cut result too, a drawable one goes back on one row.
    for (std::size_t length :
         {std::size_t{4000}, std::size_t{133000}, longestRow / 4 * 4 + 8, std::size_t{4000}})
    {
        ShowOneLine(length);
        EXPECT_EQ(Shown().Cut(), length > longestRow) << length;
        if (length > longestRow)
            continue;
        // The box's text, what a screen reader reads and a drag carries, is the result.
        EXPECT_TRUE(m_frame->m_textOutput->GetValue() == m_frame->m_outputText) << length;
        const long last = static_cast<long>(length) - 1;
        EXPECT_TRUE(ShownWhereItBelongs(last)) << length;
        EXPECT_EQ(At(last).y, At(0).y) << length;
        EXPECT_LT(At(0).x, 0) << length; // the start is scrolled out of view to the left
    }
}

TEST_F(LongLineTest, TypingAtTheEndRewritesOnlyTheEndOfTheOutput)
{
    // A result cut into rows, and one that is not.
    for (const std::size_t length : {std::size_t{400000}, std::size_t{4000}})
    {
        ShowOneLine(length);
        // What the user looks at in the output box stays as it was: a rewrite of the whole
        // text would lose the selection (and lay out every row again).
        m_frame->m_textOutput->SetSelection(2, 6);
        Type(m_frame->m_sourceText + "b");
        long from = 0, to = 0;
        m_frame->m_textOutput->GetSelection(&from, &to);
        EXPECT_EQ(from, 2) << length;
        EXPECT_EQ(to, 6) << length;
        // And the box shows the new result, as a fresh box would.
        const wxString shown = m_frame->m_textOutput->GetValue();
        m_frame->m_textOutput->ChangeValue("");
        m_frame->TransferDataToWindow();
        EXPECT_TRUE(m_frame->m_textOutput->GetValue() == shown) << length;
    }
}

TEST_F(LongLineTest, TheBoxCountsALineBreakAsTheCutsExpect)
{
    // The cuts map the box's positions to the result's: a line break of CR LF is one position
    // in Windows' box and two in GTK's.
    m_frame->m_textOutput->ChangeValue("ab\r\ncd\r\nef");
    EXPECT_EQ(m_frame->m_textOutput->GetLastPosition(), TextBoxRows::kCrLfIsOnePosition ? 8 : 10);
}

} // namespace
