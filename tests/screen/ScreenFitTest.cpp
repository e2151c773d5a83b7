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

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

// The frame extents a window manager gives a window (left, right, top, bottom): what the toolkit
// knows of its frame.
class FrameExtents
{
public:
    explicit FrameExtents(GdkWindow* window)
        : m_display(GDK_WINDOW_XDISPLAY(window)), m_id(GDK_WINDOW_XID(window)),
          m_atom(XInternAtom(m_display, "_NET_FRAME_EXTENTS", False))
    {
    }

    std::vector<long> Get() const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<long> extents;
        if (XGetWindowProperty(m_display, m_id, m_atom, 0, 4, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data) == Success &&
            data && format == 32 && count == 4)
            extents.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + 4);
        if (data)
            XFree(data);
        return extents;
    }

    void Set(const std::vector<long>& extents)
    {
        XChangeProperty(m_display, m_id, m_atom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(extents.data()),
                        static_cast<int>(extents.size()));
        XFlush(m_display);
    }

private:
    Display* m_display;
    Window m_id;
    Atom m_atom;
};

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
        // The last few changes, for the message.
        std::vector<std::string> changes;
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                const wxRect now = Outer();
                const int inner =
                    gdk_window_get_height(gtk_widget_get_window(m_frame->GetHandle()));
                if (now != last)
                {
                    changes.push_back(RectText(now) + " (" + std::to_string(inner) + " inside)");
                    if (changes.size() > 8)
                        changes.erase(changes.begin());
                }
                unchanged = now == last ? unchanged + 1 : 0;
                last = now;
                return now.height > inner && unchanged >= 100;
            },
            std::chrono::seconds(10)))
            << "the window never settled; its last changes: " << testing::PrintToString(changes);
    }
};

TEST_F(ScreenFitTest, FitsTheWorkAreaShowsEveryControlAndStaysWhereItIsMoved)
{
    if (!std::getenv("QUORVANE_WINDOW_MANAGER"))
        GTEST_SKIP() << "needs a window manager and a screen of its own: see run_on_screen.sh";
    WaitUntilSettled();
    const wxRect area = wxDisplay(m_frame).GetClientArea();
    const wxRect outer = Outer();
    ExpectFitted(area, outer);

    // Every control can be reached from the keyboard.
    Type("abc");
    for (wxWindow* control : KeyboardControls())
    {
        if (control == static_cast<wxWindow*>(m_frame->m_buttonBrowse))
            Select(m_frame->m_radioSourceFile);
        ExpectReachable(control);
    }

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
        << "it did not stay where it was moved: " << RectText(moved) << " became "
        << RectText(Outer());
}

TEST_F(ScreenFitTest, KeepsItsSizeWhileTheWindowManagerRebuildsItsFrame)
{
    if (!std::getenv("QUORVANE_WINDOW_MANAGER"))
        GTEST_SKIP() << "needs a window manager and a screen of its own: see run_on_screen.sh";
    WaitUntilSettled();
    const wxRect fitted = Outer();
    const wxSize client = m_frame->GetClientSize();
    // A window manager rebuilding its frame (as one may on new size hints) leaves the window
    // bare for a moment. Fitted for no frame, the window would get new size hints, so perhaps
    // a new frame, and so on.
    FrameExtents extents(gtk_widget_get_window(m_frame->GetHandle()));
    const std::vector<long> framed = extents.Get();
    ASSERT_EQ(framed.size(), 4u);
    ASSERT_GT(framed[2], 0) << "no title bar";
    extents.Set({0, 0, 0, 0});
    const auto resized = [&] { return m_frame->GetClientSize() != client; };
    EXPECT_FALSE(PumpUntil(resized, std::chrono::milliseconds(200)))
        << "resized to " << m_frame->GetClientSize().x << "x" << m_frame->GetClientSize().y;
    extents.Set(framed);
    EXPECT_FALSE(PumpUntil(resized, std::chrono::seconds(2)))
        << "resized to " << m_frame->GetClientSize().x << "x" << m_frame->GetClientSize().y;
    WaitUntilSettled();
    EXPECT_EQ(Outer(), fitted);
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
        const int fewest = FewestDifferentPixels(shown, drawn, kSlack);
        EXPECT_LT(fewest, drawn.GetWidth() * drawn.GetHeight() / 100);
    }
}

TEST_F(ScreenFitTest, TheWindowManagerKeepsTheOneSizeItIsTold)
{
    if (!std::getenv("QUORVANE_WINDOW_MANAGER"))
        GTEST_SKIP() << "needs a window manager and a screen of its own: see run_on_screen.sh";
    WaitUntilSettled();
    GdkWindow* gdkWindow = gtk_widget_get_window(m_frame->GetHandle());
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    const Window id = GDK_WINDOW_XID(gdkWindow);
    const auto size = [&]
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, id, &attributes);
        return wxSize(attributes.width, attributes.height);
    };
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display, id, &hints, &supplied));
    const wxSize before = size();
    ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(wxSize(hints.min_width, hints.min_height), before);
    EXPECT_EQ(wxSize(hints.max_width, hints.max_height), before);

    // Another program asks for another size, as a resize from the window menu would.
    const std::string resize = "xdotool windowsize " + std::to_string(id) + " " +
                               std::to_string(before.x + 300) + " " +
                               std::to_string(before.y - 100);
    ASSERT_EQ(std::system(resize.c_str()), 0) << resize;
    EXPECT_FALSE(PumpUntil([&] { return size() != before; }, std::chrono::milliseconds(1500)))
        << "resized to " << size().x << "x" << size().y;
}

} // namespace
