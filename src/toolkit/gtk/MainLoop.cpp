#include "toolkit/MainLoop.h"

#include <wx/evtloop.h>

wxEventLoopBase* NewMainLoop()
{
    // GTK's loop keeps the events a yield sets aside for their own windows.
    return new wxEventLoop;
}
