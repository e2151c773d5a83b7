#include "mainframe/FileDropTarget.h"

#include <wx/event.h>
#include <wx/window.h>

#include <algorithm>

FileDropTarget::FileDropTarget(wxWindow* receiver) : m_receiver(receiver) {}

wxDragResult FileDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult defaultResult)
{
    if (!m_receiver->IsEnabled())
        return wxDragNone;
    return wxFileDropTarget::OnDragOver(x, y, defaultResult);
}

bool FileDropTarget::OnDrop(wxCoord x, wxCoord y)
{
    return m_receiver->IsEnabled() && wxFileDropTarget::OnDrop(x, y);
}

bool FileDropTarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files)
{
    if (!m_receiver->IsEnabled())
        return false;
    // The event owns the array of names and deletes it with delete[].
    auto* names = new wxString[files.size()];
    std::copy(files.begin(), files.end(), names);
    wxDropFilesEvent event(wxEVT_DROP_FILES, static_cast<int>(files.size()), names);
    event.m_pos = wxPoint(x, y);
    event.SetEventObject(m_receiver);
    return m_receiver->ProcessWindowEvent(event);
}
