/*
 * Runs GUI tests against a live wxWidgets toolkit. main registers an environment that starts the
 * toolkit before the first test, turns wx assertions into test failures, collects log records and
 * installs a hook that cancels unexpected dialogs. Tests then drive windows through ProcessEvents,
 * which PumpUntil and GrabSettledScreen repeat while they wait, and judge grabbed pictures with
 * the pixel counters. The hook and AllowRealModal share one counter, g_realModal.
 */
#include "support/GuiTestEnvironment.h"

#include "support/ToolkitSession.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

std::vector<wxString> CollectingLog::Texts(wxLogLevel level) const
{
    std::vector<wxString> texts;
    for (const Record& record : records)
        if (record.level == level)
            texts.push_back(record.text);
    return texts;
}

void CollectingLog::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
    records.push_back({level, msg});
}

ScopedLogTarget::ScopedLogTarget(wxLog* log) : m_previous(wxLog::SetActiveTarget(log)), m_log(log)
{
}

// The previous target goes back before the log is deleted, so wx never holds a dangling active
// target. Scopes that overlap must therefore end in reverse order.
ScopedLogTarget::~ScopedLogTarget()
{
    wxLog::SetActiveTarget(m_previous);
    delete m_log;
}

void ProcessEvents()
{
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    wxYield();
}

// done() is asked before the clock, so a condition that already holds returns true without
// handling any event, even with a zero timeout.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Tries each offset from 0 to 2 * slack both ways, so slack 2 gives 25 placements with (2, 2) the
// centred one. shown must be at least 2 * slack wider and higher than drawn, or the reads leave
// the image. A pixel differs when any channel is off by more than 8: 100 against 108 matches, 100
// against 109 does not.
int FewestDifferentPixels(const wxImage& shown, const wxImage& drawn, int slack)
{
    int fewest = drawn.GetWidth() * drawn.GetHeight();
    for (int dy = 0; dy <= 2 * slack; ++dy)
        for (int dx = 0; dx <= 2 * slack; ++dx)
        {
            int different = 0;
            for (int y = 0; y < drawn.GetHeight(); ++y)
                for (int x = 0; x < drawn.GetWidth(); ++x)
                    different +=
                        std::abs(shown.GetRed(x + dx, y + dy) - drawn.GetRed(x, y)) > 8 ||
                        std::abs(shown.GetGreen(x + dx, y + dy) - drawn.GetGreen(x, y)) > 8 ||
                        std::abs(shown.GetBlue(x + dx, y + dy) - drawn.GetBlue(x, y)) > 8;
            fewest = std::min(fewest, different);
        }
    return fewest;
}

std::string RectText(const wxRect& rect)
{
    return std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" +
           std::to_string(rect.x) + "+" + std::to_string(rect.y);
}

// Blocks start at even coordinates and do not overlap. With an odd width or height the last column
// or row is left out: a width of 5 gives blocks at x = 0 and 2.
int MixedBlocks(const wxImage& image)
{
    int mixed = 0;
    for (int y = 0; y + 1 < image.GetHeight(); y += 2)
        for (int x = 0; x + 1 < image.GetWidth(); x += 2)
        {
            // wxImage keeps three bytes a pixel, row after row, with no padding. The other three
            // pixels are compared with this corner, and the break counts a block once however many
            // of them differ.
            const unsigned char* corner = image.GetData() + 3 * (y * image.GetWidth() + x);
            for (const auto& [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}})
            {
                const unsigned char* other =
                    image.GetData() + 3 * ((y + dy) * image.GetWidth() + x + dx);
                if (other[0] != corner[0] || other[1] != corner[1] || other[2] != corner[2])
                {
                    ++mixed;
                    break;
                }
            }
        }
    return mixed;
}

wxImage GrabSettledScreen(const wxRect& rect)
{
    // GTK paints on its frame clock, and Wine shows a window on the X server some frames after
    // Windows thinks it is shown: grabs a frame or two apart could agree on what was there
    // before. Settled is the same picture for a third of a second.
    const auto pumpFrames = []
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        while (std::chrono::steady_clock::now() < until)
        {
            ProcessEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    // The sizes are compared first because std::equal trusts the second buffer to be as long as
    // the first.
    const auto same = [&rect](const wxImage& a, const wxImage& b)
    {
        return a.GetSize() == b.GetSize() &&
               std::equal(a.GetData(), a.GetData() + rect.width * rect.height * 3, b.GetData());
    };
    pumpFrames();
    wxImage previous = GrabScreen(rect);
    int unchanged = 0;
    for (int grab = 0; grab < 100; ++grab)
    {
        pumpFrames();
        wxImage current = GrabScreen(rect);
        // One differing grab starts the count again. Six matches in a row at 50 ms or more apart
        // make the 300 ms of stillness, and 100 grabs bound the wait at about five seconds plus
        // the grabbing.
        unchanged = same(current, previous) ? unchanged + 1 : 0;
        if (unchanged == 6)
            return current;
        previous = std::move(current);
    }
    ADD_FAILURE() << "the screen never stopped changing";
    return previous;
}

namespace
{
// A count rather than a flag, so that nested AllowRealModal objects keep dialogs real until the
// last one is gone.
int g_realModal = 0;
}

AllowRealModal::AllowRealModal()
{
    ++g_realModal;
}

AllowRealModal::~AllowRealModal()
{
    --g_realModal;
}

namespace
{

// Any modal dialog no test expects fails the test and is cancelled, so the run never blocks.
class UnexpectedDialogHook : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        // wxID_NONE lets the dialog run as usual; any other value becomes ShowModal's result
        // without the dialog being shown.
        if (g_realModal > 0)
            return wxID_NONE;
        ADD_FAILURE() << "unexpected modal dialog: " << dialog->GetTitle().utf8_string();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " "
        << msg.utf8_string();
}

class WxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Static, because the toolkit may keep pointers to the arguments for as long as it runs.
        static int argc = 1;
        static char name[] = "quorvane-tests";
        static char* argv[] = {name, nullptr};
        m_toolkit = std::make_unique<ToolkitSession>(argc, argv);
        ASSERT_TRUE(m_toolkit->Started()) << "no X display? run under Xvfb";
        wxSetAssertHandler(FailOnAssert);
        wxLog::SetActiveTarget(new CollectingLog);
        m_hook.Register();
    }

    void TearDown() override
    {
        // The hook is taken out while the toolkit still exists. The reset ends the toolkit here
        // rather than whenever GoogleTest deletes the environment.
        m_hook.Unregister();
        m_toolkit.reset();
    }

private:
    std::unique_ptr<ToolkitSession> m_toolkit;
    UnexpectedDialogHook m_hook;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new WxEnvironment);
    // The toolkit starts inside this call, in SetUp, so no window can be made earlier. GoogleTest
    // owns the environment and deletes it.
    return RUN_ALL_TESTS();
}
