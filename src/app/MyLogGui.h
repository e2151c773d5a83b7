#pragma once

#include <wx/log.h>

// The toolkit's GUI log target, with an error box that can copy its message.
class MyLogGui : public wxLogGui
{
protected:
    void DoShowSingleLogMessage(const wxString& message, const wxString& title, int style) override;
};
