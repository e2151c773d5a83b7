#include "app/MainApp.h"

#include <wx/debug.h>
#include <wx/log.h>

wxIMPLEMENT_APP_NO_MAIN(MainApp);

int main(int argc, char** argv)
{
    // Failed toolkit assertions stay silent and debug and trace messages are dropped.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    return wxEntry(argc, argv);
}
