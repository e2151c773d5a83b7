#pragma once

#include <wx/stopwatch.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include <cstdint>
#include <memory>
#include <vector>

class wxEvent;
class wxFrame;
class wxProgressDialog;
class wxWindow;

// Keeps the window alive through stepped file work on the one thread. From the first step to
// the end the window's content is disabled, so that no click, key, drop or accessibility action
// can change a setting, a name or a result under the work, while the event loop goes on
// (repaints, timers, a desktop's pings). Once the work has run for half a second a progress
// dialog shows the file, the elapsed and remaining time and Cancel. The frame itself stays
// enabled: its close box cancels the work and closes the window when the work has unwound.
class LongWork
{
public:
    static constexpr long kDialogDelayMs = 500;
    // How long work runs before the dialog shows; tests change it.
    static void SetDialogDelay(long milliseconds) { s_dialogDelayMs = milliseconds; }

    // `focus`: the control that gets the keyboard back at the end, by default the one that has
    // it when the work begins (a dialog just before the work, as Save File's chooser, may have
    // left none).
    LongWork(wxFrame* frame, const wxString& message, wxWindow* focus = nullptr);
    ~LongWork();

    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // The work under way, if any.
    static LongWork* Current() { return s_current; }

    // Whether an event could change what the work depends on: commands, keys, drops. While
    // work runs the window refuses them, as any disabled window does.
    static bool IsInput(const wxEvent& event);

    // Called between steps; false once the work is to stop.
    bool Continue(std::uintmax_t done, std::uintmax_t total);

    // The user wants to quit: the work stops at once and the window closes after it.
    void CancelAndClose();

    // The progress dialog, once the work has run long enough to show it.
    wxProgressDialog* Dialog() const { return m_dialog.get(); }

private:
    void DisableInput();

    static inline long s_dialogDelayMs = kDialogDelayMs;
    static inline LongWork* s_current = nullptr;

    LongWork* m_outer;
    wxFrame* m_frame;
    wxString m_message;
    wxStopWatch m_clock;
    std::unique_ptr<wxProgressDialog> m_dialog;
    std::vector<wxWeakRef<wxWindow>> m_disabled;
    wxWeakRef<wxWindow> m_focus;
    bool m_inputDisabled = false;
    bool m_cancelled = false;
    bool m_closeAfter = false;
};
