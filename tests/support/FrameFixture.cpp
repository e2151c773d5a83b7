#include "FrameFixture.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

FrameFixture::FrameFixture() : m_frame(nullptr), m_log(new CollectingLog), m_scope(m_log)
{
    m_frame = new MainFrame;
    m_frame->Show();
    PumpUntil([this] { return m_frame->IsShownOnScreen(); });
}

FrameFixture::~FrameFixture()
{
    m_frame->Destroy();
    ProcessEvents();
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
