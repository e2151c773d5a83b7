#include "app/MyLogGui.h"

#include "core/display/MessageText.h"
#include "resources/ResourceImages.h"

#include <wx/clipbrd.h>
#include <wx/msgdlg.h>

namespace
{

// A long path would not wrap in the box: the system's breaks lines at spaces only, and cuts the
// rest off, the file's own name with it.
wxString Shown(const wxString& message)
{
    return wxString(quorvane::BreakLongWords(std::wstring_view(message.wc_str(), message.length()),
                                             MyLogGui::kLineWidth));
}

} // namespace

void MyLogGui::DoShowSingleLogMessage(const wxString& message, const wxString& title, int style)
{
    if (style & wxICON_ERROR)
    {
        wxMessageDialog dialog(nullptr, Shown(message), title,
                               style | wxOK | wxCANCEL | wxCANCEL_DEFAULT);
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

    wxMessageDialog dialog(nullptr, Shown(message), title, style | wxOK);
    dialog.SetIcons(ResourceImages::Icons("programicon"));
    dialog.ShowModal();
}
