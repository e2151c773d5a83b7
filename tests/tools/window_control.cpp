// Reads and presses another program's controls with window messages, as screen readers and
// automation tools do. Usage:
//   window_control press TITLE TEXT   BM_CLICK to the enabled button TEXT in a window TITLE
//   window_control enabled TITLE TEXT exit code 0 when the button TEXT is enabled
//   window_control status TITLE       prints the status bar's first field
// Exit code 1 when no such control is shown.
#include <cstdio>
#include <string>

#include <windows.h>

namespace
{

struct Search
{
    std::wstring title;
    std::wstring className;
    std::wstring text; // empty: any
    HWND found = nullptr;
};

std::wstring TextOf(HWND window)
{
    wchar_t text[512] = {};
    // Through the system, which carries the text across processes.
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, 2000, &length))
        return {};
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

// A button's text without its mnemonic marks.
std::wstring Plain(std::wstring text)
{
    std::wstring plain;
    for (wchar_t c : text)
        if (c != L'&')
            plain += c;
    return plain;
}

BOOL CALLBACK VisitChild(HWND child, LPARAM data)
{
    Search& search = *reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(child) || _wcsicmp(ClassOf(child).c_str(), search.className.c_str()))
        return TRUE;
    if (!search.text.empty() && Plain(TextOf(child)) != search.text)
        return TRUE;
    search.found = child;
    return FALSE;
}

BOOL CALLBACK VisitTop(HWND top, LPARAM data)
{
    Search& search = *reinterpret_cast<Search*>(data);
    if (IsWindowVisible(top) && TextOf(top) == search.title)
        EnumChildWindows(top, VisitChild, data);
    return search.found ? FALSE : TRUE;
}

HWND Find(const wchar_t* title, const wchar_t* className, const wchar_t* text)
{
    Search search{title, className, text ? text : L""};
    EnumWindows(VisitTop, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"press" && argc == 4)
    {
        const HWND button = Find(argv[2], L"Button", argv[3]);
        if (!button || !IsWindowEnabled(button))
            return 1;
        // A button's handler may run long work before it returns: do not wait for it.
        DWORD_PTR result = 0;
        SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 200, &result);
        return 0;
    }
    if (command == L"enabled" && argc == 4)
    {
        const HWND button = Find(argv[2], L"Button", argv[3]);
        return button && IsWindowEnabled(button) ? 0 : 1;
    }
    if (command == L"status" && argc == 3)
    {
        const HWND bar = Find(argv[2], L"msctls_statusbar32", nullptr);
        if (!bar)
            return 1;
        std::fputws((TextOf(bar) + L"\n").c_str(), stdout);
        return 0;
    }
    std::fputs("usage: window_control press|enabled TITLE TEXT | status TITLE\n", stderr);
    return 2;
}
