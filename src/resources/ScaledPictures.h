#pragma once

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>

#include <vector>

// A picture with its drawings (each at a whole multiple of its size), given at exactly the size
// a screen's scale asks for: the drawing of that size as it stands, or the nearest larger one
// shrunk smoothly (the largest grown, past it). At 125 or 150 % it fills the box sized for it,
// where the toolkit's own choice would leave the box's edges empty.
class ScaledPictures : public wxBitmapBundleImpl
{
public:
    explicit ScaledPictures(std::vector<wxBitmap> drawings);

    wxSize GetDefaultSize() const override;
    wxSize GetPreferredBitmapSizeAtScale(double scale) const override;
    wxBitmap GetBitmap(const wxSize& size) override;

private:
    std::vector<wxBitmap> m_drawings; // smallest first
    std::vector<wxBitmap> m_made;     // the sizes asked for so far
};
