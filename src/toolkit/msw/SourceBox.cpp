/*
 * Sets up an empty multiline rich edit box whose rows may break inside words.
 */
#include "toolkit/SourceBox.h"

SourceBox::SourceBox(wxWindow* parent, wxWindowID id, const wxValidator& validator)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize,
                 wxTE_MULTILINE | wxTE_RICH | wxTE_PROCESS_ENTER | wxTE_CHARWRAP, validator)
{
}
