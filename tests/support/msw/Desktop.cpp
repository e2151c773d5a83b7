#include "support/GuiTestEnvironment.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/toplevel.h>

#include <windows.h>

std::string ReadClipboard()
{
    // The system clipboard, as any other program reads it, with Windows' CR LF line ends given
    // as the program's LF.
    if (!OpenClipboard(nullptr))
        return "<clipboard busy>";
    std::string text = "<no clipboard text>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
    {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data)))
        {
            text = AsTextBoxGivesItBack(wide).utf8_string();
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void QueueCloseBox(wxTopLevelWindow* window)
{
    // What the system makes of a click on the close box, or of Alt+F4.
    PostMessageW(static_cast<HWND>(window->GetHandle()), WM_SYSCOMMAND, SC_CLOSE, 0);
}

wxImage GrabScreen(const wxRect& rect)
{
    // Wine loses what a window paints before the X server shows it, which Windows never does:
    // the windows on the screen paint again first.
    RedrawWindow(nullptr, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    // The screen's own device context: what is shown, not what a window would paint.
    wxBitmap bitmap(rect.width, rect.height, 24);
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

wxString AsTextBoxGivesItBack(const wxString& text)
{
    wxString lines = text;
    lines.Replace("\r\n", "\n");
    lines.Replace("\r", "\n");
    return lines;
}

const char* NoSimulatedKeys()
{
    // Wine's own export: the test runs under Wine, not Windows.
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        return "under Wine on Xvfb, keys made with SendInput never reach the window, even the "
               "foreground one; real X key events do (the program's smoke test types them)";
    return nullptr;
}

std::vector<std::size_t> LongSourceLines()
{
    return {200000};
}
