/*
 * Drives the window's source box by its own calls, by simulated keys and by the clipboard, and
 * checks the text it keeps, where that text is drawn and what the window makes of it. Generated
 * long lines are typed or pasted in, then compared with the window's copy of the source, and the
 * places of their last characters are checked. Where keys cannot be simulated, the long-line test
 * moves the caret by calls instead, while the key test is skipped.
 */
#include "support/FrameFixture.h"

#include <wx/clipbrd.h>
#include <wx/uiaction.h>

#include <random>
#include <string>

namespace
{

class SourceBoxTest : public FrameFixture
{
protected:
    SourceBox& Box() const { return *m_frame->m_textSource; }
    wxPoint At(long position) const { return Box().PositionToCoords(position); }

    // The box's end in view, as Ctrl+End puts it there.
    void GoToEnd()
    {
        Box().SetFocus();
        if (NoSimulatedKeys())
        {
            Box().SetInsertionPointEnd();
            Box().ShowPosition(Box().GetLastPosition());
        }
        else
        {
            // A key goes to the window with the focus, so the focus must have arrived first. A
            // failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_TRUE(PumpUntil([this] { return Box().HasFocus(); }));
            wxUIActionSimulator().Char(WXK_END, wxMOD_CONTROL);
        }
        ASSERT_TRUE(
            PumpUntil([this] { return Box().GetInsertionPoint() == Box().GetLastPosition(); }));
    }

    ::testing::AssertionResult ShownInOrder(long position)
    {
        return ShownInReadingOrder([this](long at) { return At(at); }, Box().GetClientSize(),
                                   position);
    }
};

// One pasted line of Base64URL, as a user decodes it.
wxString OneLine(std::size_t length)
{
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    // The fixed seed gives the same line on every run.
    std::mt19937 random(7);
    std::string line(length, 'A');
    for (char& c : line)
        c = alphabet[random() % 64];
    return wxString::FromAscii(line.data(), line.size());
}

TEST_F(SourceBoxTest, LongOneLineSourcesShowTheirEndWrappedAndUnchanged)
{
    Select(m_frame->m_radioFromBase64URL);
    for (const std::size_t length : LongSourceLines())
    {
        const wxString line = OneLine(length);
        Type(line);
        GoToEnd();
        // The last position is the one after the last character: in a line of 100 characters it is
        // 100, and the character is at 99.
        const long last = Box().GetLastPosition() - 1;
        EXPECT_EQ(last + 1, static_cast<long>(length));
        EXPECT_TRUE(ShownInOrder(last)) << length;
        EXPECT_TRUE(ShownInOrder(last - 1)) << length;
        // Wrapped: the end is on a row of its own below the start's, within the box's width.
        EXPECT_GT(At(last).y, At(0).y) << length;
        // The box's text is the user's: nothing added at the wraps.
        EXPECT_TRUE(Box().GetValue() == line) << length;
        EXPECT_EQ(m_frame->m_sourceText.length(), length);
    }
}

TEST_F(SourceBoxTest, APastedLongLineShowsWhereItEnds)
{
    const wxString line = OneLine(20000);
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes over the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(line));
    wxTheClipboard->Close();
    Box().SetFocus();
    Box().Paste();
    ASSERT_TRUE(PumpUntil([&] { return m_frame->m_sourceText == line; }));
    // Where the user goes on typing.
    EXPECT_TRUE(ShownInOrder(static_cast<long>(line.length()) - 1));
}

TEST_F(SourceBoxTest, PositionsCountCharactersAndChangesSendOneEventEach)
{
    int events = 0;
    m_frame->Bind(wxEVT_TEXT,
                  [&](wxCommandEvent& event)
                  {
                      // Text events rise from the window's controls to the frame, so only the
                      // box's own are counted. Skip() lets the window's other handlers still see
                      // them.
                      events += event.GetEventObject() == &Box();
                      event.Skip();
                  });
    Box().ChangeValue(wxString::FromUTF8("h\xC3\xA9llo w\xC3\xB6rld"));
    EXPECT_EQ(events, 0);
    EXPECT_EQ(Box().GetLastPosition(), 11);
    Box().SetSelection(1, 4);
    long from = 0, to = 0;
    Box().GetSelection(&from, &to);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 4);
    EXPECT_EQ(Box().GetStringSelection(), wxString::FromUTF8("\xC3\xA9ll"));
    EXPECT_EQ(Box().GetRange(7, 9), wxString::FromUTF8("\xC3\xB6r"));

    // The caret goes where it is put, with nothing selected: typing then inserts there.
    Box().SetInsertionPoint(8);
    EXPECT_EQ(Box().GetInsertionPoint(), 8);
    Box().WriteText("X");
    EXPECT_EQ(Box().GetValue(), wxString::FromUTF8("h\xC3\xA9llo w\xC3\xB6Xrld"));
    EXPECT_GE(events, 1);
    Box().Replace(0, 2, "H");
    EXPECT_EQ(Box().GetValue(), wxString::FromUTF8("Hllo w\xC3\xB6Xrld"));
    // Positions follow the text as it now stands: with "hé" replaced by "H" it is "Hllo wöXrld",
    // where 5 to 7 is "wö".
    Box().Remove(5, 7);
    EXPECT_EQ(Box().GetValue(), "Hllo Xrld");

    // Counting starts again so that SetValue is judged alone: it must send exactly one event,
    // where ChangeValue above sent none.
    events = 0;
    Box().SetValue("abc");
    EXPECT_EQ(events, 1);
    Idle();
    EXPECT_EQ(m_frame->m_outputData, "YWJj");
}

TEST_F(SourceBoxTest, NoKeyChangesTheTextButByTypingIt)
{
    if (NoSimulatedKeys())
        GTEST_SKIP() << NoSimulatedKeys();
    Type("one\ntwo");
    Box().SetFocus();
    // With the caret inside the first of two lines, a command that copied, cut or swapped lines
    // would have something to act on and would show in the text.
    Box().SetInsertionPoint(1);
    ASSERT_TRUE(PumpUntil([this] { return Box().HasFocus(); }));
    // An editor's line commands: duplicate, cut, delete or swap lines, change case.
    wxUIActionSimulator keys;
    for (const auto& [key, modifiers] : {std::pair<char, int>{'d', wxMOD_CONTROL},
                                         {'l', wxMOD_CONTROL},
                                         {'l', wxMOD_CONTROL | wxMOD_SHIFT},
                                         {'t', wxMOD_CONTROL},
                                         {'t', wxMOD_CONTROL | wxMOD_SHIFT},
                                         {'u', wxMOD_CONTROL},
                                         {'u', wxMOD_CONTROL | wxMOD_SHIFT}})
    {
        keys.Char(key, modifiers);
        Idle();
        EXPECT_EQ(Box().GetValue(), "one\ntwo") << char(key) << " with " << modifiers;
    }
    // Tab moves on to the next control.
    keys.Char(WXK_TAB);
    // If the box took Tab as typing, the focus would stay and this wait would fail.
    ASSERT_TRUE(PumpUntil([this] { return !Box().HasFocus(); }));
    EXPECT_EQ(Box().GetValue(), "one\ntwo");
}

} // namespace
