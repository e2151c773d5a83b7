#include "app/BusyCursorFile.h"

wxString BusyCursorFile()
{
    return wxString();
}
