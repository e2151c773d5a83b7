#pragma once

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/string.h>

// The program's own images, compiled in and found by name (case does not matter). A name that
// is not there is logged as an error and gives an invalid image.
class ResourceImages
{
public:
    // Registers the image handler the lookups need; call once the toolkit is up.
    static void Initialise();

    static wxBitmap Bitmap(const wxString& name);
    static wxIcon Icon(const wxString& name);

    // The picture with its drawing for screens that double their pixels ("<name>@2x"), so
    // that it stays sharp there.
    static wxBitmapBundle Bundle(const wxString& name);
    // The icon in every size the desktop may ask for: its own and its double, and the
    // program's desktop icons for the rest.
    static wxIconBundle Icons(const wxString& name);
};
