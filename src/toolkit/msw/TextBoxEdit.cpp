#include "toolkit/TextBoxEdit.h"

#include <wx/textctrl.h>

#include <richedit.h>
#include <windows.h>

void TextBoxEdit::Prepare(wxTextCtrl&)
{
    // The end of the busy cursor leaves Windows' boxes as they are.
}

void TextBoxEdit::ReplaceEnd(wxTextCtrl& box, long from, const wxString& tail)
{
    // The replace selects its end and scrolls there: the selection and the view are put back.
    const auto window = static_cast<HWND>(box.GetHWND());
    CHARRANGE selection{};
    POINT view{};
    SendMessageW(window, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    SendMessageW(window, EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&view));
    box.Replace(from, box.GetLastPosition(), tail);
    SendMessageW(window, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    SendMessageW(window, EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(&view));
}
