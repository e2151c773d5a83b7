#include "toolkit/TextBoxEdit.h"

#include <wx/textctrl.h>

void TextBoxEdit::ReplaceEnd(wxTextCtrl& box, long from, const wxString& tail)
{
    box.Replace(from, box.GetLastPosition(), tail);
}
