/*
 * Installs MainApp before wxEntryStart, so that wxWidgets adopts it, and prepares it or cleans up
 * only if that start succeeded.
 */
#include "support/ToolkitSession.h"

#include "app/MainApp.h"

#include <wx/init.h>

ToolkitSession::ToolkitSession(int& argc, char** argv)
{
    wxApp::SetInstance(new MainApp);
    m_started = wxEntryStart(argc, argv);
    if (!m_started)
        return;
    MainApp::PrepareToolkit();
    MainApp::Get().SetIdentity();
    MainApp::Get().m_busyCursor = *wxHOURGLASS_CURSOR;
}

ToolkitSession::~ToolkitSession()
{
    if (m_started)
        wxEntryCleanup();
}
