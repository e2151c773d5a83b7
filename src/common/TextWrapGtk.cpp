#include "common/TextWrap.h"

#include <wx/textctrl.h>

#include <gtk/gtk.h>

// Pango measures a row in 1/1024 pixel in an int: past 2^21 pixels the positions overflow and
// glyphs are drawn over each other.
const int TextWrap::kWidestRow = 1 << 21;
const bool TextWrap::kCrLfIsOnePosition = false;

void TextWrap::SetCharacterWrap(wxTextCtrl* box, bool wrap)
{
    // A multi-line box is a text view inside a scrolled window.
    GtkWidget* view = gtk_bin_get_child(GTK_BIN(box->GetHandle()));
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), wrap ? GTK_WRAP_CHAR : GTK_WRAP_NONE);
}
