/*
 * Paints a bitmap bundle as a panel's background. The setters only store their value and request a
 * repaint; OnPaint picks the bitmap and works out the scale afresh each time, so a new window size
 * or screen scale needs no other bookkeeping.
 */
#include "about/wxImagePanel.h"

#include <wx/dcclient.h>
#include <wx/intl.h>

wxIMPLEMENT_CLASS(wxImagePanel, wxPanel);

wxImagePanel::wxImagePanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, _("ImagePanel")),
      m_stretch(false)
{
    // Until SetBitmap is called the bundle is empty, and painting just clears the panel.
    Bind(wxEVT_PAINT, &wxImagePanel::OnPaint, this);
}

wxImagePanel::~wxImagePanel()
{
    m_bitmap = wxBitmapBundle();
}

void wxImagePanel::SetBitmap(const wxBitmapBundle& bitmap)
{
    m_bitmap = bitmap;
    Refresh();
}

void wxImagePanel::SetStretch(bool stretch)
{
    m_stretch = stretch;
    Refresh();
}

void wxImagePanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.Clear();
    if (!m_bitmap.IsOk())
        return;
    // The drawing for this screen's scale, shown at the picture's own size in window units.
    wxBitmap bitmap = m_bitmap.GetBitmapFor(this);
    const wxSize size = m_bitmap.GetDefaultSize();
    if (!bitmap.IsOk() || size.x <= 0 || size.y <= 0)
        return;
    // A 64-pixel-wide bitmap for a picture of default width 32 gets factor 2 and so still measures
    // 32 units. The check above keeps this division from meeting a zero.
    bitmap.SetScaleFactor(static_cast<double>(bitmap.GetWidth()) / size.x);
    if (m_stretch)
    {
        const wxSize client = GetClientSize();
        // Each axis is scaled separately, so proportions may change: a 320x240 picture in a
        // 640x240 panel is drawn with factors 2 and 1.
        dc.SetUserScale(static_cast<double>(client.x) / size.x,
                        static_cast<double>(client.y) / size.y);
    }
    dc.DrawBitmap(bitmap, 0, 0, false);
    dc.SetUserScale(1.0, 1.0);
}
