#include "toolkit/TextBoxEdit.h"

#include <wx/textctrl.h>

#include <gtk/gtk.h>

void TextBoxEdit::ReplaceEnd(wxTextCtrl& box, long from, const wxString& tail)
{
    GtkWidget* widget = box.GetHandle();
    if (widget && GTK_IS_SCROLLED_WINDOW(widget))
        widget = gtk_bin_get_child(GTK_BIN(widget));
    if (!widget || !GTK_IS_TEXT_VIEW(widget))
    {
        box.Replace(from, box.GetLastPosition(), tail);
        return;
    }
    // The toolkit's own replace moves the caret to the change and scrolls there, and the view
    // then lays out every long row it shows again.
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget));
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_iter_at_offset(buffer, &start, static_cast<gint>(from));
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_delete(buffer, &start, &end);
    const wxScopedCharBuffer text = tail.utf8_str();
    gtk_text_buffer_insert(buffer, &start, text.data(), static_cast<gint>(text.length()));
}
