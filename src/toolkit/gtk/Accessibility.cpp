/*
 * Finds the GTK widget a screen reader reaches and writes a name, and for labels and status bars a
 * role, to its ATK object. A window without a widget is passed over in silence, so these calls
 * take effect only once the window has been created.
 */
#include "toolkit/Accessibility.h"

#include <wx/window.h>

#include <gtk/gtk.h>

namespace
{

// The widget a screen reader reaches: inside a multi-line box's scrolled window, the text view
// or the source box's drawing area.
GtkWidget* AccessibleWidget(wxWindow* window)
{
    GtkWidget* widget = window->GetHandle();
    if (widget && GTK_IS_SCROLLED_WINDOW(widget))
        if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget)))
            return child;
    // Also the way out for a scrolled window that holds no child.
    return widget;
}

} // namespace

void Accessibility::SetName(wxWindow* window, const wxString& name)
{
    if (GtkWidget* widget = AccessibleWidget(window))
        atk_object_set_name(gtk_widget_get_accessible(widget), name.utf8_str());
}

void Accessibility::SetLabel(wxWindow* window, const wxString& text)
{
    if (GtkWidget* widget = AccessibleWidget(window))
    {
        // The object belongs to the widget, so no reference is released here.
        AtkObject* accessible = gtk_widget_get_accessible(widget);
        atk_object_set_role(accessible, ATK_ROLE_LABEL);
        atk_object_set_name(accessible, text.utf8_str());
    }
}

void Accessibility::SetStatus(wxWindow* window, const wxString& text)
{
    if (GtkWidget* widget = AccessibleWidget(window))
    {
        AtkObject* accessible = gtk_widget_get_accessible(widget);
        atk_object_set_role(accessible, ATK_ROLE_STATUSBAR);
        atk_object_set_name(accessible, text.utf8_str());
    }
}
