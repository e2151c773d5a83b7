#include "FrameFixture.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

FrameFixture::FrameFixture() : m_frame(nullptr), m_log(new CollectingLog), m_scope(m_log)
{
    Reopen();
}

void FrameFixture::Reopen()
{
    if (MainFrame* old = m_alive.get())
    {
        old->Destroy();
        ProcessEvents();
    }
    m_frame = new MainFrame;
    m_alive = m_frame;
    m_frame->Show();
    PumpUntil([this] { return m_frame->IsShownOnScreen(); });
}

FrameFixture::~FrameFixture()
{
    // Escape or EXIT may have closed it already.
    if (MainFrame* frame = m_alive.get(); frame && !wxTheApp->IsScheduledForDestruction(frame))
        frame->Destroy();
    ProcessEvents();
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
            PumpUntil([&] { return dialog->GetPath() == path; });
            if (!showing.empty())
            {
                dialog->SetDirectory(showing);
                PumpUntil([&] { return dialog->GetDirectory() == showing; });
            }
            return wxID_OK;
        });
}

std::string ReadBytes(const wxString& path)
{
    std::string bytes;
    wxFFile file(path, "rb");
    char buffer[65536];
    size_t got;
    while (file.IsOpened() && (got = file.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    return bytes;
}

ScratchDir::ScratchDir()
{
    const wxString base = wxFileName::CreateTempFileName("quorvane-scratch");
    wxRemoveFile(base);
    m_dir = base;
    wxFileName::Mkdir(m_dir, 0755);
}

ScratchDir::~ScratchDir()
{
    wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
}

wxString ScratchDir::Path(const wxString& name) const
{
    return m_dir + wxFileName::GetPathSeparator() + name;
}

wxString ScratchDir::Write(const wxString& name, const std::string& bytes) const
{
    const wxString path = Path(name);
    wxFFile file(path, "wb");
    file.Write(bytes.data(), bytes.size());
    return path;
}
