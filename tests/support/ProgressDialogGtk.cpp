/*
 * Works a progress dialog through wx alone: visibility comes from the dialog, and cancelling is a
 * click event handed to its Cancel button.
 */
#include "support/ProgressDialog.h"

#include <wx/button.h>
#include <wx/progdlg.h>

#include <gtest/gtest.h>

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
