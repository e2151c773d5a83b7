// What counts as long work, and the notification that follows it.
#include "support/FrameFixture.h"

#include <wx/datetime.h>

namespace
{

TEST(LongWorkTest, FourWholeSecondsOrMoreCount)
{
    const wxDateTime start(15, wxDateTime::Dec, 2026, 12, 0, 0);
    EXPECT_FALSE(MainFrame::IsLongWork(start, start));
    EXPECT_FALSE(MainFrame::IsLongWork(start, start + wxTimeSpan::Seconds(3)));
    EXPECT_TRUE(MainFrame::IsLongWork(start, start + wxTimeSpan::Seconds(4)));
    EXPECT_TRUE(MainFrame::IsLongWork(start, start + wxTimeSpan::Minutes(2)));
}

using LongWorkNotificationTest = FrameFixture;

TEST_F(LongWorkNotificationTest, NotificationWithoutANotificationServiceIsQuietlySkipped)
{
    // The test run has no session bus, as CI has none.
    m_frame->DoNotify("Conversion complete.", wxICON_INFORMATION, 5);
    Idle();
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(FrameAlive());
}

} // namespace
