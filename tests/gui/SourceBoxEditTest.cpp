// The GTK source box edited as a user does: real keys and mouse clicks through the display.
#include "support/FrameFixture.h"

#include <wx/clipbrd.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <string>
#include <vector>

namespace
{

class SourceBoxEditTest : public FrameFixture
{
protected:
    SourceBox& Box() const { return *m_frame->m_textSource; }

    void SetUp() override
    {
        if (NoSimulatedKeys())
            GTEST_SKIP() << NoSimulatedKeys();
        Box().SetFocus();
        ASSERT_TRUE(PumpUntil([this] { return Box().HasFocus(); }));
    }

    // Where a character's left edge is drawn, a little inside its row, on the screen.
    wxPoint OnScreen(long position) const
    {
        return Box().ClientToScreen(Box().PositionToCoords(position) + wxPoint(1, 3));
    }

    void Settle()
    {
        for (int i = 0; i < 3; ++i)
            Idle();
    }

    std::pair<long, long> Selection() const
    {
        long from = 0;
        long to = 0;
        Box().GetSelection(&from, &to);
        return {from, to};
    }
};

struct Key
{
    int code;
    int modifiers = wxMOD_NONE;
};

TEST_F(SourceBoxEditTest, KeysEditAndMoveAsInTheToolkitsBoxes)
{
    struct Case
    {
        const char* text;
        long caret;
        std::vector<Key> keys;
        const char* result;
        long from; // the selection after the keys, or the caret where from == to
        long to;
    };
    const Case cases[] = {
        {"abc", 3, {{WXK_BACK}}, "ab", 2, 2},
        {"abc", 0, {{WXK_DELETE}}, "bc", 0, 0},
        {"abc def", 7, {{WXK_BACK, wxMOD_CONTROL}}, "abc ", 4, 4},
        {"abc def", 0, {{WXK_DELETE, wxMOD_CONTROL}}, " def", 0, 0},
        {"abc", 1, {{WXK_RIGHT, wxMOD_SHIFT}, {WXK_RIGHT, wxMOD_SHIFT}, {'x'}}, "ax", 2, 2},
        {"ab", 1, {{WXK_RETURN}}, "a\nb", 2, 2},
        {"abc\nabc", 6, {{WXK_UP}}, "abc\nabc", 2, 2},
        {"abc\nabc", 2, {{WXK_DOWN}}, "abc\nabc", 6, 6},
        {"one\ntwo", 5, {{WXK_HOME}}, "one\ntwo", 4, 4},
        {"one\ntwo", 0, {{WXK_END}}, "one\ntwo", 3, 3},
        {"one\ntwo", 0, {{WXK_END, wxMOD_CONTROL}}, "one\ntwo", 7, 7},
        {"one\ntwo", 7, {{WXK_HOME, wxMOD_CONTROL | wxMOD_SHIFT}}, "one\ntwo", 0, 7},
        {"ab12 +/= cd",
         0,
         {{WXK_RIGHT, wxMOD_CONTROL}, {WXK_RIGHT, wxMOD_CONTROL}},
         "ab12 +/= cd",
         8,
         8},
        {"abc", 1, {{'A', wxMOD_CONTROL}, {'z'}}, "z", 1, 1},
        // Cut and paste back, twice.
        {"hello",
         0,
         {{'A', wxMOD_CONTROL}, {'X', wxMOD_CONTROL}, {'V', wxMOD_CONTROL}, {'V', wxMOD_CONTROL}},
         "hellohello",
         10,
         10},
        // Typing is one step to undo, and comes back with Redo.
        {"abc", 3, {{'x'}, {'y'}, {'Z', wxMOD_CONTROL}}, "abc", 3, 3},
        {"abc",
         3,
         {{'x'}, {'y'}, {'Z', wxMOD_CONTROL}, {'Z', wxMOD_CONTROL | wxMOD_SHIFT}},
         "abcxy",
         5,
         5},
    };
    wxUIActionSimulator simulator;
    for (const Case& c : cases)
    {
        Box().ChangeValue(c.text);
        Box().SetInsertionPoint(c.caret);
        for (const Key& key : c.keys)
        {
            simulator.Char(key.code, key.modifiers);
            Settle();
        }
        EXPECT_EQ(Box().GetValue(), c.result) << c.text << ", " << c.keys.size() << " keys";
        EXPECT_EQ(Selection(), std::make_pair(c.from, c.to)) << c.text;
        // What the window converts is the box's text.
        if (Box().GetValue() != c.text)
        {
            EXPECT_TRUE(PumpUntil([&] { return m_frame->m_sourceText == Box().GetValue(); }));
        }
    }
}

TEST_F(SourceBoxEditTest, TheMousePutsTheCaretAndSelectsWhereItIsPressed)
{
    Box().ChangeValue("first words\nsecond line");
    Settle();
    wxUIActionSimulator mouse;
    auto click = [&](long position)
    {
        mouse.MouseMove(OnScreen(position));
        Settle();
        mouse.MouseClick();
        Settle();
    };
    click(3);
    EXPECT_EQ(Box().GetInsertionPoint(), 3);
    click(14);
    EXPECT_EQ(Box().GetInsertionPoint(), 14);

    // A double click takes the word; a press and drag, what it passes over.
    mouse.MouseMove(OnScreen(7));
    Settle();
    mouse.MouseDblClick();
    Settle();
    EXPECT_EQ(Box().GetStringSelection(), "words");
    // A step at a time, as a hand moves, each seen before the next: one burst of test events on
    // a busy machine once left no selection.
    wxMilliSleep(500); // past the double click's time, or the press would be a third click
    mouse.MouseMove(OnScreen(0));
    Settle();
    mouse.MouseDown();
    ASSERT_TRUE(PumpUntil([this] { return Box().HasCapture(); }));
    for (long at = 1; at <= 5; ++at)
    {
        mouse.MouseMove(OnScreen(at));
        EXPECT_TRUE(PumpUntil([&] { return Selection() == std::make_pair(0L, at); }))
            << at << ": " << Selection().first << ".." << Selection().second;
    }
    mouse.MouseUp();
    ASSERT_TRUE(PumpUntil([this] { return !Box().HasCapture(); }));

    // That selection is the primary one, which the middle button puts in where it is pressed.
    mouse.MouseMove(OnScreen(Box().GetLastPosition() - 1) + wxPoint(20, 0));
    Settle();
    mouse.MouseClick(wxMOUSE_BTN_MIDDLE);
    EXPECT_TRUE(PumpUntil([this] { return Box().GetValue() == "first words\nsecond linefirst"; }))
        << Box().GetValue();
}

TEST_F(SourceBoxEditTest, AWrappedRowEndsWhereTheNextStartsAndEndStaysOnIt)
{
    // A line of one repeated letter: every row holds as many, and is cut after the last.
    Box().ChangeValue(wxString('x', 3000));
    Settle();
    Box().SetInsertionPoint(0);
    const int firstRow = Box().PositionToCoords(0).y;
    long cut = 1;
    while (Box().PositionToCoords(cut).y == firstRow)
        ++cut;
    ASSERT_LT(cut, 3000);
    wxUIActionSimulator keys;
    keys.Char(WXK_END);
    Settle();
    EXPECT_EQ(Box().GetInsertionPoint(), cut);
    // The caret stays on the first row: Shift+Home from there takes that row.
    keys.Char(WXK_HOME, wxMOD_SHIFT);
    Settle();
    EXPECT_EQ(Selection(), std::make_pair(0L, cut));
    // Typed over, the row goes; nothing else is lost.
    keys.Char('y');
    Settle();
    EXPECT_EQ(Box().GetRange(0, 1), "y");
    EXPECT_EQ(Box().GetLastPosition(), 3001 - cut);
}

} // namespace
