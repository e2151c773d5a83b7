/*
 * Drives a real main window for tests. Reopen and StartProgram share one path: close the old
 * window, point m_frame at the new one, then let WaitUntilShown record it in m_alive and wait for
 * it. The user actions build the event a control would send, hand it straight to that control so
 * the handler runs before the call returns, and then idle. m_frame is a plain pointer that dangles
 * once the window deletes itself, so m_alive is what tells whether it still exists.
 */
#include "support/FrameFixture.h"

#include "app/MainApp.h"
#include "mainframe/ScreenFit.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <memory>

// m_log is declared before m_scope, so it is set by the time m_scope takes it. The log is active
// before Reopen makes the window, so messages from its construction are collected too.
FrameFixture::FrameFixture() : m_frame(nullptr), m_log(new CollectingLog), m_scope(m_log)
{
    Reopen();
}

void FrameFixture::Reopen()
{
    // On the constructor's call m_alive is still empty and this does nothing.
    CloseWindow();
    m_frame = new MainFrame;
    m_frame->Show();
    WaitUntilShown();
}

void FrameFixture::StartProgram()
{
    // The old window goes first, so GetTopWindow below cannot return it.
    CloseWindow();
    {
        AllowRealModal splash; // it closes itself after a second
        EXPECT_TRUE(MainApp::Get().OnInit());
    }
    m_frame = dynamic_cast<MainFrame*>(wxTheApp->GetTopWindow());
    // Stops here on null, because WaitUntilShown dereferences m_frame.
    ASSERT_NE(m_frame, nullptr);
    WaitUntilShown();
}

void FrameFixture::CloseWindow()
{
    if (MainFrame* old = m_alive.get())
    {
        // Destroy only queues a top-level window for deletion; the idle pass in ProcessEvents
        // carries it out.
        old->Destroy();
        ProcessEvents();
    }
}

void FrameFixture::WaitUntilShown()
{
    // Set before the wait, so the window is tracked even if it never shows.
    m_alive = m_frame;
    EXPECT_TRUE(PumpUntil([this] { return m_frame->IsShownOnScreen(); }))
        << "the main window never showed";
}

FrameFixture::~FrameFixture()
{
    // Escape or EXIT may have closed it already.
    if (MainFrame* frame = m_alive.get(); frame && !wxTheApp->IsScheduledForDestruction(frame))
        frame->Destroy();
    // Carries out the queued deletion while m_scope is still alive, so whatever the closing window
    // logs still goes to m_log.
    ProcessEvents();
}

void FrameFixture::ConvertFile(const wxString& path, int type)
{
    m_frame->m_sourceType = MainFrame::SourceFileName;
    m_frame->m_conversionType = type;
    m_frame->m_fileName = path;
    // Copies the members set above into the controls, so that both agree when DoConvert runs. The
    // stale results are set afterwards and so are not part of this transfer.
    m_frame->TransferDataToWindow();
    m_frame->m_outputData = "stale";
    m_frame->m_outputText = "stale";
    m_frame->DoConvert();
}

void FrameFixture::Idle()
{
    ProcessEvents();
    // A handler run in the first pass may queue events or change state; the second pass picks that
    // up.
    ProcessEvents();
}

void FrameFixture::Select(wxRadioButton* radio)
{
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(radio->IsEnabled()) << radio->GetLabel();
    if (radio->GetValue())
        return; // the toolkit sends nothing for a button that is already selected
    // SetValue changes the button without sending an event, so the event is built by hand below.
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->ProcessWindowEvent(event);
    Idle();
}

void FrameFixture::Click(wxButton* button)
{
    ASSERT_TRUE(button->IsEnabled()) << button->GetLabel();
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
    Idle();
}

void FrameFixture::ChooseInputFile(const wxString& path)
{
    // The expected dialog must open while Click runs. It does so because Click calls the button's
    // handler directly instead of queuing the event.
    wxTEST_DIALOG(Click(m_frame->m_buttonBrowse), AnswerFileDialog(path));
}

void FrameFixture::SaveAs(const wxString& path)
{
    wxTEST_DIALOG(Click(m_frame->m_buttonSaveFile), AnswerFileDialog(path));
}

void FrameFixture::Type(const wxString& text)
{
    ASSERT_TRUE(m_frame->m_textSource->IsEnabled());
    m_frame->m_textSource->SetValue(text);
    Idle();
}

void FrameFixture::PressEscape()
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(m_frame->m_textSource);
    // A char hook event travels from the focused control up through its parents, so the frame gets
    // its turn. The window may be gone after Idle; ask FrameAlive before using m_frame again.
    m_frame->m_textSource->ProcessWindowEvent(key);
    Idle();
}

ExpectDialog<wxFileDialog> AnswerFileDialog(const wxString& path, FileDialogSeen* seen,
                                            const wxString& showing)
{
    // path and showing are captured by value because the lambda outlives this call; seen is a bare
    // pointer and must stay valid until the dialog has been answered.
    return ExpectDialog<wxFileDialog>(
        [path, seen, showing](wxFileDialog* dialog)
        {
            // Recorded before SetPath changes anything, and also when the dialog is then
            // cancelled.
            if (seen)
                *seen = {dialog->GetDirectory(), dialog->GetFilename(), dialog->GetWildcard(),
                         dialog->GetMessage(), dialog->GetWindowStyle()};
            if (path.empty())
                return wxID_CANCEL;
            // GTK takes the path asynchronously: wait until the chooser reports it.
            dialog->SetPath(path);
            if (!PumpUntil([&] { return dialog->GetPath() == path; }))
            {
                ADD_FAILURE() << "the chooser never took " << path.utf8_string();
                return wxID_CANCEL;
            }
            if (!showing.empty())
            {
                // Comes after SetPath, which itself moves the chooser to the path's folder.
                dialog->SetDirectory(showing);
                if (!PumpUntil([&] { return dialog->GetDirectory() == showing; }))
                {
                    ADD_FAILURE() << "the chooser never showed " << showing.utf8_string();
                    return wxID_CANCEL;
                }
            }
            return wxID_OK;
        });
}

void FrameFixture::ExpectReachable(wxWindow* control)
{
    SCOPED_TRACE(control->GetLabel().utf8_string() + " " + control->GetName().utf8_string());
    ASSERT_TRUE(control->IsEnabled());
    control->SetFocus();
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == control; }))
        << "it never took the focus";
    Idle();
    const wxRect view = m_frame->m_panel->GetScreenRect();
    const wxRect rect = control->GetScreenRect();
    const wxRect seen = view.Intersect(rect);
    // A control larger than the panel only has to fill it, with one pixel of tolerance: 300 wide
    // in a 200 wide view needs 199 visible, 80 wide needs 79.
    EXPECT_GE(seen.width, std::min(rect.width, view.width) - 1)
        << RectText(rect) << " in " << RectText(view);
    EXPECT_GE(seen.height, std::min(rect.height, view.height) - 1)
        << RectText(rect) << " in " << RectText(view);
}

void FrameFixture::ExpectFitted(const wxRect& area, const wxRect& outer)
{
    SCOPED_TRACE("work area " + RectText(area) + ", window " + RectText(outer));
    EXPECT_TRUE(area.Contains(outer));

    const auto* panel = static_cast<wxScrolledWindow*>(m_frame->m_panel);
    const int fullBox = m_frame->FromDIP(ScreenFit::kTextBoxHeight);
    int stepX = 0, stepY = 0;
    // A step of 0 means the panel does not scroll in that direction.
    panel->GetScrollPixelsPerUnit(&stepX, &stepY);
    const wxSize content = panel->GetSizer()->CalcMin();
    const wxSize view = panel->GetClientSize();
    if (stepY != 0)
    {
        EXPECT_GE(outer.height, area.height - 1) << "it scrolls with room to spare";
        EXPECT_LT(m_frame->m_textSource->GetSize().y, fullBox);
    }
    else
        EXPECT_GE(view.y, content.y) << "content cut off at the bottom";
    if (stepX != 0)
        EXPECT_GE(outer.width, area.width - 1) << "it scrolls sideways with room to spare";
    else
        EXPECT_GE(view.x, content.x) << "content cut off at the side";
    // The limits are in DIPs: where FromDIP scales by 1.5, roomy starts at 900x1200 pixels.
    if (area.width >= m_frame->FromDIP(600) && area.height >= m_frame->FromDIP(800))
    {
        EXPECT_EQ(stepX, 0);
        EXPECT_EQ(stepY, 0);
        EXPECT_EQ(m_frame->m_textSource->GetSize().y, fullBox);
    }
}

std::vector<wxWindow*> FrameFixture::KeyboardControls() const
{
    const MainFrame& f = *m_frame;
    // These pointers belong to the current window; fetch them again after Reopen or StartProgram.
    return {f.m_radioSourceString, f.m_textSource,    f.m_radioToBase64, f.m_radioFromBase64URL,
            f.m_radioLine76,       f.m_textOutput,    f.m_buttonCopy,    f.m_buttonSaveFile,
            f.m_buttonExit,        f.m_buttonConvert, f.m_radioLineNone, f.m_radioSourceFile,
            f.m_buttonBrowse,      f.m_textFileName};
}

void RunInLoop(const std::function<void()>& command)
{
    // The loop the program runs in.
    const std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
    bool ended = false;
    // Only queued here; it runs once loop->Run() dispatches events.
    wxTheApp->CallAfter(
        [&]
        {
            command();
            ended = true;
            loop->ScheduleExit();
        });
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop->ScheduleExit(); });
    // Ends the loop after two minutes if the command has not, leaving ended false so that the
    // check below fails.
    guard.StartOnce(120000);
    loop->Run();
    EXPECT_TRUE(ended) << "the command never ended";
}

std::string ReadBytes(const wxString& path)
{
    return ReadBytes(path.utf8_string());
}

wxString WxScratchDir::Path(const wxString& name) const
{
    // Converts explicitly from UTF-8, since a plain std::string conversion would follow the
    // current locale.
    return wxString::FromUTF8(m_dir.Path(name.utf8_string()));
}

wxString WxScratchDir::Write(const wxString& name, const std::string& bytes) const
{
    return wxString::FromUTF8(m_dir.Write(name.utf8_string(), bytes));
}

::testing::AssertionResult ShownInReadingOrder(const std::function<wxPoint(long)>& at,
                                               const wxSize& size, long position)
{
    const auto inside = [&]
    {
        // Asks for the position afresh on each poll, because scrolling moves it.
        const wxPoint shown = at(position);
        return shown.x >= 0 && shown.x < size.x && shown.y >= 0 && shown.y < size.y;
    };
    // The toolkit scrolls once the row is laid out.
    if (!PumpUntil(inside))
        return ::testing::AssertionFailure()
               << "character " << position << " is at " << at(position).x << "," << at(position).y
               << " in a box of " << size.x << "x" << size.y;
    const wxPoint before = at(position - 1);
    const wxPoint shown = at(position);
    // After a character at (90,10), both (98,10) and (0,26) pass, while (90,10) or (80,10) fails.
    if (position > 0 && !(shown.y > before.y || (shown.y == before.y && shown.x > before.x)))
        return ::testing::AssertionFailure()
               << "character " << position << " is at " << shown.x << "," << shown.y
               << ", the one before it at " << before.x << "," << before.y;
    return ::testing::AssertionSuccess();
}
