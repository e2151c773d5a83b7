#!/usr/bin/python3
"""Another program's drag source, as a text editor's selection is one: a window titled "Drag
source" at the top left of the screen whose button, dragged, gives the text "DROPPED TEXT".
Prints "accepted" once the window under the pointer has said it takes the text."""
import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

window = Gtk.Window(title="Drag source")
window.connect("destroy", Gtk.main_quit)
button = Gtk.Button(label="DROPPED TEXT")
button.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
button.drag_source_add_text_targets()
button.connect("drag-data-get",
               lambda widget, context, data, info, time: data.set_text("DROPPED TEXT", -1))


def said_to(context):
    if context.get_selected_action():
        print("accepted", flush=True)


button.connect("drag-begin", lambda widget, context: context.connect("action-changed",
                                                                      lambda c, a: said_to(c)))
window.add(button)
window.set_default_size(160, 60)
window.move(0, 0)
window.show_all()
Gtk.main()
