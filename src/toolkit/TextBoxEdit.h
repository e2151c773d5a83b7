#pragma once

class wxString;
class wxTextCtrl;

// Changes to a read-only text box's text that the user does not see happen: the view stays
// where the user left it.
class TextBoxEdit
{
public:
    TextBoxEdit() = delete;

    // Replaces the box's text from the position `from` to its end with `tail`.
    static void ReplaceEnd(wxTextCtrl& box, long from, const wxString& tail);
};
