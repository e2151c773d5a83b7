#include "resources/ResourceImages.h"

#include "resources/EmbeddedImages.h"

#include <wx/image.h>
#include <wx/log.h>

void ResourceImages::Initialise()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

wxBitmap ResourceImages::Bitmap(const wxString& name)
{
    for (std::size_t i = 0; i < kEmbeddedImageCount; ++i)
    {
        const EmbeddedImage& image = kEmbeddedImages[i];
        if (name.IsSameAs(image.name, false))
            return wxBitmap::NewFromPNGData(image.data, image.size);
    }
    wxLogError("Can't load image \"%s\" from the program's resources.", name);
    return wxNullBitmap;
}

wxIcon ResourceImages::Icon(const wxString& name)
{
    wxIcon icon;
    const wxBitmap bitmap = Bitmap(name);
    if (bitmap.IsOk())
        icon.CopyFromBitmap(bitmap);
    return icon;
}
