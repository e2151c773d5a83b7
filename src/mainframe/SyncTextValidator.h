#pragma once

#include <wx/valtext.h>

// A text validator that filters nothing and leaves its control alone when the control already
// shows the value: rewriting the same text would move the caret, drop the selection, send a
// text-changed event and, for a large text, cost a full rebuild of the box.
class SyncTextValidator : public wxTextValidator
{
public:
    explicit SyncTextValidator(wxString* value);
    SyncTextValidator(const SyncTextValidator& other) = default;

    wxObject* Clone() const override;
    bool TransferToWindow() override;
};
