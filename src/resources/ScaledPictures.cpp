/*
 * Gives a picture at a requested pixel size from its sorted drawings, and keeps each rescaled
 * result for the next request. At least one drawing is required, since front and back are read
 * unchecked.
 */
#include "resources/ScaledPictures.h"

#include <wx/image.h>
#include <wx/math.h>

#include <algorithm>

ScaledPictures::ScaledPictures(std::vector<wxBitmap> drawings) : m_drawings(std::move(drawings))
{
    std::sort(m_drawings.begin(), m_drawings.end(),
              [](const wxBitmap& a, const wxBitmap& b) { return a.GetWidth() < b.GetWidth(); });
}

wxSize ScaledPictures::GetDefaultSize() const
{
    return m_drawings.front().GetSize();
}

wxSize ScaledPictures::GetPreferredBitmapSizeAtScale(double scale) const
{
    const wxSize size = GetDefaultSize();
    // A 16 by 16 picture at scale 1.25 prefers 20 by 20.
    return wxSize(wxRound(size.x * scale), wxRound(size.y * scale));
}

wxBitmap ScaledPictures::GetBitmap(const wxSize& size)
{
    for (const wxBitmap& made : m_made)
        if (made.GetSize() == size)
            return made;
    // With drawings 16 and 32 wide and high, 20 by 20 is shrunk from the larger; 40 by 40 finds
    // none and enlarges it.
    const auto larger = std::find_if(m_drawings.begin(), m_drawings.end(),
                                     [&](const wxBitmap& d)
                                     { return d.GetWidth() >= size.x && d.GetHeight() >= size.y; });
    const wxBitmap& from = larger != m_drawings.end() ? *larger : m_drawings.back();
    if (from.GetSize() == size)
        return from;
    wxImage image = from.ConvertToImage();
    image.Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
    m_made.emplace_back(image);
    return m_made.back();
}
