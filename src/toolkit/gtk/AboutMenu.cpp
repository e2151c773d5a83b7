/*
 * Gives the frame a new menu bar with one Help menu, which the frame then owns.
 */
#include "toolkit/AboutMenu.h"

#include <wx/frame.h>
#include <wx/menu.h>

void AboutMenu::Add(wxFrame& frame, int id, const wxString& label)
{
    auto* helpMenu = new wxMenu;
    helpMenu->Append(id, label, wxString());
    auto* menuBar = new wxMenuBar;
    menuBar->Append(helpMenu, "&Help");
    frame.SetMenuBar(menuBar);
}
