#pragma once

#include <wx/bmpbndl.h>
#include <wx/panel.h>

// A panel that paints a picture over its area: at its own size from the top-left corner, or
// stretched to fill the whole client area; on a screen that doubles its pixels, from the
// picture's drawing for it where there is one.
class wxImagePanel : public wxPanel
{
public:
    explicit wxImagePanel(wxWindow* parent);
    ~wxImagePanel() override;

    void SetBitmap(const wxBitmapBundle& bitmap);
    void SetStretch(bool stretch);

    void OnPaint(wxPaintEvent& event);

private:
    wxBitmapBundle m_bitmap;
    bool m_stretch;

    wxDECLARE_CLASS(wxImagePanel);
};
