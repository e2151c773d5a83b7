#include "toolkit/AboutMenu.h"

#include <wx/frame.h>
#include <wx/menu.h>

void AboutMenu::Add(wxFrame& frame, int id, const wxString& label)
{
    // The toolkit sends what is chosen here as a menu command, like any menu's.
    wxMenu* menu = frame.MSWGetSystemMenu();
    if (!menu)
        return;
    menu->AppendSeparator();
    menu->Append(id, label, wxString());
}
