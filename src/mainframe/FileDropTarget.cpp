#include "mainframe/FileDropTarget.h"

#include <wx/event.h>
#include <wx/window.h>

#include <algorithm>

FileDropTarget::FileDropTarget(wxWindow* receiver) : m_receiver(receiver) {}

bool FileDropTarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files)
{
    // The event owns the array of names and deletes it with delete[].
    auto* names = new wxString[files.size()];
    std::copy(files.begin(), files.end(), names);
    wxDropFilesEvent event(wxEVT_DROP_FILES, static_cast<int>(files.size()), names);
    event.m_pos = wxPoint(x, y);
    event.SetEventObject(m_receiver);
    return m_receiver->ProcessWindowEvent(event);
}
