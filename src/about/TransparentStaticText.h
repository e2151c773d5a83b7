#pragma once

#include <wx/stattext.h>

// A label that draws only its text, so whatever its parent paints shows between the letters.
// GTK's native label cannot be painted by the program, and the toolkit's generic label paints
// through a handler of its own that runs first, so this one does all its own drawing: same
// interface as a static text, sized to its text in its font, alignment from its style, and "&"
// drawn as itself.
class TransparentStaticText : public wxStaticTextBase
{
public:
    TransparentStaticText();
    TransparentStaticText(wxWindow* parent, wxWindowID id, const wxString& label,
                          const wxPoint& pos, const wxSize& size, long style, const wxString& name);

    bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                const wxSize& size, long style, const wxString& name);

    void SetLabel(const wxString& label) override;
    bool SetFont(const wxFont& font) override;

    virtual void OnPaint(wxPaintEvent& event);

protected:
    wxSize DoGetBestClientSize() const override;
    wxString WXGetVisibleLabel() const override { return m_visibleLabel; }
    void WXSetVisibleLabel(const wxString& label) override;

private:
    // Takes the size of the text in the current font, unless the style fixes the size.
    void FitToText();

    wxString m_visibleLabel;

    wxDECLARE_DYNAMIC_CLASS(TransparentStaticText);
    wxDECLARE_EVENT_TABLE();
};
