#pragma once

#include <wx/dnd.h>

class SourceBox;

// Takes files dragged onto a window and hands them to `receiver` as a drop-files event, as if
// chosen with Browse... A disabled receiver refuses them, as it refuses clicks. On an editable
// text box, dragged text is still dropped into the box where it lands.
class FileDropTarget : public wxDropTarget
{
public:
    explicit FileDropTarget(wxWindow* receiver, SourceBox* textBox = nullptr);

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult defaultResult) override;
    bool OnDrop(wxCoord x, wxCoord y) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult defaultResult) override;

    // What a drop of these files does.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files);

private:
    wxWindow* m_receiver;
    SourceBox* m_textBox;
    wxFileDataObject* m_files;
    wxTextDataObject* m_text = nullptr;
};
