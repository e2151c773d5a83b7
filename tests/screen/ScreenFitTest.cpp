// The main window on a real desktop: run by run_on_screen.sh on a screen of a given size, with
// a window manager that decorates, places and moves it.
#include "mainframe/ScreenFit.h"

#include "about/AboutDialog.h"
#include "app/MainApp.h"
#include "resources/ResourceImages.h"
#include "support/FrameFixture.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{

std::string Text(const wxRect& rect)
{
    return std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" +
           std::to_string(rect.x) + "+" + std::to_string(rect.y);
}

class ScreenFitTest : public FrameFixture
{
protected:
    // The window with its decorations, as the window manager has it.
    wxRect Outer() const
    {
        GdkRectangle outer{};
        gdk_window_get_frame_extents(gtk_widget_get_window(m_frame->GetHandle()), &outer);
        return wxRect(outer.x, outer.y, outer.width, outer.height);
    }

    // Waits until the window manager has decorated the window and it stays put.
    void WaitUntilSettled()
    {
        wxRect last;
        int unchanged = 0;
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                const wxRect now = Outer();
                unchanged = now == last ? unchanged + 1 : 0;
                last = now;
                const int inner =
                    gdk_window_get_height(gtk_widget_get_window(m_frame->GetHandle()));
                return now.height > inner && unchanged >= 100;
            },
            std::chrono::seconds(10)))
            << "the window never settled: " << Text(Outer());
    }

    wxScrolledWindow* Panel() const { return static_cast<wxScrolledWindow*>(m_frame->m_panel); }

    // The control takes the keyboard focus; as much of it as the panel can show must then be
    // in view.
    void ExpectReachable(wxWindow* control)
    {
        SCOPED_TRACE(control->GetLabel().utf8_string() + " " + control->GetName().utf8_string());
        ASSERT_TRUE(control->IsEnabled());
        control->SetFocus();
        EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == control; }))
            << "it never took the focus";
        Idle();
        const wxRect view = Panel()->GetScreenRect();
        const wxRect rect = control->GetScreenRect();
        const wxRect seen = view.Intersect(rect);
        EXPECT_GE(seen.width, std::min(rect.width, view.width) - 1)
            << Text(rect) << " in " << Text(view);
        EXPECT_GE(seen.height, std::min(rect.height, view.height) - 1)
            << Text(rect) << " in " << Text(view);
    }
};

TEST_F(ScreenFitTest, FitsTheWorkAreaShowsEveryControlAndStaysWhereItIsMoved)
{
    if (!std::getenv("QUORVANE_WINDOW_MANAGER"))
        GTEST_SKIP() << "needs a window manager and a screen of its own: see run_on_screen.sh";
    WaitUntilSettled();
    const wxRect area = wxDisplay(m_frame).GetClientArea();
    const wxRect outer = Outer();
    SCOPED_TRACE(::testing::Message() << "work area " << Text(area) << ", window " << Text(outer));

    // Inside the work area, decorations included.
    EXPECT_TRUE(area.Contains(outer));

    // Scrolling only where the content does not fit, and then with all the room there is,
    // the text boxes given up first.
    int stepX = 0, stepY = 0;
    Panel()->GetScrollPixelsPerUnit(&stepX, &stepY);
    const wxSize content = Panel()->GetSizer()->CalcMin();
    const wxSize view = Panel()->GetClientSize();
    if (stepY != 0)
    {
        EXPECT_GE(outer.height, area.height - 1) << "it scrolls with room to spare";
        EXPECT_LT(m_frame->m_textSource->GetSize().y, ScreenFit::kTextBoxHeight);
    }
    else
        EXPECT_GE(view.y, content.y) << "content cut off at the bottom";
    if (stepX != 0)
        EXPECT_GE(outer.width, area.width - 1) << "it scrolls sideways with room to spare";
    else
        EXPECT_GE(view.x, content.x) << "content cut off at the side";
    if (area.width >= 1920)
    {
        EXPECT_EQ(stepX, 0);
        EXPECT_EQ(stepY, 0);
        EXPECT_EQ(m_frame->m_textSource->GetSize().y, ScreenFit::kTextBoxHeight);
    }

    // Every control can be reached from the keyboard.
    Type("abc");
    for (wxWindow* control : std::vector<wxWindow*>{
             m_frame->m_radioSourceString, m_frame->m_textSource, m_frame->m_radioToBase64,
             m_frame->m_radioFromBase64URL, m_frame->m_radioLine76, m_frame->m_textOutput,
             m_frame->m_buttonCopy, m_frame->m_buttonSaveFile, m_frame->m_buttonExit,
             m_frame->m_buttonConvert, m_frame->m_radioLineNone, m_frame->m_radioSourceFile})
        ExpectReachable(control);
    Select(m_frame->m_radioSourceFile);
    ExpectReachable(m_frame->m_buttonBrowse);
    ExpectReachable(m_frame->m_textFileName);

    // Dragged by its title bar, it stays where the user put it: up and left where there is
    // room, else down and right, partly off the screen.
    const wxRect before = Outer();
    const int inner = gdk_window_get_height(gtk_widget_get_window(m_frame->GetHandle()));
    const wxPoint grip(before.x + before.width / 2, before.y + (before.height - inner) / 2);
    const wxPoint by(before.x - area.x >= 20 ? -20 : 40, before.y - area.y >= 20 ? -20 : 40);
    // The pointer goes by the screen's own pixels.
    const int scale = static_cast<int>(m_frame->GetContentScaleFactor());
    const std::string drag = "xdotool mousemove " + std::to_string(grip.x * scale) + " " +
                             std::to_string(grip.y * scale) + " mousedown 1 sleep 0.3" +
                             " mousemove_relative -- " + std::to_string(by.x * scale) + " " +
                             std::to_string(by.y * scale) + " sleep 0.3 mouseup 1";
    ASSERT_EQ(std::system(drag.c_str()), 0) << drag;
    EXPECT_TRUE(PumpUntil([&] { return Outer().GetPosition() != before.GetPosition(); }))
        << "the window manager never moved it";
    WaitUntilSettled();
    const wxRect moved = Outer();
    EXPECT_EQ(moved.GetPosition(), before.GetPosition() + by);
    EXPECT_FALSE(PumpUntil([&] { return Outer() != moved; }, std::chrono::milliseconds(1500)))
        << "it did not stay where it was moved: " << Text(moved) << " became " << Text(Outer());
}

TEST_F(ScreenFitTest, PicturesAreSharpWhereTheScreenDoublesItsPixels)
{
    const int scale = static_cast<int>(m_frame->GetContentScaleFactor());
    if (!std::getenv("QUORVANE_WINDOW_MANAGER") || scale < 2)
        GTEST_SKIP() << "needs a screen at double scale: see run_on_screen.sh";
    const MainApp& app = MainApp::Get();
    AboutDialog about(m_frame, app.m_programName, app.m_versionText, app.m_legalText,
                      app.m_licenceText, "", "");
    about.Show();
    // Shown, and placed by the window manager.
    wxPoint last;
    int unchanged = 0;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            const wxPoint now = about.GetScreenPosition();
            unchanged = now == last ? unchanged + 1 : 0;
            last = now;
            return about.IsShownOnScreen() && unchanged >= 50;
        }));
    for (const auto& [name, size] :
         {std::pair{"programiconbmp", wxSize(32, 32)}, std::pair{"moonmark", wxSize(60, 62)}})
    {
        SCOPED_TRACE(name);
        wxStaticBitmap* picture = nullptr;
        for (wxWindow* child : about.GetChildren().front()->GetChildren())
            if (auto* bitmap = dynamic_cast<wxStaticBitmap*>(child);
                bitmap && child->GetSize() == size)
                picture = bitmap;
        ASSERT_NE(picture, nullptr);
        // On the screen, pixel for pixel, the drawing made for double scale: not the
        // single-scale one scaled up by the toolkit. Where the toolkit rounds the place to,
        // a pixel or two either way, does not matter.
        constexpr int kSlack = 3;
        const wxRect rect = picture->GetScreenRect();
        const wxImage shown = GrabSettledScreen(
            wxRect(rect.x * scale - kSlack, rect.y * scale - kSlack,
                   rect.width * scale + 2 * kSlack, rect.height * scale + 2 * kSlack));
        const wxImage drawn = ResourceImages::Bitmap(wxString(name) + "@2x").ConvertToImage();
        ASSERT_EQ(drawn.GetSize(), rect.GetSize() * scale);
        int fewest = drawn.GetWidth() * drawn.GetHeight();
        for (int dy = 0; dy <= 2 * kSlack; ++dy)
            for (int dx = 0; dx <= 2 * kSlack; ++dx)
            {
                int different = 0;
                for (int y = 0; y < drawn.GetHeight(); ++y)
                    for (int x = 0; x < drawn.GetWidth(); ++x)
                        different +=
                            std::abs(shown.GetRed(x + dx, y + dy) - drawn.GetRed(x, y)) > 8 ||
                            std::abs(shown.GetGreen(x + dx, y + dy) - drawn.GetGreen(x, y)) > 8 ||
                            std::abs(shown.GetBlue(x + dx, y + dy) - drawn.GetBlue(x, y)) > 8;
                fewest = std::min(fewest, different);
            }
        EXPECT_LT(fewest, drawn.GetWidth() * drawn.GetHeight() / 100);
    }
}

} // namespace
