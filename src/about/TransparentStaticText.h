#pragma once

#include <wx/generic/stattextg.h>

// A label that draws only its text, so whatever its parent paints shows between the letters.
// GTK's native label cannot be painted by the program, so this builds on the toolkit's generic
// static text: same interface, sized to its text in its font, alignment from its style.
class TransparentStaticText : public wxGenericStaticText
{
public:
    TransparentStaticText();
    TransparentStaticText(wxWindow* parent, wxWindowID id, const wxString& label,
                          const wxPoint& pos, const wxSize& size, long style, const wxString& name);

    virtual void OnPaint(wxPaintEvent& event);

private:
    wxDECLARE_DYNAMIC_CLASS(TransparentStaticText);
    wxDECLARE_EVENT_TABLE();
};
