#pragma once

#include <wx/string.h>

// The system's animated busy cursor file: Windows has one; GTK has none and reads no animated
// cursor files, so there it is empty and the stock cursor stands in.
wxString BusyCursorFile();
