#pragma once

#include <wx/dnd.h>

// Takes files dragged onto a window and hands them to `receiver` as a drop-files event. A
// disabled receiver refuses them, as it refuses clicks.
class FileDropTarget : public wxFileDropTarget
{
public:
    explicit FileDropTarget(wxWindow* receiver);

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult defaultResult) override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    wxWindow* m_receiver;
};
