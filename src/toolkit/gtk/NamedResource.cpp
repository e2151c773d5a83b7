/*
 * Finds nothing for each name, which sends lookups to the embedded images.
 */
#include "toolkit/NamedResource.h"

std::optional<wxBitmap> NamedResourceBitmap(const wxString&)
{
    return std::nullopt;
}

std::optional<wxIcon> NamedResourceIcon(const wxString&)
{
    return std::nullopt;
}
