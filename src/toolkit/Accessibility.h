#pragma once

#include <wx/string.h>

class wxWindow;

// What screen readers are told about controls that the toolkit leaves unnamed: text boxes
// have no label of their own, and drawn labels are no native labels.
class Accessibility
{
public:
    Accessibility() = delete;

    static void SetName(wxWindow* window, const wxString& name);
    // Presents a control that draws its own text as a label with that text.
    static void SetLabel(wxWindow* window, const wxString& text);
    // Presents a drawn status bar with its current text; screen readers hear each change.
    static void SetStatus(wxWindow* window, const wxString& text);
};
