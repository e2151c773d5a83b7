#include "TransparentStaticText.h"

#include "../common/Accessibility.h"

#include <wx/dcclient.h>

wxIMPLEMENT_DYNAMIC_CLASS(TransparentStaticText, wxGenericStaticText);

wxBEGIN_EVENT_TABLE(TransparentStaticText, wxGenericStaticText)
    EVT_PAINT(TransparentStaticText::OnPaint)
wxEND_EVENT_TABLE()

TransparentStaticText::TransparentStaticText() = default;

TransparentStaticText::TransparentStaticText(wxWindow* parent, wxWindowID id, const wxString& label,
                                             const wxPoint& pos, const wxSize& size, long style,
                                             const wxString& name)
{
    // Must be chosen before the window exists: GTK then leaves its background unpainted.
    SetBackgroundStyle(wxBG_STYLE_TRANSPARENT);
    Create(parent, id, label, pos, size, style, name);
    // Drawn text is invisible to screen readers unless it says what it is.
    Accessibility::SetLabel(this, label);
}

void TransparentStaticText::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    const wxSize size = dc.GetSize();
    dc.DrawLabel(GetLabel(), wxNullBitmap, wxRect(0, 0, size.x, size.y), GetWindowStyle() & 0x0F00,
                 -1);
}
