#include "toolkit/Accessibility.h"

#include <wx/window.h>

#include <windows.h>

// Screen readers on Windows name a plain window by its window text, which a drawn label or
// status bar keeps apart from what it draws; an edit box is named by the label before it in the
// tab order, which the toolkit sets.

void Accessibility::SetName(wxWindow*, const wxString&) {}

void Accessibility::SetLabel(wxWindow* window, const wxString& text)
{
    SetWindowTextW(static_cast<HWND>(window->GetHandle()), text.wc_str());
}

void Accessibility::SetStatus(wxWindow* window, const wxString& text)
{
    SetWindowTextW(static_cast<HWND>(window->GetHandle()), text.wc_str());
}
