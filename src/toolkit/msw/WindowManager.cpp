#include "mainframe/WindowFrame.h"

#include <wx/toplevel.h>

void WindowFrame::Prepare(wxTopLevelWindow&)
{
    // Windows keeps a window without a resizing border at the size the program gives it.
}

bool WindowFrame::HoldSize(wxTopLevelWindow&, const wxSize&)
{
    // A window without a resizing border is one size for Windows already.
    return true;
}

void WindowFrame::ReleaseSize(wxTopLevelWindow&) {}

wxSize WindowFrame::Extents(const wxTopLevelWindow&)
{
    // The toolkit counts the caption and borders in the window's size from the start.
    return wxSize();
}

wxSize WindowFrame::ExtentsBeforeShown()
{
    return wxSize();
}

wxRect WindowFrame::WorkArea(const wxRect& clientArea, const wxRect&)
{
    // The taskbar's place is known to the system.
    return clientArea;
}
