#include "toolkit/WindowManager.h"

#include <wx/toplevel.h>

void WindowManager::Prepare(wxTopLevelWindow&)
{
    // Windows keeps a window without a resizing border at the size the program gives it.
}

bool WindowManager::HoldSize(wxTopLevelWindow&, const wxSize&)
{
    // A window without a resizing border is one size for Windows already.
    return true;
}

void WindowManager::ReleaseSize(wxTopLevelWindow&) {}

wxSize WindowManager::Extents(const wxTopLevelWindow&)
{
    // The toolkit counts the caption and borders in the window's size from the start.
    return wxSize();
}

wxSize WindowManager::ExtentsBeforeShown()
{
    return wxSize();
}

wxRect WindowManager::WorkArea(const wxRect& clientArea, const wxRect&)
{
    // The taskbar's place is known to the system.
    return clientArea;
}
