/*
 * Checks the About entry of the window's system menu, working on the frame's native handle. The
 * first test only reads the menu; the second sends the item's command from inside RunInLoop(), so
 * that the modal dialog it opens has a running event loop, and answers that dialog through a hook.
 */
#include "about/AboutDialog.h"
#include "common/WindowIds.h"
#include "support/FrameFixture.h"

#include <string>

#include <windows.h>

namespace
{

using SystemMenuTest = FrameFixture;

// Read through the system's own calls, as the title bar's menu shows it.
TEST_F(SystemMenuTest, EndsWithASeparatorAndTheAboutItem)
{
    const auto window = static_cast<HWND>(m_frame->GetHandle());
    // FALSE gives the window's own menu with the items added to it; TRUE would reset it to the
    // system's default.
    HMENU menu = GetSystemMenu(window, FALSE);
    ASSERT_NE(menu, nullptr);
    const int count = GetMenuItemCount(menu);
    // The lookups below use positions count - 2 and count - 1, which must not be negative.
    ASSERT_GE(count, 2);
    EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(ID_ABOUT_SYSMENU));
    wchar_t label[64] = {};
    GetMenuStringW(menu, count - 1, label, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(label), L"&About Quorvane...");
    MENUITEMINFOW separator{};
    // Windows requires the structure's size to be set before the call.
    separator.cbSize = sizeof separator;
    separator.fMask = MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoW(menu, count - 2, TRUE, &separator));
    EXPECT_TRUE(separator.fType & MFT_SEPARATOR);
    EXPECT_EQ(m_frame->GetMenuBar(), nullptr) << "no Help menu beside the system menu";
}

// Choosing the item sends the window the system's command, as a click in the menu does.
TEST_F(SystemMenuTest, ChoosingAboutOpensTheAboutBox)
{
    wxString title;
    wxTEST_DIALOG(RunInLoop(
                      [this] {
                          SendMessageW(static_cast<HWND>(m_frame->GetHandle()), WM_SYSCOMMAND,
                                       ID_ABOUT_SYSMENU, 0);
                      }),
                  ExpectDialog<AboutDialog>(
                      [&](AboutDialog* dialog)
                      {
                          title = dialog->GetTitle();
                          return wxID_OK;
                      }));
    EXPECT_EQ(title, "About Quorvane...");
}

} // namespace
