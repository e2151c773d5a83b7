/*
 * Checks that the program's pictures exist as separate drawings for single and double scale, and
 * that the window icon comes in a fixed set of sizes. Pictures are compared by their pixels,
 * because a bundle could report the right size and still hand out a scaled copy.
 */
#include "resources/ResourceImages.h"

#include "support/GuiTestEnvironment.h"

#include <wx/image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{

TEST(ResourceImagesTest, EveryPictureIsDrawnAgainForDoubleScale)
{
    const auto PixelsOf = [](const wxImage& image) { return image.GetWidth() * image.GetHeight(); };
    const struct
    {
        const char* name;
        wxSize size;
    } pictures[] = {
        {"programiconbmp", {32, 32}},
        {"programicon", {16, 16}},
        {"moonmark", {60, 62}},
        {"aboutback", {33, 211}},
    };
    for (const auto& picture : pictures)
    {
        SCOPED_TRACE(picture.name);
        const wxBitmapBundle bundle = ResourceImages::Bundle(picture.name);
        EXPECT_EQ(bundle.GetDefaultSize(), picture.size);
        // The drawing for double scale is the program's own, not the toolkit's scaling.
        const wxBitmap twice = ResourceImages::Bitmap(wxString(picture.name) + "@2x");
        ASSERT_TRUE(twice.IsOk());
        EXPECT_EQ(twice.GetSize(), picture.size * 2);
        const wxImage image = twice.ConvertToImage();
        // The sizes are compared first because std::equal reads as many bytes from b as a has,
        // three per pixel. Only the colours are compared; wxImage keeps alpha apart.
        const auto Same = [&](const wxImage& a, const wxImage& b)
        {
            return a.GetSize() == b.GetSize() &&
                   std::equal(a.GetData(), a.GetData() + 3 * PixelsOf(a), b.GetData());
        };
        EXPECT_TRUE(Same(bundle.GetBitmap(picture.size * 2).ConvertToImage(), image))
            << "the bundle does not use it";
        // At single scale, the single-scale drawing as it stands, not the double one shrunk.
        EXPECT_TRUE(Same(bundle.GetBitmap(picture.size).ConvertToImage(),
                         ResourceImages::Bitmap(picture.name).ConvertToImage()))
            << "the single-scale drawing is not used as it stands";
        // It has detail that doubling the single-scale drawing cannot give.
        const int blocks = PixelsOf(image) / 4;
        // A doubled drawing turns one pixel into a uniform block of four. For moonmark, 120 by 124
        // pixels make 3720 blocks, so more than 37 must be mixed.
        EXPECT_GT(MixedBlocks(image), blocks / 100) << "of " << blocks;
    }
}

TEST(ResourceImagesTest, TheWindowIconComesInTheSizesDesktopsAskFor)
{
    const wxIconBundle icons = ResourceImages::Icons("programicon");
    // A set ignores order and repeats, yet a missing or an extra size still fails the comparison.
    std::set<int> sizes;
    for (size_t i = 0; i < icons.GetIconCount(); ++i)
    {
        const wxIcon icon = icons.GetIconByIndex(i);
        // Icons must be square, so the width alone can stand for the size.
        EXPECT_EQ(icon.GetWidth(), icon.GetHeight());
        sizes.insert(icon.GetWidth());
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 128, 256}));
}

} // namespace
