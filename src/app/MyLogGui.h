#pragma once

#include <wx/log.h>

#include <cstddef>

// The toolkit's GUI log target, with an error box that can copy its message.
class MyLogGui : public wxLogGui
{
public:
    // The longest line of a path the boxes show; longer ones are broken after a folder.
    static constexpr std::size_t kLineWidth = 64;

protected:
    void DoShowSingleLogMessage(const wxString& message, const wxString& title, int style) override;
};
