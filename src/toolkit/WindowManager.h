#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;

// What the desktop adds round a top-level window and takes from the screen, where the toolkit
// does not say.
class WindowManager
{
public:
    WindowManager() = delete;

    // Readies a new window to be held at one size by its size hints; before its first layout.
    static void Prepare(wxTopLevelWindow& window);

    // Tells the desktop that the window may keep its present size only, once the toolkit has
    // laid it out with the client size client; false while it has not yet, to be asked again
    // later. Only size hints reach a window manager.
    static bool HoldSize(wxTopLevelWindow& window, const wxSize& client);
    // Lets the window take another size, before the program gives it one.
    static void ReleaseSize(wxTopLevelWindow& window);

    // The size of the frame the desktop draws round the window, as far as it can be seen now;
    // nothing until it is known.
    static wxSize Extents(const wxTopLevelWindow& window);

    // The frame's size to count on before the window is first shown, where the desktop measures
    // it only then.
    static wxSize ExtentsBeforeShown();

    // The part of a display that windows may use, from what the toolkit reports.
    static wxRect WorkArea(const wxRect& clientArea, const wxRect& geometry);
};
