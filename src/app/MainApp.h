#pragma once

#include <wx/app.h>
#include <wx/cursor.h>
#include <wx/string.h>

// The application object: identity strings, the busy cursor and the start-up sequence.
class MainApp : public wxApp
{
public:
    MainApp();
    ~MainApp() override;

    bool OnInit() override;
    int OnExit() override;
    wxAppTraits* CreateTraits() override;

    // The running application object.
    static MainApp& Get();

    // Start-up work that tests of the windows need too: the user's locale and the image
    // handler. Call once the toolkit is initialised.
    static void PrepareToolkit();

    // Names the program and its maker to the toolkit (message box titles come from this) and
    // finds the documents folder.
    void SetIdentity();

    // The animated cursor in path, or the stock hourglass when it is missing or unreadable.
    // Says nothing either way.
    static wxCursor LoadBusyCursor(const wxString& path);

    wxString m_programName;
    wxString m_makerName;
    wxString m_versionText;
    wxString m_legalText;
    wxString m_licenceText;
    wxString m_buildSuffix;
    wxString m_extraNotice;
    wxString m_documentsFolder;
    wxCursor m_busyCursor;

private:
    void ShowStartupSplash();
};
