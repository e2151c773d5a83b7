#pragma once

#include <wx/log.h>
#include <wx/string.h>
#include <wx/testing.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Test helpers for real windows under Xvfb.

// Failure messages show a wxString as its text, not as an array of code units.
inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_string() << '"';
}

// Collects log records instead of showing them, so a stray error never opens a box.
class CollectingLog : public wxLog
{
public:
    struct Record
    {
        wxLogLevel level;
        wxString text;
    };
    std::vector<Record> records;

    std::vector<wxString> Texts(wxLogLevel level) const;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;
};

// Makes `log` the active target for its lifetime and restores the previous one.
class ScopedLogTarget
{
public:
    explicit ScopedLogTarget(wxLog* log);
    ~ScopedLogTarget();

private:
    wxLog* m_previous;
    wxLog* m_log;
};

// Runs pending events and idle handlers once.
void ProcessEvents();

// Pumps the event loop until done() holds or the timeout passes; returns done(). A test that
// goes on after a timeout passes on what never came, so the result must be checked.
[[nodiscard]] bool PumpUntil(const std::function<bool()>& done,
                             std::chrono::milliseconds timeout = std::chrono::seconds(5));

// What the screen shows in rect (screen coordinates).
class wxImage;
class wxRect;
wxImage GrabScreen(const wxRect& rect);
// The same once painting has settled: two grabs a few frames apart agree. Fails the test when
// the screen keeps changing.
wxImage GrabSettledScreen(const wxRect& rect);

// How many of drawn's pixels differ from what shown holds at the best of its offsets up to
// 2 * slack each way: shown is a grab slack pixels larger than drawn on every side, as the
// toolkit may round a picture's place by a pixel or two.
int FewestDifferentPixels(const wxImage& shown, const wxImage& drawn, int slack);

// A rectangle as WIDTHxHEIGHT+X+Y.
std::string RectText(const wxRect& rect);

// How many of the image's 2x2 blocks hold more than one colour: a picture scaled up from half
// its size by doubling each pixel has none.
int MixedBlocks(const wxImage& image);

// While one exists, modal dialogs run for real instead of failing the test.
class AllowRealModal
{
public:
    AllowRealModal();
    ~AllowRealModal();
};

// Text on the desktop's clipboard as another program sees it.
std::string ReadClipboard();

class wxTopLevelWindow;

// Gives the window the close request its title bar's close box makes, through the system's
// queue: the window hears it when a loop next takes events from there.
void QueueCloseBox(wxTopLevelWindow* window);

// Why keys made by wxUIActionSimulator cannot reach our windows here, or nullptr where they can.
const char* NoSimulatedKeys();

// text as a multi-line text box gives it back: GTK's keeps it as it is, Windows' keeps every
// line end (CR, LF or CR LF) as CR LF and gives it back as LF.
wxString AsTextBoxGivesItBack(const wxString& text);

// The lengths of one-line sources the source box is tried with: GTK's box at the lengths users
// paste; Windows' rich edit box lays long lines out itself, and Wine's copy of it takes about a
// minute per megabyte of one line.
std::vector<std::size_t> LongSourceLines();

// A modal dialog of type T that a test expects inside wxTEST_DIALOG: `answer` looks at it and
// returns the button that closes it.
template <class T> class ExpectDialog : public wxExpectModalBase<T, ExpectDialog<T>>
{
public:
    explicit ExpectDialog(std::function<int(T*)> answer) : m_answer(std::move(answer)) {}

protected:
    int OnInvoked(T* dialog) const override { return m_answer(dialog); }

private:
    std::function<int(T*)> m_answer;
};
