#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>

// A panel that paints a picture over its area: at its own size from the top-left corner, or
// stretched to fill the whole client area.
class wxImagePanel : public wxPanel
{
public:
    explicit wxImagePanel(wxWindow* parent);
    ~wxImagePanel() override;

    void SetBitmap(const wxBitmap& bitmap);
    void SetStretch(bool stretch);

    void OnPaint(wxPaintEvent& event);

private:
    wxBitmap m_bitmap;
    bool m_stretch;

    wxDECLARE_CLASS(wxImagePanel);
};
