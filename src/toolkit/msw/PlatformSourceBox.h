#pragma once

#include <wx/textctrl.h>

// The source box on MSW: the native rich edit box (see toolkit/SourceBox.h).
class SourceBox : public wxTextCtrl
{
public:
    SourceBox(wxWindow* parent, wxWindowID id, const wxValidator& validator);
};
