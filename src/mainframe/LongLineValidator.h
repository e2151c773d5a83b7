#pragma once

#include <wx/validate.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class wxClipboardTextEvent;
class wxString;
class wxTextCtrl;

// Shows a string in a read-only multi-line box whose lines stay on one row, scrolled sideways.
// A line longer than the toolkit can draw is cut, at a character, into rows it can draw. What is
// copied from the box, and the string itself, keep the line whole.
class LongLineValidator : public wxValidator
{
public:
    explicit LongLineValidator(const wxString* value);
    LongLineValidator(const LongLineValidator& other);

    wxObject* Clone() const override;
    void SetWindow(wxWindow* window) override;
    bool TransferToWindow() override;
    // The box is read-only: the string is what it shows, not the other way round.
    bool TransferFromWindow() override { return true; }
    bool Validate(wxWindow*) override { return true; }

    // The most characters a row of the string may hold in the box's font, with room to spare.
    std::size_t LongestRow() const;
    // Whether the box shows the string with lines cut into rows.
    bool Cut() const { return !m_cuts.empty(); }

private:
    // The same for `text`, by the widest of the characters it has.
    std::size_t LongestRow(std::wstring_view text) const;
    void OnCopy(wxClipboardTextEvent& event);
    // Makes the box show `text`, writing only what differs from what it shows.
    void Show(wxTextCtrl& box, std::wstring_view text);

    const wxString* m_value;
    // The box positions of the line feeds the cuts added.
    std::vector<std::size_t> m_cuts;
    // The text last put in the box.
    std::wstring m_shown;

    wxDECLARE_EVENT_TABLE();
};
