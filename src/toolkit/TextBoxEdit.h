#pragma once

class wxString;
class wxTextCtrl;

// Changes to a read-only text box's text that leave what the user looks at alone: the view and
// the selection stay where the user left them.
class TextBoxEdit
{
public:
    TextBoxEdit() = delete;

    // Readies a box for long texts that change at the end, once it has been made.
    static void Prepare(wxTextCtrl& box);

    // Replaces the box's text from the position `from` to its end with `tail`.
    static void ReplaceEnd(wxTextCtrl& box, long from, const wxString& tail);
};
