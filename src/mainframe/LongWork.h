#pragma once

#include <wx/stopwatch.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>

class wxProgressDialog;
class wxWindow;

// Keeps the window alive through stepped file work on the one thread: between steps the event
// loop handles everything but the user's input (repaints, a desktop's pings), and once the work
// has run for half a second a progress dialog shows the file, the elapsed and remaining time
// and Cancel, with every other window disabled so that no setting can change under the work.
class LongWork
{
public:
    static constexpr long kDialogDelayMs = 500;
    // How long work runs before the dialog shows; tests shorten it.
    static void SetDialogDelay(long milliseconds) { s_dialogDelayMs = milliseconds; }

    LongWork(wxWindow* parent, const wxString& message);
    ~LongWork();

    // Called between steps; false once the user has cancelled.
    bool Continue(std::uintmax_t done, std::uintmax_t total);

    bool Cancelled() const { return m_cancelled; }

private:
    static inline long s_dialogDelayMs = kDialogDelayMs;

    wxWindow* m_parent;
    wxString m_message;
    wxStopWatch m_clock;
    std::unique_ptr<wxProgressDialog> m_dialog;
    bool m_cancelled = false;
};
