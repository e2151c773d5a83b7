/*
 * Passes the text of the status bar's first field on to the accessibility layer whenever the bar
 * updates that field.
 */
#include "mainframe/AccessibleStatusBar.h"

#include "toolkit/Accessibility.h"

AccessibleStatusBar::AccessibleStatusBar(wxWindow* parent, wxWindowID id, long style)
    : wxStatusBar(parent, id, style)
{
    Accessibility::SetStatus(this, wxString());
}

void AccessibleStatusBar::DoUpdateStatusText(int number)
{
    wxStatusBar::DoUpdateStatusText(number);
    if (number == 0)
        Accessibility::SetStatus(this, GetStatusText(0));
}
