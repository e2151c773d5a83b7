#include "toolkit/TextDrop.h"

#include <wx/textctrl.h>

#include <gtk/gtk.h>

namespace
{

// Runs after the drop target's own handler and before the text view's, which would insert the
// same text a second time (and not where it was dropped).
void StopTextViewDrop(GtkWidget* widget, GdkDragContext*, gint, gint, GtkSelectionData*, guint,
                      guint, gpointer)
{
    g_signal_stop_emission_by_name(widget, "drag-data-received");
}

} // namespace

void TextDrop::LeaveToDropTarget(wxTextCtrl* box)
{
    GtkWidget* widget = box->GetHandle();
    if (widget && GTK_IS_SCROLLED_WINDOW(widget))
        widget = gtk_bin_get_child(GTK_BIN(widget));
    if (widget && GTK_IS_TEXT_VIEW(widget))
        g_signal_connect(widget, "drag-data-received", G_CALLBACK(StopTextViewDrop), nullptr);
}
