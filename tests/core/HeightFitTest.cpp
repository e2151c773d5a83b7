/*
 * Checks how FitHeight divides a lack of height: two text boxes shrink equally down to their least
 * height, and only when that is not enough does the content scroll in a window as high as the
 * space available.
 */
#include "core/display/HeightFit.h"

#include <gtest/gtest.h>

namespace
{

TEST(HeightFitTest, TextBoxesGiveUpHeightFirstThenTheContentScrolls)
{
    const struct
    {
        const char* name;
        int natural, available;
        // Half the shortfall, rounded up, comes off each box: 18 short gives 100 - 9 = 91, while 1
        // short costs both a pixel and leaves the window at 784.
        int box;
        bool scroll;
        int height;
    } cases[] = {
        // Two 100-pixel boxes that may shrink to 60 each: up to 80 pixels to give.
        {"room to spare", 786, 1024, 100, false, 786},
        {"exactly the work area", 786, 786, 100, false, 786},
        {"one pixel short: both give one", 786, 785, 99, false, 784},
        {"18 short (1366x768 with a title bar)", 786, 768, 91, false, 768},
        {"80 short: both at three lines", 786, 706, 60, false, 706},
        {"81 short: the content scrolls", 786, 705, 60, true, 705},
        {"far too short (720p at 1.25x text)", 950, 688, 60, true, 688},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const quorvane::HeightFit fit = quorvane::FitHeight(c.natural, 100, 60, c.available);
        EXPECT_EQ(fit.boxHeight, c.box);
        EXPECT_EQ(fit.scroll, c.scroll);
        EXPECT_EQ(fit.windowHeight, c.height);
    }
}

TEST(HeightFitTest, BoxesAlreadyAtTheirLeastGoStraightToScrolling)
{
    // A box of 50 is already under the least height of 60 and must not be enlarged to it.
    const quorvane::HeightFit fit = quorvane::FitHeight(500, 50, 60, 400);
    EXPECT_EQ(fit.boxHeight, 50);
    EXPECT_TRUE(fit.scroll);
    EXPECT_EQ(fit.windowHeight, 400);
}

} // namespace
