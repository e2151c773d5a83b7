#pragma once

#include <wx/validate.h>

#include <cstddef>
#include <vector>

class wxClipboardTextEvent;
class wxString;

// Shows a string in a read-only multi-line box. Lines stay on one row, scrolled sideways, while
// the toolkit can draw them; a line longer than that is cut into rows it can draw and wrapped
// at any character. What is copied from the box, and the string itself, keep the line whole.
class LongLineValidator : public wxValidator
{
public:
    explicit LongLineValidator(const wxString* value);
    LongLineValidator(const LongLineValidator& other);

    wxObject* Clone() const override;
    bool TransferToWindow() override;
    // The box is read-only: the string is what it shows, not the other way round.
    bool TransferFromWindow() override { return true; }
    bool Validate(wxWindow*) override { return true; }

    // The most characters a row may hold in the box's font, with room to spare.
    std::size_t LongestRow() const;
    bool Wrapping() const { return m_wrapping; }

private:
    void OnCopy(wxClipboardTextEvent& event);

    const wxString* m_value;
    bool m_wrapping = false;
    // Where the shown text has line feeds of its own, in box positions.
    std::vector<std::size_t> m_cuts;

    wxDECLARE_EVENT_TABLE();
};
