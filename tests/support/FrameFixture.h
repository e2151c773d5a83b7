#pragma once

#include "mainframe/MainFrame.h"
#include "support/GuiTestEnvironment.h"
#include "support/ScratchDir.h"

#include <wx/filedlg.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class wxButton;
class wxWindow;
class wxRadioButton;

// A shown main window and a log that collects what the window reports.
class FrameFixture : public ::testing::Test
{
public:
    FrameFixture();
    ~FrameFixture() override;

    std::vector<wxString> Errors() const { return m_log->Texts(wxLOG_Error); }
    std::vector<wxString> StatusTexts() const { return m_log->Texts(wxLOG_Status); }

    // User actions through the events the controls send. Each refuses a disabled control, as
    // the real control would, and then lets the window go idle.
    void Select(wxRadioButton* radio);
    void Click(wxButton* button);
    // Sets the source box's text as typing would change it (one text-changed event).
    void Type(const wxString& text);
    void PressEscape();
    // Browse... and Save File, with the file chooser answered with path ("" cancels it).
    void ChooseInputFile(const wxString& path);
    void SaveAs(const wxString& path);
    // Idle processing: pending events and the update-UI rules.
    void Idle();
    // Replaces the window with a fresh one.
    void Reopen();
    // Replaces the window with the one the program's start-up makes, after its splash.
    void StartProgram();
    // Converts the file at path with the given conversion type through DoConvert, with a
    // stale result left in the members first, as an earlier conversion leaves one.
    void ConvertFile(const wxString& path, int type = 0);

    // Gives control the keyboard focus and checks that as much of it as the window's content
    // panel can show is then in view.
    void ExpectReachable(wxWindow* control);
    // The window, outer (decorations included), is inside the work area, and scrolls only
    // where its content does not fit, and then with all the room there is, the text boxes given
    // up first. Where the area is roomy the full layout shows, unscrolled.
    void ExpectFitted(const wxRect& area, const wxRect& outer);
    // The controls a user reaches from the keyboard, the file ones last (they need File).
    std::vector<wxWindow*> KeyboardControls() const;

    // Whether the window still exists: Escape, EXIT and the close box delete it.
    bool FrameAlive() const { return m_alive.get() != nullptr; }

    MainFrame* m_frame;
    CollectingLog* m_log;

private:
    void CloseWindow();
    void WaitUntilShown();

    ScopedLogTarget m_scope;
    wxWeakRef<MainFrame> m_alive;
};

// Whether the character at `position` of a text box is drawn inside the box's client area, of
// `size`, after the one before it in reading order: to its right on the same row, or on a row
// below. `at` gives where the box draws a position. Waits for the box to scroll there.
::testing::AssertionResult ShownInReadingOrder(const std::function<wxPoint(long)>& at,
                                               const wxSize& size, long position);

// The wildcard the window gives both file choosers.
inline const wxString kAllFiles = "All Files (*.*)|*.*||";

// Runs command inside a running event loop, as the loop runs a click's handler, so that work
// which yields really lets events in; returns once the command has ended.
void RunInLoop(const std::function<void()>& command);

// Every byte of a file.
std::string ReadBytes(const wxString& path);

// A scratch folder with the toolkit's strings for names and paths.
class WxScratchDir
{
public:
    // The folder itself for an empty name.
    wxString Path(const wxString& name = wxString()) const;
    wxString Write(const wxString& name, const std::string& bytes) const;
    std::size_t Entries() const { return m_dir.Entries(); }

private:
    ScratchDir m_dir;
};

// Answers a file chooser with path (or cancels it when path is empty), recording the folder
// and default name it opened with. With showing, the chooser ends up showing that folder
// instead of the path's, as after a path typed into its location field.
struct FileDialogSeen
{
    wxString directory, name, wildcard, title;
    long style = 0;
};
ExpectDialog<wxFileDialog> AnswerFileDialog(const wxString& path, FileDialogSeen* seen = nullptr,
                                            const wxString& showing = wxString());
