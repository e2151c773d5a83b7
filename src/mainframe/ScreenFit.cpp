#include "mainframe/ScreenFit.h"

#include "core/WindowFit.h"
#include "mainframe/MainFrame.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#endif

namespace
{

// Wayland tells programs nothing of panels; a desktop's top bar takes about this much.
constexpr int kAssumedTopBar = 32;
// Nor is GTK's own title bar measured before the window is first shown; a compositor places the
// window by the size it first shows with, so that size must count it already.
constexpr int kAssumedTitleBar = 37;

bool IsWayland()
{
#if defined(__WXGTK__) && defined(GDK_WINDOWING_WAYLAND)
    return GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default());
#else
    return false;
#endif
}

// The menu bar's and the status bar's heights.
int BarsHeight(const wxFrame& frame)
{
    int height = 0;
    if (const wxWindow* menuBar = frame.GetMenuBar())
        height += menuBar->GetSize().y;
    if (const wxWindow* statusBar = frame.GetStatusBar())
        height += statusBar->GetSize().y;
    return height;
}

// The height the frame needs for its content as now laid out, bars included, decorations not.
// (Its current size will not do: a compositor may already have cut it to the screen.)
int InnerHeight(const wxFrame& frame)
{
    return frame.GetSizer()->GetMinSize().y + BarsHeight(frame);
}

// The height decorations add to the window; 0 until they are known.
int DecorationHeight(const wxFrame& frame)
{
#ifdef __WXGTK__
    if (IsWayland())
    {
        // GTK draws the title bar inside the window (its shadow is switched off: see
        // ScreenFit::Prepare), and the toolkit counts it as decorations.
        if (!frame.IsShown())
            return kAssumedTitleBar;
        const wxSize outer = frame.GetSize();
        const wxSize client = frame.GetClientSize();
        return std::max(0, outer.y - client.y - BarsHeight(frame));
    }
    // X11: the window manager's frame round the window.
    GtkWidget* widget = frame.GetHandle();
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!window)
        return 0;
    GdkRectangle outer{};
    gdk_window_get_frame_extents(window, &outer);
    return std::max(0, outer.height - gdk_window_get_height(window));
#else
    return 0;
#endif
}

// The least a text box keeps: three lines of its text and its frame.
int ThreeLines(const wxTextCtrl& box)
{
    return 3 * box.GetCharHeight() + 12;
}

void SetBoxHeights(MainFrame& frame, int height)
{
    frame.m_textSource->SetMinSize(wxSize(-1, height));
    frame.m_textOutput->SetMinSize(wxSize(-1, height));
}

} // namespace

void ScreenFit::Prepare(wxTopLevelWindow& frame)
{
#ifdef __WXGTK__
    if (!IsWayland())
        return;
    // Compositors such as weston place a window by its whole surface, shadow included, and GTK
    // keeps the surface within the screen; a shadow 50 pixels deep would cost the window that
    // much of a short screen, so the title bar goes without one.
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "decoration { box-shadow: none; margin: 0; }", -1,
                                    nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(frame.GetHandle()),
                                   GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
#else
    (void)frame;
#endif
}

void ScreenFit::Apply(MainFrame& frame, const wxRect& area)
{
    auto* panel = static_cast<wxScrolledWindow*>(frame.m_panel);

    // Back to the full layout first: the work area may have grown since the last fit.
    SetBoxHeights(frame, kTextBoxHeight);
    panel->SetScrollRate(0, 0);
    panel->SetMinSize(wxDefaultSize);
    frame.Layout();
    frame.GetSizer()->Fit(&frame);

    const int decorations = DecorationHeight(frame);
    const int natural = InnerHeight(frame) + decorations;
    const int minBox = std::min(
        kTextBoxHeight, std::max(ThreeLines(*frame.m_textSource), ThreeLines(*frame.m_textOutput)));
    const quorvane::HeightFit fit =
        quorvane::FitHeight(natural, kTextBoxHeight, minBox, area.height);
    if (fit.boxHeight != kTextBoxHeight)
    {
        SetBoxHeights(frame, fit.boxHeight);
        frame.Layout();
        frame.GetSizer()->Fit(&frame);
    }
    if (fit.scroll)
    {
        // The panel shows what the work area leaves and scrolls the rest.
        const int over = InnerHeight(frame) + decorations - fit.windowHeight;
        const wxSize content = panel->GetSize();
        panel->SetMinSize(wxSize(content.x, content.y - over));
        panel->SetScrollRate(0, 10);
        frame.GetSizer()->Fit(&frame);
        panel->FitInside();
    }
    frame.Layout();

    // Centred in the work area by its outer size: Centre() may not know the decorations yet.
    const wxSize size(frame.GetSize().x, InnerHeight(frame) + decorations);
    frame.Move(area.x + std::max(0, (area.width - size.x) / 2),
               area.y + std::max(0, (area.height - size.y) / 2));
}

void ScreenFit::KeepTitleWidth(wxStaticBoxSizer& group)
{
    const wxStaticBox* box = group.GetStaticBox();
    int top = 0, other = 0;
    box->GetBordersForSizer(&top, &other);
    const int title = box->GetTextExtent(box->GetLabel()).x + 2 * box->GetCharWidth();
    group.SetMinSize(wxSize(title + 2 * other, -1));
}

wxRect ScreenFit::WorkArea(const wxTopLevelWindow& frame)
{
    const wxDisplay display(&frame);
    wxRect area = display.GetClientArea();
    if (IsWayland() && area == display.GetGeometry())
    {
        area.y += kAssumedTopBar;
        area.height -= kAssumedTopBar;
    }
    return area;
}

bool ScreenFit::Fits(const wxFrame& frame, const wxRect& area)
{
    // Sizes only: Wayland does not tell a window where it is.
    const wxSize size = frame.GetSize();
    return size.x <= area.width && InnerHeight(frame) + DecorationHeight(frame) <= area.height;
}
