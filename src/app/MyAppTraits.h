#pragma once

#include <wx/apptrait.h>

// Gives the toolkit the program's own GUI log target and event loop.
class MyAppTraits : public wxGUIAppTraits
{
public:
    wxLog* CreateLogTarget() override;
    wxEventLoopBase* CreateEventLoop() override;
};
