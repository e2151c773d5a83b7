#pragma once

#include <wx/string.h>

class wxFrame;

// Where the window's About item lives. Windows has the window menu of the title bar for it;
// GTK gives programs no access to theirs, so there it is a Help menu of its own. Either way the
// item sends the command `id`.
class AboutMenu
{
public:
    AboutMenu() = delete;

    // Adds the item with label; before the window's first layout, which must count a menu bar.
    static void Add(wxFrame& frame, int id, const wxString& label);
};
