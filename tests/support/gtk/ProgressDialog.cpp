/*
 * Checks a progress dialog from two sides: visibility and the Cancel click go through wx, while
 * ownership and sensitivity are asked of GTK.
 */
#include "support/ProgressDialog.h"

#include <wx/button.h>
#include <wx/progdlg.h>
#include <wx/toplevel.h>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

bool ProgressOnScreen(wxProgressDialog* dialog)
{
    return dialog->IsShown();
}

void PressProgressCancel(wxProgressDialog* dialog)
{
    auto* cancel = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
    ASSERT_NE(cancel, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(cancel);
    cancel->ProcessWindowEvent(click);
}

bool ProgressOwnedBy(wxProgressDialog* dialog, wxTopLevelWindow* owner)
{
    return gtk_window_get_transient_for(GTK_WINDOW(dialog->GetHandle())) ==
           GTK_WINDOW(owner->GetHandle());
}

bool TakesInput(wxTopLevelWindow* window)
{
    // Both wx's own flag and GTK's sensitivity must be on; either one off gives false.
    return window->IsEnabled() && gtk_widget_get_sensitive(window->GetHandle());
}
