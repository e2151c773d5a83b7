#include "toolkit/NamedResource.h"

#include <windows.h>

namespace
{

// The program file, which carries the resources.
HINSTANCE Program()
{
    return GetModuleHandleW(nullptr);
}

} // namespace

std::optional<wxBitmap> NamedResourceBitmap(const wxString& name)
{
    if (!FindResourceW(Program(), name.wc_str(), RT_BITMAP))
        return std::nullopt;
    return wxBitmap(name, wxBITMAP_TYPE_BMP_RESOURCE);
}

std::optional<wxIcon> NamedResourceIcon(const wxString& name)
{
    if (!FindResourceW(Program(), name.wc_str(), RT_GROUP_ICON))
        return std::nullopt;
    // At its own size: asked for none, the toolkit would stretch it to the large icon's.
    const auto handle =
        static_cast<HICON>(LoadImageW(Program(), name.wc_str(), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    if (!handle)
        return std::nullopt;
    wxIcon icon;
    icon.CreateFromHICON(handle); // the icon destroys the handle in the end
    return icon;
}
