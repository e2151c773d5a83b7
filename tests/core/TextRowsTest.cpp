/*
 * Tests three pieces of text handling that share no state: cutting text into rows, recording edits
 * for undo and redo, and finding the edges of words. The row tests measure with fixed widths, so a
 * cut can be worked out by hand, and turn row offsets back into strings to compare them. Changed
 * rows are held against a fresh layout of the same text. The undo test replays the edits it gets
 * back on a plain string.
 */
#include "core/display/TextRows.h"

#include "core/display/EditHistory.h"
#include "core/display/Words.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

using quorvane::CharacterWidths;
using quorvane::TextRows;

// Widths as a font might have them: 'i' narrow, 'W' wide, a combining acute of none.
CharacterWidths TestWidths(int* measured = nullptr)
{
    // The callback keeps the raw pointer, so the counter must outlive the returned widths.
    return CharacterWidths(
        [measured](char32_t c) -> std::int32_t
        {
            if (measured)
                ++*measured;
            if (c == U'i')
                return 2;
            if (c == U'W')
                return 9;
            if (c == U'\u0301')
                return 0;
            return 5;
        });
}

// Rows hold offsets, not characters: text must be the one they were last laid out for. End is
// exclusive, and a line feed counts in the row it ends.
std::vector<std::wstring> Rows(const TextRows& rows, const std::wstring& text)
{
    std::vector<std::wstring> shown;
    for (std::size_t row = 0; row < rows.Count(); ++row)
        shown.push_back(text.substr(rows.Start(row), rows.End(row) - rows.Start(row)));
    return shown;
}

TEST(TextRowsTest, RowsAreCutAtTheWidthAndAtLineFeeds)
{
    struct Case
    {
        std::wstring text;
        std::int64_t width;
        std::vector<std::wstring> rows;
    };
    const Case cases[] = {
        {L"", 20, {L""}},
        {L"abcdefghij", 20, {L"abcd", L"efgh", L"ij"}},
        {L"iiiiiiiiiiW", 20, {L"iiiiiiiiii", L"W"}},
        {L"ab\ncd\n", 20, {L"ab\n", L"cd\n", L""}},
        {L"\n\n", 20, {L"\n", L"\n", L""}},
        // A mark stays with its letter, however full the row.
        {L"abcde\u0301f", 20, {L"abcd", L"e\u0301f"}},
        {L"abcd\u0301ef", 20, {L"abcd\u0301", L"ef"}},
        // Never an empty row, however narrow the box.
        {L"WW", 3, {L"W", L"W"}},
        // A tab reaches the next stop of eight spaces (40), and the next letter passes the width.
        {L"a\tbc", 42, {L"a\t", L"bc"}},
    };
    for (const Case& c : cases)
    {
        CharacterWidths widths = TestWidths();
        TextRows rows;
        rows.Layout(c.text, c.width, widths);
        EXPECT_EQ(Rows(rows, c.text), c.rows);
    }
}

TEST(TextRowsTest, EachCharacterIsMeasuredOnce)
{
    int measured = 0;
    CharacterWidths widths = TestWidths(&measured);
    TextRows rows;
    const std::wstring text(100000, L'x');
    rows.Layout(text, 50, widths);
    // Ten letters of 5 fill a width of 50 exactly and still fit, so 100000 letters make 10000
    // rows.
    EXPECT_EQ(rows.Count(), 10000u);
    EXPECT_LE(measured, 2); // 'x', and the space the tab stops are made of
}

TEST(TextRowsTest, PositionsAtACutShowOnTheLaterRow)
{
    CharacterWidths widths = TestWidths();
    TextRows rows;
    // The rows are [0, 4), [4, 9) and [9, 11), so 4 is both an end and a start, and 11 is the end
    // of the text.
    rows.Layout(L"abcdefgh\nij", 20, widths);
    EXPECT_EQ(rows.RowOf(0), 0u);
    EXPECT_EQ(rows.RowOf(3), 0u);
    EXPECT_EQ(rows.RowOf(4), 1u);
    EXPECT_EQ(rows.RowOf(8), 1u); // the line feed ends its row
    EXPECT_EQ(rows.RowOf(9), 2u);
    EXPECT_EQ(rows.RowOf(11), 2u);
}

// A change gives the rows a whole layout would: edits of every kind, anywhere, at random.
TEST(TextRowsTest, AChangeGivesTheRowsOfAWholeLayout)
{
    // A fixed seed repeats the same edits on each run, so a reported trial and edit can be found
    // again.
    std::mt19937 random(11);
    const std::wstring alphabet = L"aiW \n\u0301\t";
    auto some = [&](std::size_t length)
    {
        std::wstring text;
        for (std::size_t i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        return text;
    };
    CharacterWidths widths = TestWidths();
    for (int trial = 0; trial < 300; ++trial)
    {
        std::wstring text = some(random() % 200);
        const std::int64_t width = 10 + static_cast<std::int64_t>(random() % 60);
        TextRows rows;
        rows.Layout(text, width, widths);
        for (int edit = 0; edit < 20; ++edit)
        {
            // The + 1 allows an edit at the very end and keeps the modulus from being zero when
            // the text is empty.
            const std::size_t at = random() % (text.size() + 1);
            const std::size_t removed = std::min<std::size_t>(random() % 4, text.size() - at);
            const std::wstring inserted = some(random() % 4);
            text.replace(at, removed, inserted);
            // Change takes the text as it is after the edit, with the removed length counted in
            // the old text. The same rows go through all 20 edits, so a mistake left by one can
            // surface in a later one.
            rows.Change(text, at, removed, inserted.size(), widths);
            TextRows whole;
            whole.Layout(text, width, widths);
            ASSERT_EQ(Rows(rows, text), Rows(whole, text))
                << "trial " << trial << ", edit " << edit << " at " << at;
        }
    }
}

TEST(EditHistoryTest, TypingIsOneStepAndUndoRedoGoBackAndForth)
{
    quorvane::EditHistory history;
    std::wstring text;
    auto apply = [&](const quorvane::TextEdit& edit)
    { text.replace(edit.at, edit.removed.size(), edit.inserted); };
    auto make = [&](quorvane::TextEdit edit, bool typed)
    {
        apply(edit);
        // Recorded after it is applied, because the move may leave the edit's strings empty.
        history.Record(std::move(edit), typed);
    };
    for (const wchar_t* c : {L"a", L"b", L"c"})
        make({text.size(), L"", c}, true);
    // Without this the "d" typed right behind "abc" could join its step, and the second undo below
    // would not stop at "abc".
    history.EndStep();
    make({3, L"", L"d"}, true);
    make({0, L"a", L"X"}, false);
    EXPECT_EQ(text, L"Xbcd");

    ASSERT_TRUE(history.CanUndo());
    // Undo hands back an edit ready to apply: here it removes "X" at 0 and inserts "a".
    apply(*history.Undo());
    EXPECT_EQ(text, L"abcd");
    apply(*history.Undo());
    EXPECT_EQ(text, L"abc");
    apply(*history.Undo());
    EXPECT_EQ(text, L"");
    EXPECT_FALSE(history.Undo());
    apply(*history.Redo());
    EXPECT_EQ(text, L"abc");
    // A new change forgets what was undone.
    make({3, L"", L"!"}, true);
    EXPECT_FALSE(history.CanRedo());
    // Only "!" goes: typing after a redo did not join the redone "abc".
    apply(*history.Undo());
    EXPECT_EQ(text, L"abc");
}

TEST(WordsTest, MovesAndDoubleClicksStopAtTheEdgesOfRuns)
{
    const std::wstring text = L"ab12 +/= cd";
    EXPECT_EQ(quorvane::WordAfter(text, 0), 4u);
    EXPECT_EQ(quorvane::WordAfter(text, 4), 8u);
    EXPECT_EQ(quorvane::WordAfter(text, 9), 11u);
    EXPECT_EQ(quorvane::WordBefore(text, 11), 9u);
    // From 9 it passes the space at 8 and stops where "+/=" starts, at 5.
    EXPECT_EQ(quorvane::WordBefore(text, 9), 5u);
    EXPECT_EQ(quorvane::WordBefore(text, 2), 0u);
    std::size_t from = 0, to = 0;
    quorvane::WordAround(text, 6, from, to);
    EXPECT_EQ(text.substr(from, to - from), L"+/=");
    // 11 is past the last character, yet the run that ends there is picked.
    quorvane::WordAround(text, 11, from, to);
    EXPECT_EQ(text.substr(from, to - from), L"cd");
}

} // namespace
