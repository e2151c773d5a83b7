#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/string.h>

#include <optional>

// Pictures the program file carries as named resources of the platform, as Windows programs
// do. Where the platform has none, every picture is embedded and these find nothing.
std::optional<wxBitmap> NamedResourceBitmap(const wxString& name);
std::optional<wxIcon> NamedResourceIcon(const wxString& name);
