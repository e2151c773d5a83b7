// The real main window under a display: what an idle cycle costs with a large output shown,
// how long a keystroke takes to reach the output for sources of several sizes, how long
// the window needs to catch up after a quick burst of keystrokes into a large source, how
// one-line pastes (hex, Base64 of zeros, random Base64) fare: paste and one keystroke, each to
// the output shown; keystrokes at the end and in the middle of typed data of 1 and 5 MB (one
// line, and lines of 76); and how quickly it answers pings all through CONVERT (a decode) of a
// 1 GiB file.
//
//   quorvane_window_bench [--unwrapped-output] [--pastes-only] [--keystrokes-only]
//                         [--typed-only] [--pings-only MIB]
//
// It needs a display; scripts/bench.sh provides one.
//
// --unwrapped-output puts the output box back to one row per line however long (which GTK
// draws wrong past about 260000 characters), for comparison.
#include "core/convert/Converter.h"
#include "core/display/DisplayText.h"
#include "mainframe/MainFrame.h"
#include "support/ToolkitSession.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Whether a control asked for more idle time.
bool IdleOnce()
{
    wxTheApp->ProcessPendingEvents();
    return wxTheApp->ProcessIdle();
}

// Lets the window handle everything queued, conversions included, and the controls finish
// what they do while idle (the source box wraps its lines then).
void Settle()
{
    for (int i = 0; i < 10000; ++i)
    {
        const bool more = IdleOnce();
        wxYield();
        if (i >= 4 && !more)
            break;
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

// Until both boxes are drawn as they now are.
void Draw(MainFrame* frame)
{
    frame->m_textSource->Update();
    frame->m_textOutput->Update();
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
            Draw(frame);
        });
}

// One line as people paste it: a hex dump, Base64 of zero-filled data, or Base64 of random
// bytes (the only one of the three with word break points: '+' and '/').
std::string OneLine(const char* kind, size_t size)
{
    std::mt19937 random(42);
    std::string line;
    line.reserve(size);
    if (std::strcmp(kind, "hex") == 0)
    {
        static const char digits[] = "0123456789abcdef";
        while (line.size() < size)
            line.push_back(digits[random() % 16]);
    }
    else if (std::strcmp(kind, "zeros") == 0)
    {
        line.assign(size, 'A');
    }
    else
    {
        static const char alphabet[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        while (line.size() < size)
            line.push_back(alphabet[random() % 64]);
    }
    return line;
}

struct PasteTimes
{
    double paste, keystroke;
};

// Pastes the line into an emptied source box, then types one character at its end; each time
// until the output is shown.
PasteTimes Paste(MainFrame* frame, const std::string& line)
{
    frame->m_textSource->SetValue("");
    Settle();
    PasteTimes times{};
    times.paste = Seconds(
        [&]
        {
            frame->m_textSource->WriteText(wxString::FromAscii(line.data(), line.size()));
            Settle();
            Draw(frame);
        });
    times.keystroke = Keystroke(frame);
    if (frame->m_textOutput->IsEmpty())
        std::fprintf(stderr, "the output box is empty after a paste\n");
    return times;
}

void BenchPastes(MainFrame* frame)
{
    std::printf("one-line pastes (paste / one keystroke, to the output shown):\n");
    struct
    {
        const char* kind;
        const char* label;
        size_t size;
    } const lines[] = {{"hex", "100 KB hex", 100000},
                       {"zeros", "100 KB Base64 of zeros", 100000},
                       {"random", "100 KB random Base64", 100000},
                       {"random", "1 MB random Base64", 1000000}};
    std::vector<PasteTimes> times;
    double random100k = 0;
    for (const auto& l : lines)
    {
        times.push_back(Paste(frame, OneLine(l.kind, l.size)));
        if (l.size == 100000 && std::strcmp(l.kind, "random") == 0)
            random100k = std::max(times.back().paste, times.back().keystroke);
    }
    for (size_t i = 0; i < times.size(); ++i)
    {
        const PasteTimes& t = times[i];
        std::printf("  %-24s %8.3f s / %8.3f s", lines[i].label, t.paste, t.keystroke);
        if (lines[i].size == 100000)
        {
            const double worst = std::max(t.paste, t.keystroke);
            std::printf("  (%.2f times random Base64; targets <= 0.5 s and <= 2 times: %s)",
                        worst / random100k,
                        worst <= 0.5 && worst <= 2 * random100k ? "met" : "MISSED");
        }
        std::printf("\n");
    }
}

// How long the window takes to answer a ping (an event posted from a timer, as a desktop's
// "is it alive?" check) all through CONVERT of a file of `mib` MiB: the worst wait and how
// many pings were answered. CONVERT reads only as far as its preview goes, so the file is
// decoded and holds zeros, none of them in the alphabet: it is read to its end.
void BenchPings(MainFrame* frame, std::size_t mib)
{
    const wxString path = wxFileName::CreateTempFileName("quorvane-ping");
    {
        wxFFile file(path, "wb");
        const std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < mib; ++i)
            file.Write(block.data(), block.size());
    }
    frame->m_radioSourceFile->SetValue(true);
    frame->m_radioFromBase64->SetValue(true);
    frame->m_conversionType = quorvane::FromBase64;
    frame->m_sourceType = MainFrame::SourceFileName;
    frame->m_fileName = path;
    frame->TransferDataToWindow();

    // The pings come from a thread of their own, so that each one's wait counts from when it
    // was really sent, whatever the window is doing then.
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> running{true};
    std::atomic<bool> waiting{false};
    std::atomic<long long> postedNs{0};
    std::atomic<long long> worstNs{0};
    std::atomic<int> answered{0};
    const auto now = [] { return Clock::now().time_since_epoch().count(); };
    std::thread pinger(
        [&]
        {
            while (running)
            {
                if (!waiting.exchange(true))
                {
                    postedNs = now();
                    frame->CallAfter(
                        [&]
                        {
                            worstNs = std::max<long long>(worstNs, now() - postedNs);
                            ++answered;
                            waiting = false;
                        });
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    // Clicked from inside a running event loop, as in the program: the work yields to it.
    const double seconds = Seconds(
        [&]
        {
            const std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
            wxTheApp->CallAfter(
                [&]
                {
                    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
                    frame->m_buttonConvert->ProcessWindowEvent(click);
                    loop->ScheduleExit();
                });
            loop->Run();
        });
    running = false;
    pinger.join();
    // A ping sent just before the end is answered once the loop runs again.
    Settle();
    const double worst = static_cast<double>(worstNs) / 1e9;
    std::printf("pings through CONVERT of a %zu MiB file (%.1f s): %d answered, the slowest in "
                "%.0f ms (target <= 200 ms: %s)\n",
                mib, seconds, answered.load(), worst * 1e3, worst <= 0.2 ? "met" : "MISSED");
    frame->m_outputData = std::string();
    frame->m_outputText.clear();
    frame->TransferDataToWindow();
    wxRemoveFile(path);
}

// One keystroke at the end of sources of several sizes, to the output shown.
void BenchKeystrokes(MainFrame* frame)
{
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
}

// Keystrokes into typed data (random Base64, as one line and in lines of 76) of 1 and 5 MB, at
// the end and in the middle, each until both boxes are drawn: the best of three.
void BenchTypedData(MainFrame* frame)
{
    std::printf("keystrokes into typed data, to both boxes drawn (at the end / in the middle):\n");
    for (const bool lines : {false, true})
        for (const size_t size : {1000000u, 5000000u})
        {
            std::string text = OneLine("random", size);
            if (lines)
                for (size_t at = 76; at < text.size(); at += 77)
                    text[at] = '\n';
            frame->m_textSource->SetValue(wxString::FromAscii(text.data(), text.size()));
            Settle();

            Draw(frame);
            double end = 1e9;
            double middle = 1e9;
            for (int i = 0; i < 3; ++i)
            {
                end = std::min(end, Keystroke(frame));
                frame->m_textSource->SetInsertionPoint(frame->m_textSource->GetLastPosition() / 2);
                middle = std::min(middle, Seconds(
                                              [&]
                                              {
                                                  frame->m_textSource->WriteText("m");
                                                  Settle();
                                                  Draw(frame);
                                              }));
            }
            if (frame->m_sourceText.length() != size + 6)
                std::fprintf(stderr, "the keystrokes did not all reach the source\n");
            const double target = size == 1000000u ? 0.2 : 1.0;
            std::printf("  %zu MB %-12s %7.1f ms / %7.1f ms  (target at the end <= %.0f ms: %s)\n",
                        size / 1000000, lines ? "lines of 76" : "one line", end * 1e3, middle * 1e3,
                        target * 1e3, end <= target ? "met" : "MISSED");
        }
    frame->m_textSource->SetValue("");
    Settle();
}

// Where a keystroke's time goes with a 1 MB source: the conversion and its display text, the
// text put into the output box, and the box's layout until the window is idle again.
void KeystrokeBreakdown(MainFrame* frame)
{
    SetSource(frame, 1000000);
    const std::string source(frame->m_textSource->GetValue().mb_str(wxConvLibc));
    const quorvane::Converter converter(frame->m_conversionType, frame->LineLength());
    const double convert = Seconds(
        [&]
        {
            const std::string result = converter.ConvertBytes(source);
            frame->m_outputText = quorvane::DisplayText(result, converter.IsEncoding());
        });
    frame->m_textOutput->ChangeValue("");
    Settle();
    const double set = Seconds([&] { frame->TransferDataToWindow(); });
    const double layout = Seconds(Settle);
    std::printf("1 MB source, where a keystroke goes: conversion and display text %.1f ms, into "
                "the output box %.1f ms, laid out and drawn %.1f ms\n",
                convert * 1e3, set * 1e3, layout * 1e3);
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const ToolkitSession toolkit(argc, argv);
    if (!toolkit.Started())
    {
        std::fprintf(stderr, "no display: run under Xvfb (scripts/bench.sh does)\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_Error); // the status notes are not wanted here

    bool pastesOnly = false;
    bool typedOnly = false;
    bool keystrokesOnly = false;
    bool unwrappedOutput = false;
    std::size_t pingMiB = 0;
    for (int i = 1; i < argc; ++i)
    {
        typedOnly = typedOnly || std::strcmp(argv[i], "--typed-only") == 0;
        pastesOnly = pastesOnly || std::strcmp(argv[i], "--pastes-only") == 0;
        keystrokesOnly = keystrokesOnly || std::strcmp(argv[i], "--keystrokes-only") == 0;
        unwrappedOutput = unwrappedOutput || std::strcmp(argv[i], "--unwrapped-output") == 0;
        if (std::strcmp(argv[i], "--pings-only") == 0 && i + 1 < argc)
            pingMiB = std::strtoul(argv[++i], nullptr, 10);
    }

    auto* frame = new MainFrame;
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    Settle();
    if (unwrappedOutput)
        frame->m_textOutput->SetValidator(wxTextValidator(wxFILTER_NONE, &frame->m_outputText));
    if (keystrokesOnly)
    {
        BenchKeystrokes(frame);
        KeystrokeBreakdown(frame);
        frame->Destroy();
        Settle();
        return 0;
    }

    if (typedOnly)
    {
        BenchTypedData(frame);
        frame->Destroy();
        Settle();
        return 0;
    }

    if (pingMiB != 0)
    {
        BenchPings(frame, pingMiB);
        frame->Destroy();
        Settle();
        return 0;
    }
    BenchPastes(frame);
    if (pastesOnly)
    {
        frame->Destroy();
        Settle();
        return 0;
    }

    const double idleEmpty = IdleCost(200);
    // A 10 MB result in the output box, as a 7.5 MB typed source would give; the source box
    // itself stays small, so that only the output's cost is measured.
    std::printf("showing a 10 MB output (slow: the text box lays out 10 MB in rows) ...\n");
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

    BenchKeystrokes(frame);
    BenchTypedData(frame);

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

    KeystrokeBreakdown(frame);
    frame->m_textSource->SetValue("");
    Settle();
    BenchPings(frame, 1024);

    frame->Destroy();
    Settle();
    return 0;
}
