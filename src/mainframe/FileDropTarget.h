#pragma once

#include <wx/dnd.h>

// Takes files dragged onto a window and hands them to `receiver` as a drop-files event.
class FileDropTarget : public wxFileDropTarget
{
public:
    explicit FileDropTarget(wxWindow* receiver);

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    wxWindow* m_receiver;
};
