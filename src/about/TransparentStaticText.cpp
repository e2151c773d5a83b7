/*
 * Draws a label's text straight over what the parent has painted. SetLabel stores the text twice:
 * OnPaint draws the base class's copy, while DoGetBestClientSize measures m_visibleLabel. A new
 * label or font leads to re-measuring, resizing where the style allows it, and a repaint.
 */
#include "about/TransparentStaticText.h"

#include "toolkit/Accessibility.h"

#include <wx/dcclient.h>

// Registered under the base it really has: a wxStaticText cast of it would not be one.
wxIMPLEMENT_DYNAMIC_CLASS(TransparentStaticText, wxControl);

wxBEGIN_EVENT_TABLE(TransparentStaticText, wxStaticTextBase)
    EVT_PAINT(TransparentStaticText::OnPaint)
wxEND_EVENT_TABLE()

TransparentStaticText::TransparentStaticText() = default;

TransparentStaticText::TransparentStaticText(wxWindow* parent, wxWindowID id, const wxString& label,
                                             const wxPoint& pos, const wxSize& size, long style,
                                             const wxString& name)
{
    Create(parent, id, label, pos, size, style, name);
}

bool TransparentStaticText::Create(wxWindow* parent, wxWindowID id, const wxString& label,
                                   const wxPoint& pos, const wxSize& size, long style,
                                   const wxString& name)
{
    // Must be chosen before the window exists: GTK then leaves its background unpainted.
    SetBackgroundStyle(wxBG_STYLE_TRANSPARENT);
    if (!wxControl::Create(parent, id, pos, size, style, wxDefaultValidator, name))
        return false;
    SetLabel(label);
    // Follows SetLabel because a -1 in size is filled in from the measured text: (200, -1) gives a
    // label 200 wide and as tall as its text.
    SetInitialSize(size);
    // Drawn text is invisible to screen readers unless it says what it is.
    Accessibility::SetLabel(this, label);
    return true;
}

void TransparentStaticText::SetLabel(const wxString& label)
{
    wxControl::SetLabel(label);
    m_visibleLabel = label;
    FitToText();
    Refresh();
}

bool TransparentStaticText::SetFont(const wxFont& font)
{
    // False also means the font is the one already set, so the present size still fits.
    if (!wxControl::SetFont(font))
        return false;
    FitToText();
    Refresh();
    return true;
}

void TransparentStaticText::WXSetVisibleLabel(const wxString& label)
{
    m_visibleLabel = label;
    Refresh();
}

wxSize TransparentStaticText::DoGetBestClientSize() const
{
    wxClientDC dc(const_cast<TransparentStaticText*>(this));
    dc.SetFont(GetFont());
    return dc.GetMultiLineTextExtent(m_visibleLabel);
}

void TransparentStaticText::FitToText()
{
    // GetBestSize caches its answer; without this the label would keep the size of its old text or
    // font.
    InvalidateBestSize();
    if (!HasFlag(wxST_NO_AUTORESIZE))
        SetSize(GetBestSize());
}

void TransparentStaticText::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    const wxSize size = dc.GetSize();
    // The mask passes on just the alignment bits of the style; -1 means no letter is underlined as
    // an accelerator.
    dc.DrawLabel(GetLabel(), wxNullBitmap, wxRect(0, 0, size.x, size.y), GetWindowStyle() & 0x0F00,
                 -1);
}
