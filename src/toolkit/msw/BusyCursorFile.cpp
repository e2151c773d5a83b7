/*
 * Gives one fixed path to the animated busy cursor among Windows' own.
 */
#include "toolkit/BusyCursorFile.h"

wxString BusyCursorFile()
{
    return "c:\\windows\\cursors\\aero_busy.ani";
}
