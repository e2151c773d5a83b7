#pragma once

class wxProgressDialog;
class wxTopLevelWindow;

// The long work's progress dialog as a user meets it. GTK shows wx's own dialog; Windows shows
// the system's task dialog, which runs on a thread of its own.

// Whether the dialog is on the screen yet.
bool ProgressOnScreen(wxProgressDialog* dialog);
// Presses its Cancel button, as a click does.
void PressProgressCancel(wxProgressDialog* dialog);
// Whether the dialog belongs to `owner`: the desktop keeps it above it.
bool ProgressOwnedBy(wxProgressDialog* dialog, wxTopLevelWindow* owner);
// Whether the desktop lets `window` take input (its close box), as the system sees it.
bool TakesInput(wxTopLevelWindow* window);
