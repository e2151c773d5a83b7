#include "common/WindowIds.h"
#include "mainframe/AboutMenu.h"

#include <wx/frame.h>
#include <wx/menu.h>

void AboutMenu::Add(wxFrame& frame, const wxString& label)
{
    auto* helpMenu = new wxMenu;
    helpMenu->Append(ID_ABOUT_SYSMENU, label, wxString());
    auto* menuBar = new wxMenuBar;
    menuBar->Append(helpMenu, "&Help");
    frame.SetMenuBar(menuBar);
}
