#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class TransparentStaticText;
class wxButton;
class wxImagePanel;
class wxTimer;
class wxTimerEvent;

// The About box: a gradient picture with the program's identity written on it. With
// m_autoClose set before ShowModal it is the start-up splash: no button, centred, and gone
// after one second.
class AboutDialog : public wxDialog
{
public:
    AboutDialog(wxWindow* parent, wxString programName, wxString versionText, wxString legalText,
                wxString licenceText, wxString buildSuffix, wxString extraNotice);
    ~AboutDialog() override;

    bool m_autoClose;

private:
    void BuildContent();
    void OnInitDialog(wxInitDialogEvent& event);
    void OnTimer(wxTimerEvent& event);

    TransparentStaticText* m_versionLabel;
    TransparentStaticText* m_legalLabel;
    TransparentStaticText* m_licenceLabel;
    TransparentStaticText* m_buildLabel;
    wxImagePanel* m_panel;
    wxTimer* m_timer;
    wxButton* m_buttonOK;
    wxString m_buildText;
    wxString m_versionText;
    wxString m_legalText;
    wxString m_licenceText;
    wxString m_extraNotice;

    wxDECLARE_EVENT_TABLE();
};
