#include "support/FrameFixture.h"

#include "app/MainApp.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

FrameFixture::FrameFixture() : m_frame(nullptr), m_log(new CollectingLog), m_scope(m_log)
{
    Reopen();
}

void FrameFixture::Reopen()
{
    CloseWindow();
    m_frame = new MainFrame;
    m_frame->Show();
    WaitUntilShown();
}

void FrameFixture::StartProgram()
{
    CloseWindow();
    {
        AllowRealModal splash; // it closes itself after a second
        EXPECT_TRUE(MainApp::Get().OnInit());
    }
    m_frame = dynamic_cast<MainFrame*>(wxTheApp->GetTopWindow());
    ASSERT_NE(m_frame, nullptr);
    WaitUntilShown();
}

void FrameFixture::CloseWindow()
{
    if (MainFrame* old = m_alive.get())
    {
        old->Destroy();
        ProcessEvents();
    }
}

void FrameFixture::WaitUntilShown()
{
    m_alive = m_frame;
    EXPECT_TRUE(PumpUntil([this] { return m_frame->IsShownOnScreen(); }))
        << "the main window never showed";
}

FrameFixture::~FrameFixture()
{
    // Escape or EXIT may have closed it already.
    if (MainFrame* frame = m_alive.get(); frame && !wxTheApp->IsScheduledForDestruction(frame))
        frame->Destroy();
    ProcessEvents();
}

void FrameFixture::ConvertFile(const wxString& path, int type)
{
    m_frame->m_sourceType = 1;
    m_frame->m_conversionType = type;
    m_frame->m_fileName = path;
    m_frame->TransferDataToWindow();
    m_frame->m_outputData = "stale";
    m_frame->m_outputText = "stale";
    m_frame->DoConvert();
}

void FrameFixture::Idle()
{
    ProcessEvents();
    ProcessEvents();
}

void FrameFixture::Select(wxRadioButton* radio)
{
    ASSERT_TRUE(radio->IsEnabled()) << radio->GetLabel();
    if (radio->GetValue())
        return; // the toolkit sends nothing for a button that is already selected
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
    m_frame->m_textSource->ProcessWindowEvent(key);
    Idle();
}

ExpectDialog<wxFileDialog> AnswerFileDialog(const wxString& path, FileDialogSeen* seen,
                                            const wxString& showing)
{
    return ExpectDialog<wxFileDialog>(
        [path, seen, showing](wxFileDialog* dialog)
        {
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

void RunInLoop(const std::function<void()>& command)
{
    wxEventLoop loop;
    bool ended = false;
    wxTheApp->CallAfter(
        [&]
        {
            command();
            ended = true;
            loop.ScheduleExit();
        });
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.ScheduleExit(); });
    guard.StartOnce(120000);
    loop.Run();
    EXPECT_TRUE(ended) << "the command never ended";
}

std::string ReadBytes(const wxString& path)
{
    return ReadBytes(path.utf8_string());
}

wxString WxScratchDir::Path(const wxString& name) const
{
    return wxString::FromUTF8(m_dir.Path(name.utf8_string()));
}

wxString WxScratchDir::Write(const wxString& name, const std::string& bytes) const
{
    return wxString::FromUTF8(m_dir.Write(name.utf8_string(), bytes));
}
