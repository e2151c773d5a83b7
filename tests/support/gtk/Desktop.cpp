#include "support/GuiTestEnvironment.h"

#include <wx/arrstr.h>
#include <wx/image.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

std::string ReadClipboard()
{
    wxArrayString output;
    wxArrayString errors;
    // Synchronous wxExecute keeps the event loop running, so this process can still answer
    // as the clipboard's owner.
    if (wxExecute("xclip -o -selection clipboard", output, errors, wxEXEC_SYNC) != 0)
        return "<no clipboard text>";
    wxString text;
    for (size_t i = 0; i < output.size(); ++i)
        text += (i ? "\n" : "") + output[i];
    return text.utf8_string();
}

wxImage GrabScreen(const wxRect& rect)
{
    // Straight from the X server: what is on the screen now, not what a toolkit cached.
    wxImage image(rect.width, rect.height);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return image;
    XImage* pixels = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, rect.width,
                               rect.height, AllPlanes, ZPixmap);
    if (pixels)
    {
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x)
            {
                const unsigned long p = XGetPixel(pixels, x, y);
                image.SetRGB(x, y, (p & pixels->red_mask) >> 16, (p & pixels->green_mask) >> 8,
                             p & pixels->blue_mask);
            }
        XDestroyImage(pixels);
    }
    XCloseDisplay(display);
    return image;
}

wxString AsTextBoxGivesItBack(const wxString& text)
{
    return text;
}

const char* NoSimulatedKeys()
{
    return nullptr;
}

std::vector<std::size_t> LongSourceLines()
{
    return {400000, 1000000, 5000000};
}

void QueueCloseBox(wxTopLevelWindow* window)
{
    // The event the window manager's close request becomes, put in GDK's queue as it would be.
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window->GetHandle())));
    event->any.send_event = TRUE;
    gdk_event_put(event);
    gdk_event_free(event);
}
