// The real main window under a display: what an idle cycle costs with a large output shown,
// how long a keystroke takes to reach the output for sources of several sizes, and how long
// the window needs to catch up after a quick burst of keystrokes into a large source.
//
//   quorvane_window_bench        (needs DISPLAY; scripts/bench.sh provides one)
#include "app/MainApp.h"
#include "mainframe/MainFrame.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void IdleOnce()
{
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

// Lets the window handle everything queued, conversions included.
void Settle()
{
    for (int i = 0; i < 5; ++i)
    {
        IdleOnce();
        wxYield();
    }
}

// Seconds per idle cycle: the best of five batches.
double IdleCost(int cycles)
{
    double best = 1e9;
    for (int batch = 0; batch < 5; ++batch)
        best = std::min(best, Seconds(
                                  [&]
                                  {
                                      for (int i = 0; i < cycles; ++i)
                                          IdleOnce();
                                  }) /
                                  cycles);
    return best;
}

// Text as people paste it: words, and a line break every 72 characters or so.
wxString SampleText(size_t size)
{
    static const wxString words = "the quick brown fox jumps over the lazy dog while nine "
                                  "engineers convert their logs to base64 and back again ";
    wxString text;
    text.reserve(size);
    size_t column = 0;
    while (text.size() < size)
    {
        const wxUniChar c = words[text.size() % words.size()];
        const bool lineBreak = c == ' ' && column >= 72;
        text += lineBreak ? wxUniChar('\n') : c;
        column = lineBreak ? 0 : column + 1;
    }
    return text;
}

// Puts a source of `size` characters in the box and waits until it is converted.
void SetSource(MainFrame* frame, size_t size)
{
    frame->m_textSource->SetValue(SampleText(size));
    Settle();
}

// One keystroke at the end of the source, until its result is shown.
double Keystroke(MainFrame* frame)
{
    frame->m_textSource->SetInsertionPointEnd();
    return Seconds(
        [&]
        {
            frame->m_textSource->WriteText("b");
            Settle();
        });
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    wxApp::SetInstance(new MainApp);
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "no display: run under Xvfb (scripts/bench.sh does)\n");
        return 1;
    }
    MainApp::PrepareToolkit();
    MainApp::Get().SetIdentity();
    MainApp::Get().m_busyCursor = *wxHOURGLASS_CURSOR;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_Error); // the status notes are not wanted here

    auto* frame = new MainFrame;
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    Settle();

    const double idleEmpty = IdleCost(200);
    // A 10 MB result in the output box, as a 7.5 MB typed source would give; the source box
    // itself stays small, so that only the output's cost is measured.
    std::printf("showing a 10 MB output (slow: the text box lays out one long line) ...\n");
    const double show = Seconds(
        [&]
        {
            frame->m_outputText = wxString('Q', 10000000);
            frame->TransferDataToWindow();
            Settle();
        });
    const double idleBig = IdleCost(200);
    std::printf("idle cycle: empty window %.3f ms, with a 10 MB output %.3f ms (ratio %.2f, "
                "target <= 1.2); showing it took %.1f s\n",
                idleEmpty * 1e3, idleBig * 1e3, idleBig / idleEmpty, show);

    frame->m_outputText.clear();
    frame->TransferDataToWindow();
    for (size_t size : {10000u, 100000u, 1000000u})
    {
        SetSource(frame, size);
        double best = 1e9;
        for (int i = 0; i < 3; ++i)
            best = std::min(best, Keystroke(frame));
        std::printf("keystroke to output, %7zu character source: %6.1f ms%s\n", size, best * 1e3,
                    size == 100000 ? " (target <= 100 ms)" : "");
    }

    SetSource(frame, 1000000);
    const double one = Keystroke(frame);
    frame->m_textSource->SetInsertionPointEnd();
    // Twenty keystrokes arrive before the window gets to convert any of them.
    const double burst = Seconds(
        [&]
        {
            for (int i = 0; i < 20; ++i)
                frame->m_textSource->WriteText("c");
            Settle();
        });
    std::printf("20 quick keystrokes into a 1 MB source: caught up in %.2f s, one conversion "
                "%.2f s (ratio %.1f, target <= 2)\n",
                burst, one, burst / one);

    frame->Destroy();
    Settle();
    wxEntryCleanup();
    return 0;
}
