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

// Counts a widget's draws for as long as it lives.
class DrawCount
{
public:
    explicit DrawCount(GtkWidget* widget)
        : m_widget(widget), m_handler(g_signal_connect(widget, "draw", G_CALLBACK(Count), &m_draws))
    {
    }
    ~DrawCount() { g_signal_handler_disconnect(m_widget, m_handler); }
    DrawCount(const DrawCount&) = delete;
    DrawCount& operator=(const DrawCount&) = delete;

    int Draws() const { return m_draws; }

private:
    static gboolean Count(GtkWidget*, cairo_t*, gpointer draws)
    {
        ++*static_cast<int*>(draws);
        return FALSE;
    }

    GtkWidget* m_widget;
    int m_draws = 0;
    gulong m_handler;
};

// GTK's text view lays out every long row it shows each time it draws itself whole. A key
// that changes the result only where the output box does not show it must draw none of it:
// the conversion's busy cursor, at its end, used to have the view draw itself whole.
TEST_F(OutputBoxDrawTest, AKeyThatChangesTheResultOutOfViewDrawsNothingOfTheOutputBox)
{
    // Lines of 76: the box shows the first few, the key changes the last.
    Select(m_frame->m_radioLine76);
    Type(wxString('a', 30000));
    ASSERT_GT(m_frame->m_textOutput->GetNumberOfLines(), 100);

    const DrawCount output(TextViewOf(m_frame->m_textOutput));
    GtkWidget* copy = m_frame->m_buttonCopy->GetHandle();
    const DrawCount sentinel(copy);
    // The window draws what it has to draw in passes: once Copy, asked to, has drawn, this pass
    // has drawn anything else there was.
    const auto nextPass = [&]
    {
        const int before = sentinel.Draws();
        gtk_widget_queue_draw(copy);
        return PumpUntil([&] { return sentinel.Draws() > before; });
    };
    // The view lays out its text while idle and may draw again once it has: until three passes
    // in a row draw none of it.
    for (int quiet = 0, pass = 0; quiet < 3; ++pass)
    {
        ASSERT_LT(pass, 200) << "the output box never stops drawing";
        const int before = output.Draws();
        ASSERT_TRUE(nextPass());
        quiet = output.Draws() == before ? quiet + 1 : 0;
    }
    const int before = output.Draws();

    Type(m_frame->m_sourceText + "b");
    for (int pass = 0; pass < 3; ++pass)
        ASSERT_TRUE(nextPass());
    EXPECT_EQ(output.Draws(), before);
    // The last line is the new one, with the "b" at its end.
    wxString shown = m_frame->m_textOutput->GetValue();
    EXPECT_TRUE(shown.Trim().EndsWith("\nYWFhYWFhYWFhYWFhYWFhYWFhYg=="))
        << "the box shows the new result";
}

} // namespace
