#include "mainframe/LongWork.h"
#include "support/FrameFixture.h"
#include "support/NamedPipe.h"
#include "support/ProgressDialog.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <functional>
#include <string>
#include <utility>

namespace
{

// Long file work in the real window, with its progress dialog shown from the first step and a
// user who presses its Cancel button as soon as a dialog whose text starts with `prefix` shows.
class CancelTest : public FrameFixture
{
protected:
    void SetUp() override { LongWork::SetDialogDelay(0); }
    void TearDown() override
    {
        m_timer.Stop();
        LongWork::SetDialogDelay(LongWork::kDialogDelayMs);
    }

    // Once a progress dialog whose text starts with prefix shows, does `action` with it.
    void WhenDialogShows(const wxString& prefix, std::function<void(wxProgressDialog*)> action)
    {
        m_timer.Bind(wxEVT_TIMER,
                     [this, prefix, action](wxTimerEvent&)
                     {
                         LongWork* work = LongWork::Current();
                         wxProgressDialog* dialog = work ? work->Dialog() : nullptr;
                         if (!dialog || !ProgressOnScreen(dialog) ||
                             !dialog->GetMessage().StartsWith(prefix))
                             return;
                         m_seen.push_back(dialog->GetMessage());
                         m_timer.Stop();
                         action(dialog);
                     });
        m_timer.Start(10);
    }

    void CancelDialogsStartingWith(const wxString& prefix)
    {
        WhenDialogShows(prefix, PressProgressCancel);
    }

    // Saves a big input over an old file and, once the dialog shows, asks the window to close
    // by `close`: the work stops, the window closes and the old file stays.
    void SaveOverAnOldFileAndCloseWhenTheDialogShows(std::function<void(wxProgressDialog*)> close)
    {
        Select(m_frame->m_radioSourceFile);
        ChooseInputFile(BigInput());
        const wxString target = m_dir.Write("target.b64", "the old file");
        WhenDialogShows("Saving ", std::move(close));
        m_log->records.clear();
        wxTEST_DIALOG(RunInLoop([this] { Click(m_frame->m_buttonSaveFile); }),
                      AnswerFileDialog(target));

        EXPECT_EQ(m_seen, std::vector<wxString>{"Saving target.b64"});
        EXPECT_TRUE(PumpUntil([this] { return !FrameAlive(); })) << "the window did not close";
        EXPECT_EQ(ReadBytes(target), "the old file");
        EXPECT_EQ(m_dir.Entries(), 2u) << "no temporary file is left";
        EXPECT_EQ(StatusTexts().back(), "Cancelled.");
        EXPECT_TRUE(Errors().empty());
    }

    wxString BigInput()
    {
        // Eight steps' worth: the dialog shows long before the end.
        return m_dir.Write("big.bin", std::string(32 << 20, 'q'));
    }

    wxTimer m_timer;
    std::vector<wxString> m_seen;
    WxScratchDir m_dir;
};

TEST_F(CancelTest, CancelDuringAConversionKeepsNoResult)
{
    // CONVERT reads only as far as the box's share of the result goes; a decode of bytes
    // outside the alphabet reads on to the end, and that is long work.
    Select(m_frame->m_radioSourceFile);
    Select(m_frame->m_radioFromBase64);
    ChooseInputFile(m_dir.Write("big.bin", std::string(32 << 20, '\0')));
    CancelDialogsStartingWith("Converting ");
    m_log->records.clear();
    Click(m_frame->m_buttonConvert);

    EXPECT_EQ(m_seen, std::vector<wxString>{"Converting big.bin"});
    EXPECT_TRUE(m_frame->m_outputData.empty());
    EXPECT_TRUE(m_frame->m_textOutput->IsEmpty());
    EXPECT_EQ(StatusTexts(), (std::vector<wxString>{"", "Converting...", "Cancelled."}));
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(wxIsBusy());
    EXPECT_TRUE(m_frame->IsEnabled());
}

TEST_F(CancelTest, CancelDuringASaveLeavesTheOldFileAsItWas)
{
    Select(m_frame->m_radioSourceFile);
    ChooseInputFile(BigInput());
    const wxString target = m_dir.Write("target.b64", "the old file");
    CancelDialogsStartingWith("Saving ");
    m_log->records.clear();
    SaveAs(target);

    EXPECT_EQ(m_seen, std::vector<wxString>{"Saving target.b64"});
    EXPECT_EQ(ReadBytes(target), "the old file");
    EXPECT_EQ(m_dir.Entries(), 2u) << "no temporary file is left";
    EXPECT_EQ(StatusTexts(),
              (std::vector<wxString>{"", "Converting...", "Saving File...", "Cancelled."}));
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(wxIsBusy());
}

TEST_F(CancelTest, WorkThatFinishesIsSavedWholeWithTheUsualStatusTexts)
{
    Select(m_frame->m_radioSourceFile);
    const wxString input = BigInput();
    ChooseInputFile(input);
    const wxString target = m_dir.Path("whole.b64");
    m_log->records.clear();
    SaveAs(target);

    // Every byte in the file, and only the box's share of them kept.
    std::string expected;
    for (std::size_t i = 0; i < (32u << 20) / 3; ++i)
        expected += "cXFx";
    expected += "cXE="; // the last two
    EXPECT_TRUE(ReadBytes(target) == expected);
    EXPECT_TRUE(m_frame->m_outputData == expected.substr(0, 10000));
    EXPECT_EQ(StatusTexts(),
              (std::vector<wxString>{"", "Converting...", "Saving File...", "Done."}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CancelTest, TheProgressWindowBelongsToTheMainWindowWhichKeepsItsCloseBox)
{
    Select(m_frame->m_radioSourceFile);
    ChooseInputFile(m_dir.Write("zeros.bin", std::string(32 << 20, '\0')));
    Select(m_frame->m_radioFromBase64);
    bool owned = false;
    bool takesInput = false;
    WhenDialogShows("Converting ",
                    [&](wxProgressDialog* dialog)
                    {
                        // Clicked or raised, the main window stays below its progress.
                        m_frame->Raise();
                        owned = ProgressOwnedBy(dialog, m_frame);
                        takesInput = TakesInput(m_frame);
                        PressProgressCancel(dialog);
                    });
    RunInLoop([this] { Click(m_frame->m_buttonConvert); });
    EXPECT_EQ(m_seen, std::vector<wxString>{"Converting zeros.bin"});
    EXPECT_TRUE(owned);
    EXPECT_TRUE(takesInput) << "the close box would not answer";
    EXPECT_EQ(StatusTexts().back(), "Cancelled.");
}

TEST_F(CancelTest, TheFocusIsGivenBackWhereItWasWhenTheWorkEnds)
{
    // Disabled under the work, the control with the focus loses it: a keyboard user must find it
    // where it was, with or without a progress window (which takes the focus while it shows).
    Select(m_frame->m_radioSourceFile);
    // Read to its end to find its result, "ABC": long work for each command.
    ChooseInputFile(m_dir.Write("zeros.bin", std::string(32 << 20, '\0') + "QUJD"));
    Select(m_frame->m_radioFromBase64);
    const wxString target = m_dir.Path("decoded.bin");
    const struct
    {
        const char* name;
        wxButton* button;
        std::function<void()> command;
    } commands[] = {
        {"CONVERT", m_frame->m_buttonConvert, [this] { Click(m_frame->m_buttonConvert); }},
        {"Copy", m_frame->m_buttonCopy, [this] { Click(m_frame->m_buttonCopy); }},
        {"Save File", m_frame->m_buttonSaveFile, [this, target] { SaveAs(target); }},
    };
    for (const auto& command : commands)
    {
        for (const bool dialog : {true, false})
        {
            SCOPED_TRACE(std::string(command.name) +
                         (dialog ? ", with the progress window" : ", without it"));
            LongWork::SetDialogDelay(dialog ? 0 : 60000);
            m_seen.clear();
            WhenDialogShows("", [](wxProgressDialog*) {});
            ASSERT_TRUE(PumpUntil([&] { return command.button->IsEnabled(); }));
            command.button->SetFocus();
            ASSERT_TRUE(PumpUntil([&] { return command.button->HasFocus(); }));
            RunInLoop(command.command);
            m_timer.Stop();
            EXPECT_EQ(m_seen.size(), dialog ? 1u : 0u);
            EXPECT_EQ(StatusTexts().back(), "Done.");
            EXPECT_TRUE(PumpUntil([&] { return command.button->HasFocus(); }))
                << "the focus is on "
                << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : wxString("nothing"));
        }
    }
}

TEST_F(CancelTest, TheCloseBoxWhileTheDialogShowsCancelsAndCloses)
{
    SaveOverAnOldFileAndCloseWhenTheDialogShows([this](wxProgressDialog*) { m_frame->Close(); });
}

// The dialog takes events from the system's queue as it updates itself. A close request that
// comes in then must still reach the window.
TEST_F(CancelTest, TheCloseBoxHeardWhileTheDialogUpdatesCancelsAndCloses)
{
    SaveOverAnOldFileAndCloseWhenTheDialogShows(
        [this](wxProgressDialog* dialog)
        {
            QueueCloseBox(m_frame);
            dialog->Update(dialog->GetValue());
        });
}

TEST_F(CancelTest, ASaveToAPipeNothingReadsCanBeCancelled)
{
    if (NamedPipe::Missing())
        GTEST_SKIP() << NamedPipe::Missing();
    Type(wxString(' ', 1 << 20)); // far more than a pipe holds
    const wxString pipe = m_dir.Path("pipe");
    NamedPipe made(pipe);
    // A reader that never reads: the pipe fills and then takes nothing.
    made.OpenIdleReader();
    CancelDialogsStartingWith("Saving ");
    m_log->records.clear();
    wxTEST_DIALOG(RunInLoop([this] { Click(m_frame->m_buttonSaveFile); }), AnswerFileDialog(pipe));

    EXPECT_EQ(m_seen, std::vector<wxString>{"Saving pipe"});
    EXPECT_EQ(StatusTexts(),
              (std::vector<wxString>{"", "Converting...", "Saving File...", "Cancelled."}));
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(m_frame->m_panel->IsEnabled());
    // The result is still there for another save.
    EXPECT_EQ(m_frame->m_outputData.size(), (1u << 20) / 3 * 4 + 4);
}

} // namespace
