/*
 * Returns the pattern just as given; nothing is adapted for Windows.
 */
#include "toolkit/ChooserPattern.h"

wxString ChooserPattern(const wxString& pattern)
{
    return pattern;
}
