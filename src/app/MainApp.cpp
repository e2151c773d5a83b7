#include "app/MainApp.h"

#include "about/AboutDialog.h"
#include "app/MyAppTraits.h"
#include "app/Version.h"
#include "mainframe/MainFrame.h"
#include "resources/ResourceImages.h"
#include "toolkit/BusyCursorFile.h"

#include <wx/convauto.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/uilocale.h>

MainApp::MainApp()
    : m_programName("Quorvane"), m_makerName("Marrowick Software"),
      m_versionText(wxString("Quorvane version ") + quorvane::kVersion),
      m_legalText("Copyright (c) 2026 Marrowick Software"), m_licenceText("Free Software")
{
}

MainApp::~MainApp() = default;

MainApp& MainApp::Get()
{
    return *static_cast<MainApp*>(wxTheApp);
}

void MainApp::PrepareToolkit()
{
    // wxGTK leaves the process in the C locale; text and file names follow the user's.
    wxUILocale::UseDefault();
    ResourceImages::Initialise();
}

wxCursor MainApp::LoadBusyCursor(const wxString& path)
{
    if (!path.empty() && wxFileExists(path))
    {
        // The toolkit logs its own errors for a file it cannot read; the fallback is enough.
        wxLogNull quiet;
        wxCursor cursor(path, wxBITMAP_TYPE_ANI, 0, 0);
        if (cursor.IsOk())
            return cursor;
    }
    return *wxHOURGLASS_CURSOR;
}

void MainApp::SetIdentity()
{
    SetVendorName(m_makerName);
    SetVendorDisplayName(m_makerName);
    SetAppName(m_programName);
    SetAppDisplayName(m_programName);

    // After the application name: the documents folder may be the program's own subfolder.
    m_documentsFolder = wxStandardPaths::Get().GetAppDocumentsDir();
}

bool MainApp::OnInit()
{
    PrepareToolkit();
    wxConvAuto::SetFallbackEncoding(wxFONTENCODING_SYSTEM);
    m_documentsFolder.clear();

    SetIdentity();

    auto* frame = new MainFrame;
    SetTopWindow(frame);
    frame->m_lastFolder = m_documentsFolder;

    m_busyCursor = LoadBusyCursor(BusyCursorFile());

    // Anything logged so far is shown now, not behind the splash.
    wxLog::FlushActive();
    ShowStartupSplash();
    frame->Show(true);
    return true;
}

void MainApp::ShowStartupSplash()
{
    AboutDialog splash(GetTopWindow(), m_programName, m_versionText, m_legalText, m_licenceText,
                       m_buildSuffix, m_extraNotice);
    splash.m_autoClose = true;
    splash.ShowModal();
}

int MainApp::OnExit()
{
    return wxApp::OnExit();
}

wxAppTraits* MainApp::CreateTraits()
{
    return new MyAppTraits;
}
