#include "support/ProgressDialog.h"

#include <wx/msw/wrapcctl.h>
#include <wx/progdlg.h>
#include <wx/toplevel.h>

#include <gtest/gtest.h>

bool ProgressOnScreen(wxProgressDialog* dialog)
{
    const auto window = static_cast<HWND>(dialog->GetHandle());
    return window && IsWindowVisible(window);
}

void PressProgressCancel(wxProgressDialog* dialog)
{
    // The task dialog's own message for a button press; posted, since its thread may be
    // waiting for ours.
    const auto window = static_cast<HWND>(dialog->GetHandle());
    ASSERT_NE(window, nullptr);
    PostMessageW(window, TDM_CLICK_BUTTON, IDCANCEL, 0);
}

bool ProgressOwnedBy(wxProgressDialog* dialog, wxTopLevelWindow* owner)
{
    return GetWindow(static_cast<HWND>(dialog->GetHandle()), GW_OWNER) ==
           static_cast<HWND>(owner->GetHandle());
}

bool TakesInput(wxTopLevelWindow* window)
{
    return IsWindowEnabled(static_cast<HWND>(window->GetHandle()));
}
