#include "app/MyLogGui.h"

#include "resources/ResourceImages.h"

#include <wx/clipbrd.h>
#include <wx/msgdlg.h>

void MyLogGui::DoShowSingleLogMessage(const wxString& message, const wxString& title, int style)
{
    if (style & wxICON_ERROR)
    {
        wxMessageDialog dialog(nullptr, message, title, style | wxOK | wxCANCEL | wxCANCEL_DEFAULT);
        dialog.SetIcons(ResourceImages::Icons("programicon"));
        // The affirmative button reads Copy and the cancel button OK, so OK is the default.
        dialog.SetOKCancelLabels(wxID_COPY, wxID_OK);
        if (dialog.ShowModal() == wxID_OK && wxTheClipboard->Open())
        {
            wxTheClipboard->SetData(new wxTextDataObject(message));
            wxTheClipboard->Close();
        }
        return;
    }

    wxMessageDialog dialog(nullptr, message, title, style | wxOK);
    dialog.SetIcons(ResourceImages::Icons("programicon"));
    dialog.ShowModal();
}
