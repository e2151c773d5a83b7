#include "support/FrameFixture.h"

#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace
{

using OutputBoxDrawTest = FrameFixture;

// Counts the times a widget is told its state changed when it has not: GTK's text view then
// draws itself whole, laying out every long row it shows again.
class NeedlessStateChanges
{
public:
    explicit NeedlessStateChanges(GtkWidget* widget)
        : m_widget(widget),
          m_handler(g_signal_connect(widget, "state-flags-changed", G_CALLBACK(Heard), this))
    {
    }
    ~NeedlessStateChanges() { g_signal_handler_disconnect(m_widget, m_handler); }
    NeedlessStateChanges(const NeedlessStateChanges&) = delete;
    NeedlessStateChanges& operator=(const NeedlessStateChanges&) = delete;

    int Count() const { return m_count; }

private:
    static void Heard(GtkWidget* widget, GtkStateFlags previous, gpointer self)
    {
        if (previous == gtk_widget_get_state_flags(widget))
            ++static_cast<NeedlessStateChanges*>(self)->m_count;
    }

    GtkWidget* m_widget;
    gulong m_handler;
    int m_count = 0;
};

// Every conversion starts and ends the busy cursor; at its end the toolkit used to tell the
// output box that its state had changed, so that it would put its own cursor back, and the
// box drew itself whole after every key: a tenth of a second a key for a megabyte of result.
TEST_F(OutputBoxDrawTest, AKeyLeavesTheOutputBoxToDrawOnlyWhatChanged)
{
    Select(m_frame->m_radioLine76);
    Type(wxString('a', 30000));
    const NeedlessStateChanges told(m_frame->m_textOutput->GetConnectWidget());

    Type(m_frame->m_sourceText + "b");
    Idle();
    EXPECT_EQ(told.Count(), 0);
    // The last line is the new one, with the "b" at its end.
    wxString shown = m_frame->m_textOutput->GetValue();
    EXPECT_TRUE(shown.Trim().EndsWith("\nYWFhYWFhYWFhYWFhYWFhYWFhYg=="))
        << "the box shows the new result";
}

} // namespace
