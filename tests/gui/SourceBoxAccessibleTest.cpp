// What assistive programs get of the GTK source box through its accessible object, as the bus
// would ask it in-process: the text, caret, selection, stretches of text, where characters are
// drawn, and editing.
#include "support/FrameFixture.h"

#include <gtk/gtk.h>

#include <string>

namespace
{

// Finds the box's accessible object once and gives each test the same starting text. Several tests
// change the box and read its accessible object, or the reverse, so both must count positions
// alike.
class SourceBoxAccessibleTest : public FrameFixture
{
protected:
    SourceBoxAccessibleTest()
    {
        GtkWidget* widget = m_frame->m_textSource->GetHandle();
        // The handle may be the scrolled window around the text widget, whose accessible object is
        // not the text's, so its child is taken.
        if (GTK_IS_SCROLLED_WINDOW(widget))
            widget = gtk_bin_get_child(GTK_BIN(widget));
        // GTK keeps ownership: the object is not unreferenced here, and is good only while the
        // box's widget lives.
        m_accessible = gtk_widget_get_accessible(widget);
        m_frame->m_textSource->ChangeValue(wxString::FromUTF8(kText));
    }

    AtkText* Text() const { return ATK_TEXT(m_accessible); }

    // ATK's strings are the caller's to free.
    static std::string Take(gchar* text)
    {
        // A std::string cannot be built from null, so null becomes a word that no expected text
        // holds.
        std::string taken = text ? text : "<none>";
        g_free(text);
        return taken;
    }

    std::string At(gint offset, AtkTextGranularity granularity, gint& start, gint& end) const
    {
        return Take(atk_text_get_string_at_offset(Text(), offset, granularity, &start, &end));
    }

    // 23 characters in 25 bytes: é is character 1, ö is 7, the line break is 11 and the second
    // line starts at 12. The two-byte letters make a count by bytes differ from one by characters.
    static constexpr const char* kText = "h\xC3\xA9llo w\xC3\xB6rld\nsecond line";
    AtkObject* m_accessible;
};

TEST_F(SourceBoxAccessibleTest, IsAnEditableTextWithItsGroupsName)
{
    ASSERT_TRUE(ATK_IS_TEXT(m_accessible));
    ASSERT_TRUE(ATK_IS_EDITABLE_TEXT(m_accessible));
    EXPECT_EQ(atk_object_get_role(m_accessible), ATK_ROLE_TEXT);
    EXPECT_STREQ(atk_object_get_name(m_accessible), "Source:");
    // This call hands over a reference, released below; the EXPECTs between do not return early,
    // so the release is reached.
    AtkStateSet* states = atk_object_ref_state_set(m_accessible);
    EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_EDITABLE));
    EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_MULTI_LINE));
    EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_FOCUSABLE));
    g_object_unref(states);
}

TEST_F(SourceBoxAccessibleTest, TextCaretAndSelectionCountCharacters)
{
    EXPECT_EQ(atk_text_get_character_count(Text()), 23);
    EXPECT_EQ(Take(atk_text_get_text(Text(), 0, -1)), kText);
    // The end is exclusive, so this is characters 1 to 3. Taken as byte offsets, 1 and 4 would
    // give only "él".
    EXPECT_EQ(Take(atk_text_get_text(Text(), 1, 4)), "\xC3\xA9ll");
    EXPECT_EQ(atk_text_get_character_at_offset(Text(), 7), gunichar{0xF6});

    m_frame->m_textSource->SetInsertionPoint(7);
    EXPECT_EQ(atk_text_get_caret_offset(Text()), 7);
    EXPECT_TRUE(atk_text_set_caret_offset(Text(), 3));
    EXPECT_EQ(m_frame->m_textSource->GetInsertionPoint(), 3);

    m_frame->m_textSource->SetSelection(1, 4);
    gint start = 0, end = 0;
    ASSERT_EQ(atk_text_get_n_selections(Text()), 1);
    EXPECT_EQ(Take(atk_text_get_selection(Text(), 0, &start, &end)), "\xC3\xA9ll");
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 4);
    EXPECT_TRUE(atk_text_remove_selection(Text(), 0));
    EXPECT_EQ(atk_text_get_n_selections(Text()), 0);
    EXPECT_TRUE(atk_text_add_selection(Text(), 6, 11));
    EXPECT_EQ(m_frame->m_textSource->GetStringSelection(), wxString::FromUTF8("w\xC3\xB6rld"));
}

TEST_F(SourceBoxAccessibleTest, CharactersWordsAndLinesAroundAnOffset)
{
    // A word takes the space after it, so offset 2 gives "héllo " from 0 to 6, but not a line
    // break: "wörld" ends at 11. A line does include its break, 0 to 12. The last word and the
    // last line both end with the text, at 23.
    const struct
    {
        gint offset;
        AtkTextGranularity granularity;
        const char* text;
        gint start, end;
    } cases[] = {{1, ATK_TEXT_GRANULARITY_CHAR, "\xC3\xA9", 1, 2},
                 {2, ATK_TEXT_GRANULARITY_WORD, "h\xC3\xA9llo ", 0, 6},
                 {8, ATK_TEXT_GRANULARITY_WORD, "w\xC3\xB6rld", 6, 11},
                 {3, ATK_TEXT_GRANULARITY_LINE, "h\xC3\xA9llo w\xC3\xB6rld\n", 0, 12},
                 {14, ATK_TEXT_GRANULARITY_LINE, "second line", 12, 23},
                 {22, ATK_TEXT_GRANULARITY_WORD, "line", 19, 23}};
    for (const auto& c : cases)
    {
        // No case expects -1, so a call that leaves these unset fails the checks below.
        gint start = -1, end = -1;
        EXPECT_EQ(At(c.offset, c.granularity, start, end), c.text) << c.offset;
        EXPECT_EQ(start, c.start) << c.offset;
        EXPECT_EQ(end, c.end) << c.offset;
    }
}

TEST_F(SourceBoxAccessibleTest, CharactersAreFoundWhereTheyAreDrawn)
{
    gint x0 = 0, y0 = 0, width0 = 0, height0 = 0;
    gint x5 = 0, y5 = 0, width5 = 0, height5 = 0;
    atk_text_get_character_extents(Text(), 0, &x0, &y0, &width0, &height0, ATK_XY_WINDOW);
    // Offset 5 is the space after "héllo": on the same row as offset 0, but further right.
    atk_text_get_character_extents(Text(), 5, &x5, &y5, &width5, &height5, ATK_XY_WINDOW);
    EXPECT_GT(width0, 0);
    EXPECT_GT(height0, 0);
    EXPECT_GT(x5, x0);
    EXPECT_EQ(y5, y0);
    // The second line's first character lies below the first's.
    gint x12 = 0, y12 = 0, width12 = 0, height12 = 0;
    atk_text_get_character_extents(Text(), 12, &x12, &y12, &width12, &height12, ATK_XY_WINDOW);
    EXPECT_EQ(x12, x0);
    EXPECT_GE(y12, y0 + height0);
    // And a point inside a character gives that character back, in either coordinates.
    EXPECT_EQ(
        atk_text_get_offset_at_point(Text(), x5 + width5 / 2, y5 + height5 / 2, ATK_XY_WINDOW), 5);
    gint sx = 0, sy = 0, sw = 0, sh = 0;
    atk_text_get_character_extents(Text(), 12, &sx, &sy, &sw, &sh, ATK_XY_SCREEN);
    EXPECT_EQ(atk_text_get_offset_at_point(Text(), sx + sw / 2, sy + sh / 2, ATK_XY_SCREEN), 12);
}

// What the box announced as inserted, last.
struct Inserted
{
    gint position = -1;
    gint length = 0;
};

// The position is overwritten while the lengths add up: one announcement of two characters at 7
// leaves 7 and 2, but one for each character in turn would leave 8 and 2.
void NoteInsert(AtkText*, gint position, gint length, gchar*, gpointer data)
{
    auto* seen = static_cast<Inserted*>(data);
    seen->position = position;
    seen->length += length;
}

TEST_F(SourceBoxAccessibleTest, EditsGoInAsTheUsersAndAreAnnounced)
{
    Inserted seen;
    const gulong handler =
        g_signal_connect(m_accessible, "text-insert", G_CALLBACK(NoteInsert), &seen);
    gint position = 7;
    // A length of -1 takes the text up to its null. The position goes in as 7 and comes back past
    // the two characters, though they are three bytes.
    atk_editable_text_insert_text(ATK_EDITABLE_TEXT(m_accessible), "\xC3\xA4X", -1, &position);
    EXPECT_EQ(position, 9);
    EXPECT_EQ(seen.length, 2);
    EXPECT_EQ(seen.position, 7);
    EXPECT_EQ(m_frame->m_textSource->GetValue(),
              wxString::FromUTF8("h\xC3\xA9llo w\xC3\xA4X\xC3\xB6rld\nsecond line"));
    atk_editable_text_delete_text(ATK_EDITABLE_TEXT(m_accessible), 7, 9);
    EXPECT_EQ(m_frame->m_textSource->GetValue(), wxString::FromUTF8(kText));

    // A new text through the bus is converted as typing is.
    atk_editable_text_set_text_contents(ATK_EDITABLE_TEXT(m_accessible), "abc");
    Idle();
    EXPECT_EQ(m_frame->m_outputData, "YWJj");

    // A box that is off takes no edits.
    Select(m_frame->m_radioSourceFile);
    atk_editable_text_set_text_contents(ATK_EDITABLE_TEXT(m_accessible), "xyz");
    EXPECT_EQ(m_frame->m_textSource->GetValue(), "abc");
    // The handler writes to a local of this test, so it must be gone before the test returns.
    g_signal_handler_disconnect(m_accessible, handler);
}

} // namespace
