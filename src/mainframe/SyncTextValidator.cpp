/*
 * Compares the control's text with the bound string before a transfer, and leaves the rest, a
 * missing control or string included, to wxTextValidator.
 */
#include "mainframe/SyncTextValidator.h"

#include <wx/textentry.h>

SyncTextValidator::SyncTextValidator(wxString* value) : wxTextValidator(wxFILTER_NONE, value) {}

wxObject* SyncTextValidator::Clone() const
{
    return new SyncTextValidator(*this);
}

bool SyncTextValidator::TransferToWindow()
{
    const wxTextEntry* const text = GetTextEntry();
    if (text && m_stringValue && text->GetValue() == *m_stringValue)
        return true;
    return wxTextValidator::TransferToWindow();
}
