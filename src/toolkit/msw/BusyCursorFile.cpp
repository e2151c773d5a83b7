#include "app/BusyCursorFile.h"

wxString BusyCursorFile()
{
    return "c:\\windows\\cursors\\aero_busy.ani";
}
