/*
 * Checks the numeric layout of the window identifiers by comparing each with its neighbour.
 */
#include "common/WindowIds.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(WindowIdsTest, FormUnbrokenRangesAndTheAboutItemFollows)
{
    const std::vector<wxWindowID> order = {
        ID_STATUSBAR,   ID_BROWSE,       ID_COPY,          ID_SAVE_FILE,
        ID_SOURCE_TEXT, ID_FILE_NAME,    ID_SOURCE_STRING, ID_SOURCE_FILE,
        ID_TO_BASE64,   ID_TO_BASE64URL, ID_FROM_BASE64,   ID_FROM_BASE64URL,
        ID_LINE_NONE,   ID_LINE_64,      ID_LINE_76,       ID_LAST};
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_EQ(order[i], order[i - 1] + 1) << "identifier " << i;
    EXPECT_LT(ID_ABOUT_TIMER, ID_STATUSBAR);
    // Windows keeps the low four bits of a system command for itself, so this must be a multiple
    // of 16. With the two bounds below, it is the first such multiple above ID_LAST.
    EXPECT_EQ(ID_ABOUT_SYSMENU % 16, 0);
    EXPECT_GT(ID_ABOUT_SYSMENU, ID_LAST);
    EXPECT_LE(ID_ABOUT_SYSMENU - ID_LAST, 16);
}

} // namespace
