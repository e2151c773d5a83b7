/*
 * Returns an empty name, so the caller has no file to load.
 */
#include "toolkit/BusyCursorFile.h"

wxString BusyCursorFile()
{
    return wxString();
}
