// Reads and presses another program's controls with window messages, as screen readers and
// automation tools do. Usage:
//   window_control press TITLE TEXT   BM_CLICK to the enabled button TEXT in a window TITLE
//   window_control press-returns TITLE TEXT MS
//                                     the same, waiting up to MS for the press to return, as a
//                                     screen reader that presses a button waits
//   window_control enabled TITLE TEXT exit code 0 when the button TEXT is enabled
//   window_control status TITLE       prints the status bar's first field
//   window_control press-until TITLE TEXT STATUS BUTTON MS
//                                     presses TEXT, then waits until the status bar reads STATUS
//                                     and BUTTON is enabled; prints how long that took, in ms
//   window_control windows TITLE      prints each shown top-level window TITLE: its class,
//                                     whether it is enabled, and which is in the foreground
// Exit code 1 when no such control is shown, 3 when press-until or press-returns waited MS in
// vain.
#include <cstdio>
#include <cwchar>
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

// Sends BM_CLICK, waiting up to `wait` ms for it: a button's handler may run long work before it
// returns. 1 when there is no such enabled button, 3 when the press did not return in time.
int Press(const wchar_t* title, const wchar_t* text, UINT wait = 200)
{
    const HWND button = Find(title, L"Button", text);
    if (!button || !IsWindowEnabled(button))
        return 1;
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, wait, &result) ? 0 : 3;
}

bool Enabled(const wchar_t* title, const wchar_t* text)
{
    const HWND button = Find(title, L"Button", text);
    return button && IsWindowEnabled(button);
}

std::wstring Status(const wchar_t* title)
{
    const HWND bar = Find(title, L"msctls_statusbar32", nullptr);
    return bar ? TextOf(bar) : std::wstring();
}

BOOL CALLBACK ListTop(HWND window, LPARAM data)
{
    const auto& title = *reinterpret_cast<const std::wstring*>(data);
    if (IsWindowVisible(window) && TextOf(window) == title)
        std::fwprintf(stdout, L"%ls %p %ls%ls\n", ClassOf(window).c_str(),
                      static_cast<void*>(window),
                      IsWindowEnabled(window) ? L"enabled" : L"disabled",
                      window == GetForegroundWindow() ? L", in the foreground" : L"");
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"press" && argc == 4)
        return Press(argv[2], argv[3]) == 1 ? 1 : 0;
    if (command == L"press-returns" && argc == 5)
        return Press(argv[2], argv[3], static_cast<UINT>(std::wcstoul(argv[4], nullptr, 10)));
    if (command == L"enabled" && argc == 4)
        return Enabled(argv[2], argv[3]) ? 0 : 1;
    if (command == L"press-until" && argc == 7)
    {
        // Timed here, in one process: starting a program for each look takes long on a busy
        // machine, and that time is not the program's.
        const ULONGLONG start = GetTickCount64();
        if (Press(argv[2], argv[3]) == 1)
            return 1;
        const ULONGLONG limit = std::wcstoull(argv[6], nullptr, 10);
        for (;;)
        {
            const ULONGLONG waited = GetTickCount64() - start;
            if (Status(argv[2]) == argv[4] && Enabled(argv[2], argv[5]))
            {
                std::printf("%llu\n", waited);
                return 0;
            }
            if (waited > limit)
            {
                std::printf("%llu\n", waited);
                return 3;
            }
            Sleep(20);
        }
    }
    if (command == L"windows" && argc == 3)
    {
        const std::wstring title = argv[2];
        EnumWindows(ListTop, reinterpret_cast<LPARAM>(&title));
        return 0;
    }
    if (command == L"status" && argc == 3)
    {
        const HWND bar = Find(argv[2], L"msctls_statusbar32", nullptr);
        if (!bar)
            return 1;
        std::fputws((TextOf(bar) + L"\n").c_str(), stdout);
        return 0;
    }
    std::fputs("usage: window_control press|enabled TITLE TEXT | press-returns TITLE TEXT MS | "
               "status TITLE | press-until TITLE TEXT STATUS BUTTON MS | windows TITLE\n",
               stderr);
    return 2;
}
