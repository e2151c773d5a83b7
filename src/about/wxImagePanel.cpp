#include "about/wxImagePanel.h"

#include <wx/dcclient.h>
#include <wx/intl.h>

wxIMPLEMENT_CLASS(wxImagePanel, wxPanel);

wxImagePanel::wxImagePanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, _("ImagePanel")),
      m_bitmap(wxNullBitmap), m_stretch(false)
{
    Bind(wxEVT_PAINT, &wxImagePanel::OnPaint, this);
}

wxImagePanel::~wxImagePanel()
{
    m_bitmap = wxNullBitmap;
}

void wxImagePanel::SetBitmap(const wxBitmap& bitmap)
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
    if (m_stretch)
    {
        const wxSize client = GetClientSize();
        const int w = m_bitmap.GetWidth();
        const int h = m_bitmap.GetHeight();
        if (w > 0 && h > 0)
            dc.SetUserScale(static_cast<double>(client.x) / w, static_cast<double>(client.y) / h);
    }
    dc.DrawBitmap(m_bitmap, 0, 0, false);
    dc.SetUserScale(1.0, 1.0);
}
