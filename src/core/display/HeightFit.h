#pragma once

namespace quorvane
{

// How the main window's height fits a screen's work area.
struct HeightFit
{
    int boxHeight;    // each of the two text boxes' height
    bool scroll;      // the content scrolls inside the window
    int windowHeight; // the window's outer height, decorations included
};

// natural: the window's outer height with the full layout, in which each of the two text
// boxes is boxHeight high; minBox: the least a text box keeps (three lines of text);
// available: the work area's height. Where the window does not fit, the text boxes give up
// height first, equally; only when both are at minBox does the content scroll instead.
HeightFit FitHeight(int natural, int boxHeight, int minBox, int available);

} // namespace quorvane
