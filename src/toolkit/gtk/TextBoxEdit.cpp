#include "toolkit/TextBoxEdit.h"

#include <wx/cursor.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

void TextBoxEdit::Prepare(wxTextCtrl& box)
{
    // Every conversion starts and ends the busy cursor. At its end the toolkit asks each box
    // with no cursor of its own to put GTK's back, and the text view then draws itself whole
    // again, laying out every long row it shows: a tenth of a second a key for a megabyte of
    // result. Its own I-beam, set here, is put back directly.
    box.SetCursor(wxCursor(wxCURSOR_IBEAM));
}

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
