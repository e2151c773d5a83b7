#pragma once

#include <wx/gdicmn.h>

class MainFrame;
class wxFrame;
class wxStaticBoxSizer;
class wxTopLevelWindow;

// Keeps the fixed-size main window inside the screen's work area, decorations included: on a
// short work area the two text boxes give up height first, down to three lines each, and only
// then does the content scroll. With room to spare the layout stays as built.
class ScreenFit
{
public:
    ScreenFit() = delete;

    // Each text box's height in the full layout.
    static constexpr int kTextBoxHeight = 100;

    // Readies a new frame's decorations for fitting; before its first layout.
    static void Prepare(wxTopLevelWindow& frame);

    // Fits the frame to area (screen coordinates) and centres it there.
    static void Apply(MainFrame& frame, const wxRect& area);

    // Keeps a group wide enough for its title in the font it really shows: GTK measures a
    // group box without the width of a bold title.
    static void KeepTitleWidth(wxStaticBoxSizer& group);

    // The part of the frame's display that windows may use.
    static wxRect WorkArea(const wxTopLevelWindow& frame);

    // Whether the frame's outer size, decorations included, fits within area.
    static bool Fits(const wxFrame& frame, const wxRect& area);
};
