/*
 * Carries a string to and from a text entry when the window transfers its data. Copies made by
 * Clone share the one string by pointer, so that string must outlive each of them.
 */
#include "mainframe/SyncTextValidator.h"

#include <wx/textentry.h>
#include <wx/window.h>

SyncTextValidator::SyncTextValidator(wxString* value) : m_value(value) {}

SyncTextValidator::SyncTextValidator(const SyncTextValidator& other)
    : wxValidator(), m_value(other.m_value)
{
    Copy(other);
}

wxObject* SyncTextValidator::Clone() const
{
    return new SyncTextValidator(*this);
}

wxTextEntryBase* SyncTextValidator::Entry() const
{
    // Null for a window that is no text entry, which makes both transfers fail.
    return dynamic_cast<wxTextEntryBase*>(GetWindow());
}

bool SyncTextValidator::TransferToWindow()
{
    wxTextEntryBase* const entry = Entry();
    if (!entry || !m_value)
        return false;
    if (entry->GetValue() != *m_value)
        entry->ChangeValue(*m_value);
    return true;
}

bool SyncTextValidator::TransferFromWindow()
{
    const wxTextEntryBase* const entry = Entry();
    if (!entry || !m_value)
        return false;
    *m_value = entry->GetValue();
    return true;
}
