#pragma once

#include <wx/gdicmn.h>

#include <optional>

class MainFrame;
class wxFrame;
class wxStaticBoxSizer;
class wxTopLevelWindow;

// Keeps the fixed-size main window inside its screen's work area, decorations included. On a
// short work area the two text boxes give up height first, down to three lines each, and only
// then does the content scroll; on a narrow one the content scrolls sideways. With room to
// spare the layout stays as built. The window is fitted when it is shown and again when its
// screen, work area, scale or decorations change, never because it was moved: a window the user
// moves stays where it was put.
class ScreenFit
{
public:
    // Each text box's height in the full layout, and the narrowest the window is made where
    // the screen has the room: in pixels of a 96 DPI screen.
    static constexpr int kTextBoxHeight = 100;
    static constexpr int kLeastWidth = 550;

    explicit ScreenFit(MainFrame& frame);

    // Keeps a group wide enough for its title in the font it really shows: GTK measures a
    // group box without the width of a bold title.
    static void KeepTitleWidth(wxStaticBoxSizer& group);

    // The part of the frame's display that windows may use.
    static wxRect WorkArea(const wxTopLevelWindow& frame);

    // The window was shown: fitted and centred in its work area.
    void Shown();
    // The window moved, or its screen changed: fitted again, where it is, if what it was
    // fitted to has changed.
    void Check();
    // Fits the window to area (screen coordinates): centred there, or kept where it is as far
    // as the area allows.
    void Apply(const wxRect& area, bool centre);

private:
    // What a fit depends on.
    struct Setting
    {
        int display;
        wxRect area;
        double scale;
        double dpiScale;
        wxSize decorations;
        bool operator==(const Setting&) const = default;
    };
    Setting Current() const;
    // The decorations to fit for now.
    wxSize Decorations() const;
    // Notes whether a window manager has framed the window.
    void NoteFrame();
    // Gives the window the client size of the last fit.
    void Resize();

    static constexpr int kMostCorrections = 5;

    MainFrame& m_frame;
    std::optional<Setting> m_fitted;
    wxSize m_client;
    // The last size the window had instead, already put right.
    wxSize m_refused;
    int m_corrections = 0;
    // Whether the window manager has been told the window's one size.
    bool m_held = false;
    // Whether a window manager's frame has been seen round the window.
    bool m_framed = false;
};
