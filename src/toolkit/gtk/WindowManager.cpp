#include "toolkit/WindowManager.h"

#include <wx/toplevel.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <optional>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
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
#ifdef GDK_WINDOWING_WAYLAND
    return GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default());
#else
    return false;
#endif
}

// The frame's widths as the window manager states them (_NET_FRAME_EXTENTS: left, right, top,
// bottom); nothing where it states none.
std::optional<wxSize> StatedExtents(GdkWindow* gdkWindow)
{
    GdkDisplay* display = gdk_window_get_display(gdkWindow);
    if (!GDK_IS_X11_DISPLAY(display))
        return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    gdk_x11_display_error_trap_push(display);
    const int status =
        XGetWindowProperty(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gdkWindow),
                           gdk_x11_get_xatom_by_name_for_display(display, "_NET_FRAME_EXTENTS"), 0,
                           4, False, XA_CARDINAL, &type, &format, &count, &after, &data);
    gdk_x11_display_error_trap_pop_ignored(display);
    std::optional<wxSize> stated;
    if (status == Success && type == XA_CARDINAL && format == 32 && count == 4)
    {
        // Xlib hands 32-bit items over as longs; they count the screen's pixels, GDK's sizes
        // those of the window's scale.
        const auto* sides = reinterpret_cast<const long*>(data);
        const long scale = gdk_window_get_scale_factor(gdkWindow);
        stated = wxSize(static_cast<int>((sides[0] + sides[1]) / scale),
                        static_cast<int>((sides[2] + sides[3]) / scale));
    }
    if (data)
        XFree(data);
    return stated;
}

} // namespace

void WindowManager::Prepare(wxTopLevelWindow& window)
{
    // GTK sizes a window that cannot be resized by what its content asks for, and may shrink
    // it to that when the window manager's frame arrives; the window is kept at one size by
    // its size hints instead, which the user cannot change either.
    gtk_window_set_resizable(GTK_WINDOW(window.GetHandle()), TRUE);
    if (!IsWayland())
        return;
    // Compositors such as weston place a window by its whole surface, shadow included, and GTK
    // keeps the surface within the screen; a shadow 50 pixels deep would cost the window that
    // much of a short screen, so the title bar goes without one.
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "decoration { box-shadow: none; margin: 0; }", -1,
                                    nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window.GetHandle()),
                                   GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

bool WindowManager::HoldSize(wxTopLevelWindow& window, const wxSize& client)
{
    // wx gives GTK no size hints for a window without a resize border, and the window is
    // resizable for GTK (see Prepare): a window manager would offer resizing, and another
    // program's request would change the size. The hints hold the size GTK itself has laid the
    // window out at, once its client area has the size asked for: GTK lays the window out only
    // when the window manager has answered, and hints set earlier would hold the old size. (The
    // controls inside may already have wx's new sizes before that.)
    if (IsWayland())
        return true;
    GtkWidget* widget = window.GetHandle();
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdkWindow || !window.m_wxwindow)
        return false;
    const wxSize laidOut(gtk_widget_get_allocated_width(window.m_wxwindow),
                         gtk_widget_get_allocated_height(window.m_wxwindow));
    const wxSize whole(gdk_window_get_width(gdkWindow), gdk_window_get_height(gdkWindow));
    if (laidOut != client || whole != wxSize(gtk_widget_get_allocated_width(widget),
                                             gtk_widget_get_allocated_height(widget)))
        return false;
    GdkGeometry hints{};
    hints.min_width = hints.max_width = whole.x;
    hints.min_height = hints.max_height = whole.y;
    gtk_window_set_geometry_hints(GTK_WINDOW(widget), nullptr, &hints,
                                  GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
    return true;
}

void WindowManager::ReleaseSize(wxTopLevelWindow& window)
{
    // GTK keeps its own resizes within the hints too.
    GdkGeometry none{};
    gtk_window_set_geometry_hints(GTK_WINDOW(window.GetHandle()), nullptr, &none,
                                  GdkWindowHints(0));
}

wxSize WindowManager::Extents(const wxTopLevelWindow& window)
{
    // On Wayland GTK draws the title bar inside the window, and the toolkit counts it itself.
    GtkWidget* widget = window.GetHandle();
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdkWindow || IsWayland())
        return wxSize();
    // X11: the window manager's frame round the window. Its own statement, where it makes one:
    // the frame measured against the window is wrong while either is being resized, as the
    // window's size is known here before the frame's has followed it.
    if (const std::optional<wxSize> stated = StatedExtents(gdkWindow))
        return *stated;
    // Where it states none, the frame's size as the server has it now, less the window's as the
    // server has it now (the toolkit's own idea of the window's size lags while it changes).
    GdkRectangle extents{};
    gdk_window_get_frame_extents(gdkWindow, &extents);
    GdkDisplay* display = gdk_window_get_display(gdkWindow);
    if (!GDK_IS_X11_DISPLAY(display))
        return wxSize(extents.width - gdk_window_get_width(gdkWindow),
                      extents.height - gdk_window_get_height(gdkWindow));
    Window root = None;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    gdk_x11_display_error_trap_push(display);
    const Status known = XGetGeometry(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(gdkWindow),
                                      &root, &x, &y, &width, &height, &border, &depth);
    gdk_x11_display_error_trap_pop_ignored(display);
    if (!known)
        return wxSize();
    const int scale = gdk_window_get_scale_factor(gdkWindow);
    return wxSize(extents.width - static_cast<int>(width) / scale,
                  extents.height - static_cast<int>(height) / scale);
}

wxSize WindowManager::ExtentsBeforeShown()
{
    return IsWayland() ? wxSize(0, kAssumedTitleBar) : wxSize();
}

wxRect WindowManager::WorkArea(const wxRect& clientArea, const wxRect& geometry)
{
    wxRect area = clientArea;
    if (IsWayland() && area == geometry)
    {
        area.y += kAssumedTopBar;
        area.height -= kAssumedTopBar;
    }
    return area;
}
