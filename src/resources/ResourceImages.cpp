/*
 * Looks images up by name, first among the platform's named resources and then in the embedded
 * table, and builds bitmaps, icons and bundles from what it finds. Bitmap logs a miss, while Find
 * stays silent, so drawings that may be absent, such as the doubled ones, are looked up with Find.
 * Initialise must run before the lookups, which decode PNG data.
 */
#include "resources/ResourceImages.h"

#include "resources/EmbeddedImages.h"
#include "resources/ScaledPictures.h"
#include "toolkit/NamedResource.h"

#include <wx/image.h>
#include <wx/log.h>

void ResourceImages::Initialise()
{
    // The toolkit owns the handler it is given; the test keeps a second call from adding another.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

namespace
{

// The image of that name, or an invalid one.
wxBitmap Find(const wxString& name)
{
    if (std::optional<wxBitmap> resource = NamedResourceBitmap(name))
        return *resource;
    for (std::size_t i = 0; i < kEmbeddedImageCount; ++i)
    {
        const EmbeddedImage& image = kEmbeddedImages[i];
        if (name.IsSameAs(image.name, false))
            return wxBitmap::NewFromPNGData(image.data, image.size);
    }
    return wxNullBitmap;
}

// The desktop's icons of the program, each named after its size.
constexpr const char* kDesktopIconPrefix = "quorvane-";

} // namespace

wxBitmap ResourceImages::Bitmap(const wxString& name)
{
    const wxBitmap bitmap = Find(name);
    if (!bitmap.IsOk())
        wxLogError("Can't load image \"%s\" from the program's resources.", name);
    return bitmap;
}

wxBitmapBundle ResourceImages::Bundle(const wxString& name)
{
    const wxBitmap single = Bitmap(name);
    const wxBitmap twice = Find(name + "@2x");
    // A missing double is no error: the bundle then holds the single picture alone.
    if (!single.IsOk() || !twice.IsOk())
        return wxBitmapBundle(single);
    return wxBitmapBundle::FromImpl(new ScaledPictures({single, twice}));
}

wxIconBundle ResourceImages::Icons(const wxString& name)
{
    wxIconBundle icons;
    for (std::size_t i = 0; i < kEmbeddedImageCount; ++i)
    {
        const wxString embedded = kEmbeddedImages[i].name;
        if (!embedded.StartsWith(kDesktopIconPrefix))
            continue;
        wxIcon icon;
        icon.CopyFromBitmap(Find(embedded));
        // AddIcon replaces an icon of the same size, so what is added after this loop wins over
        // the desktop icons.
        icons.AddIcon(icon);
    }
    // The icon's own drawings last: they stand for their sizes.
    const wxIcon own = Icon(name);
    if (own.IsOk())
        icons.AddIcon(own);
    const wxBitmap twice = Find(name + "@2x");
    if (twice.IsOk())
    {
        wxIcon icon;
        icon.CopyFromBitmap(twice);
        icons.AddIcon(icon);
    }
    return icons;
}

wxIcon ResourceImages::Icon(const wxString& name)
{
    if (std::optional<wxIcon> resource = NamedResourceIcon(name))
        return *resource;
    wxIcon icon;
    const wxBitmap bitmap = Bitmap(name);
    // Bitmap has logged the miss already; the icon returned is then an invalid one.
    if (bitmap.IsOk())
        icon.CopyFromBitmap(bitmap);
    return icon;
}
