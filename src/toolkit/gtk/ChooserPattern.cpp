#include "toolkit/ChooserPattern.h"

wxString ChooserPattern(const wxString& pattern)
{
    // "*.*" means every file on Windows but only names with a dot in them here.
    return pattern == "*.*" ? wxString("*") : pattern;
}
