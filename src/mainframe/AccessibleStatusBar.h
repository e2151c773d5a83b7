#pragma once

#include <wx/statusbr.h>

// A status bar whose text reaches screen readers: GTK's build of it is drawn by the toolkit,
// so the accessibility bus would otherwise see an empty panel.
class AccessibleStatusBar : public wxStatusBar
{
public:
    AccessibleStatusBar(wxWindow* parent, wxWindowID id, long style);

protected:
    void DoUpdateStatusText(int number) override;
};
