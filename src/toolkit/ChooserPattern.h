#pragma once

#include <wx/string.h>

// A file chooser's name pattern as this platform's chooser reads it.
wxString ChooserPattern(const wxString& pattern);
