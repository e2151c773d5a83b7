#pragma once

#include <wx/apptrait.h>

// Gives the toolkit the program's own GUI log target.
class MyAppTraits : public wxGUIAppTraits
{
public:
    wxLog* CreateLogTarget() override;
};
