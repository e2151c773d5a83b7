#pragma once

#include <wx/validate.h>

class wxString;
class wxTextEntryBase;

// Binds a string to a text entry, any of the toolkit's, and filters nothing. It leaves the
// entry alone when the entry already shows the value: rewriting the same text would move the
// caret, drop the selection, send a text-changed event and, for a large text, cost a full
// rebuild of the box.
class SyncTextValidator : public wxValidator
{
public:
    explicit SyncTextValidator(wxString* value);
    SyncTextValidator(const SyncTextValidator& other);

    wxObject* Clone() const override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;
    bool Validate(wxWindow*) override { return true; }

private:
    wxTextEntryBase* Entry() const;

    wxString* m_value;
};
