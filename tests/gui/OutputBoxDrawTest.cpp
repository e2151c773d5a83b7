#include "support/FrameFixture.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

namespace
{

using OutputBoxDrawTest = FrameFixture;

GtkWidget* TextViewOf(wxTextCtrl* box)
{
    GtkWidget* widget = box->GetHandle();
    if (GTK_IS_SCROLLED_WINDOW(widget))
        widget = gtk_bin_get_child(GTK_BIN(widget));
    return widget;
}

gboolean CountDraw(GtkWidget*, cairo_t*, gpointer draws)
{
    ++*static_cast<int*>(draws);
    return FALSE;
}

// GTK's text view lays out every long row it shows each time it draws itself whole. A key
// that changes the result only where the output box does not show it must draw none of it:
// the conversion's busy cursor, at its end, used to have the view draw itself whole.
TEST_F(OutputBoxDrawTest, AKeyThatChangesTheResultOutOfViewDrawsNothingOfTheOutputBox)
{
    // Lines of 76: the box shows the first few, the key changes the last.
    Select(m_frame->m_radioLine76);
    Type(wxString('a', 30000));
    ASSERT_GT(m_frame->m_textOutput->GetNumberOfLines(), 100);

    GtkWidget* view = TextViewOf(m_frame->m_textOutput);
    int outputDraws = 0;
    int copyDraws = 0;
    const gulong output = g_signal_connect(view, "draw", G_CALLBACK(CountDraw), &outputDraws);
    GtkWidget* copy = m_frame->m_buttonCopy->GetHandle();
    const gulong sentinel = g_signal_connect(copy, "draw", G_CALLBACK(CountDraw), &copyDraws);
    // Whatever is still to be drawn from before is drawn first.
    gtk_widget_queue_draw(copy);
    ASSERT_TRUE(PumpUntil([&] { return copyDraws > 0; }));
    outputDraws = 0;
    copyDraws = 0;

    Type(m_frame->m_sourceText + "b");
    // The window draws all it has to draw at once: once Copy, asked to, has drawn, so has
    // anything the key made the output box draw.
    gtk_widget_queue_draw(copy);
    ASSERT_TRUE(PumpUntil([&] { return copyDraws > 0; }));
    EXPECT_EQ(outputDraws, 0);
    // The last line is the new one, with the "b" at its end.
    wxString shown = m_frame->m_textOutput->GetValue();
    EXPECT_TRUE(shown.Trim().EndsWith("\nYWFhYWFhYWFhYWFhYWFhYWFhYg=="))
        << "the box shows the new result";

    g_signal_handler_disconnect(view, output);
    g_signal_handler_disconnect(copy, sentinel);
}

} // namespace
