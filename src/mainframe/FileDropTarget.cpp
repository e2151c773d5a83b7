/*
 * Takes files dropped on a window and, when it has a text box, text as well. OnData fetches what
 * was dropped, then sends file names to the window as an event or writes text into the box. Each
 * stage checks again that the receiver is enabled, since that may change during a drag.
 */
#include "mainframe/FileDropTarget.h"

#include "toolkit/SourceBox.h"

#include <wx/event.h>
#include <wx/window.h>

#include <algorithm>

FileDropTarget::FileDropTarget(wxWindow* receiver, SourceBox* textBox)
    : m_receiver(receiver), m_textBox(textBox), m_files(new wxFileDataObject)
{
    // Files first: a file manager offers a file's name as text too.
    auto* formats = new wxDataObjectComposite;
    formats->Add(m_files, true);
    if (m_textBox)
    {
        m_text = new wxTextDataObject;
        formats->Add(m_text);
    }
    // The target now owns the composite, which owns both data objects, so the member pointers are
    // never deleted here.
    SetDataObject(formats);
}

wxDragResult FileDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult defaultResult)
{
    if (!m_receiver->IsEnabled())
        return wxDragNone;
    // A source told of a move may delete its original, so a move is offered as a copy.
    return wxDropTarget::OnDragOver(x, y, defaultResult == wxDragMove ? wxDragCopy : defaultResult);
}

bool FileDropTarget::OnDrop(wxCoord, wxCoord)
{
    return m_receiver->IsEnabled();
}

wxDragResult FileDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult defaultResult)
{
    if (!m_receiver->IsEnabled() || !GetData())
        return wxDragNone;
    const auto* formats = static_cast<wxDataObjectComposite*>(GetDataObject());
    if (formats->GetReceivedFormat() == m_files->GetFormat())
        return OnDropFiles(x, y, m_files->GetFilenames()) ? wxDragCopy : wxDragNone;
    // m_text is set only when there is a text box, so this test guards m_textBox too.
    if (!m_text || !m_textBox->IsEditable())
        return wxDragNone;
    long position = 0;
    // A drop at a point that matches no text position goes to the end.
    if (m_textBox->HitTest(wxPoint(x, y), &position) == wxTE_HT_UNKNOWN)
        position = m_textBox->GetLastPosition();
    m_textBox->SetInsertionPoint(position);
    m_textBox->WriteText(m_text->GetText());
    return defaultResult;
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
    // False when no handler takes the event, which OnData reports as no drop.
    return m_receiver->ProcessWindowEvent(event);
}
