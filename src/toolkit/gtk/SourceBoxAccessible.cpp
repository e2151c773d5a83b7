/*
 * Gives a SourceBox's GTK widget an accessible object through which ATK clients read, select and
 * edit the box's text. Attach hooks the widget's class and ties the box to the widget; the first
 * accessibility request then makes the object, which the widget keeps. Client calls enter through
 * the ATK interface functions, find the box behind the object and act on it directly. In the other
 * direction, TextChanged and CaretMoved turn the box's own changes into ATK signals. Detach must
 * run while the box and its widget still exist, because it clears the plain box pointers held by
 * both widget and object.
 */
#include "toolkit/gtk/SourceBoxAccessible.h"

#include "toolkit/SourceBox.h"

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

// GObject treats a pointer to the instance as a pointer to its parent, so the parent has to stay
// the first field. The reinterpret_casts in the functions below rest on that layout.
struct TextAccessible
{
    GtkWidgetAccessible parent;
    // Not owned. It is null until GetAccessible fills it in and again after Detach, while a client
    // may still hold the object, so each entry point has to allow for null.
    SourceBox* box;
};

struct TextAccessibleClass
{
    GtkWidgetAccessibleClass parent;
};

GType TextAccessibleType();

SourceBox* BoxOf(AtkText* text)
{
    return reinterpret_cast<TextAccessible*>(text)->box;
}

// The gate for editing calls: a disabled or read-only box comes back as null, just like a detached
// one, so callers need a single test before changing the text.
SourceBox* BoxOf(AtkEditableText* text)
{
    SourceBox* box = reinterpret_cast<TextAccessible*>(text)->box;
    return box && box->IsEnabled() && box->IsEditable() ? box : nullptr;
}

// The result is a new UTF-8 string from GLib's allocator, which passes to the ATK caller to free
// with g_free.
gchar* Copy(const wxString& text)
{
    return g_strdup(text.utf8_str());
}

// ATK's end of -1 is the end of the text.
long EndOf(SourceBox* box, gint end)
{
    const long last = box->GetLastPosition();
    // With 10 characters of text, an end of -1 gives 10, 25 gives 10 and 4 gives 4.
    return end < 0 ? last : std::min<long>(end, last);
}

// The widget the box's events arrive at, and screen readers with them: the drawing area inside
// its scrolled window.
GtkWidget* WidgetOf(SourceBox* box)
{
    return box->GetConnectWidget();
}

GQuark BoxQuark()
{
    // GLib keeps the pointer to a static string instead of copying it, so the name must be a
    // literal or otherwise live as long as the process.
    static const GQuark quark = g_quark_from_static_string("quorvane-source-box");
    return quark;
}

GQuark AccessibleQuark()
{
    static const GQuark quark = g_quark_from_static_string("quorvane-source-box-accessible");
    return quark;
}

// --- AtkText ---

gchar* GetText(AtkText* text, gint start, gint end)
{
    SourceBox* box = BoxOf(text);
    // A detached object answers with an allocated empty string, so the caller can free the result
    // as usual.
    if (!box)
        return g_strdup("");
    return Copy(box->GetRange(std::max(start, 0), EndOf(box, end)));
}

gint GetCharacterCount(AtkText* text)
{
    SourceBox* box = BoxOf(text);
    return box ? static_cast<gint>(box->GetLastPosition()) : 0;
}

gint GetCaretOffset(AtkText* text)
{
    SourceBox* box = BoxOf(text);
    return box ? static_cast<gint>(box->GetInsertionPoint()) : 0;
}

gboolean SetCaretOffset(AtkText* text, gint offset)
{
    SourceBox* box = BoxOf(text);
    if (!box)
        return FALSE;
    // EndOf also serves for single positions here: a negative offset puts the caret at the end of
    // the text, and one that is too large stops there.
    box->SetInsertionPoint(EndOf(box, offset));
    box->ShowPosition(box->GetInsertionPoint());
    return TRUE;
}

gunichar GetCharacterAtOffset(AtkText* text, gint offset)
{
    SourceBox* box = BoxOf(text);
    if (!box || offset < 0)
        return 0;
    const wxString one = box->GetRange(offset, offset + 1);
    return one.empty() ? 0 : static_cast<gunichar>(one[0].GetValue());
}

// There is at most one selection, numbered 0. An empty one, where both ends equal the caret,
// counts as none.
gint GetNSelections(AtkText* text)
{
    SourceBox* box = BoxOf(text);
    long from = 0;
    long to = 0;
    if (box)
        box->GetSelection(&from, &to);
    return from < to ? 1 : 0;
}

gchar* GetSelection(AtkText* text, gint number, gint* start, gint* end)
{
    SourceBox* box = BoxOf(text);
    long from = 0;
    long to = 0;
    if (box && number == 0)
        box->GetSelection(&from, &to);
    *start = static_cast<gint>(from);
    *end = static_cast<gint>(to);
    // Both ends stay 0 without a box or for a number other than 0, so from < to also proves that
    // box is not null here.
    return from < to ? Copy(box->GetRange(from, to)) : nullptr;
}

gboolean SetSelection(AtkText* text, gint number, gint start, gint end)
{
    SourceBox* box = BoxOf(text);
    if (!box || number != 0)
        return FALSE;
    box->SetSelection(std::max(start, 0), EndOf(box, end));
    return TRUE;
}

// Succeeds only while nothing is selected, since the box has room for a single selection and
// setting another would replace it.
gboolean AddSelection(AtkText* text, gint start, gint end)
{
    return GetNSelections(text) == 0 && SetSelection(text, 0, start, end);
}

gboolean RemoveSelection(AtkText* text, gint number)
{
    SourceBox* box = BoxOf(text);
    if (!box || number != 0 || GetNSelections(text) == 0)
        return FALSE;
    // Placing the caret where it already stands drops the selection without moving the caret.
    box->SetInsertionPoint(box->GetInsertionPoint());
    return TRUE;
}

// The stretch of the given kind around offset: a character, a word (up to a space), or a line
// of the text, which is also what a sentence and a paragraph are taken to be.
gchar* GetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start,
                         gint* end)
{
    *start = *end = 0;
    SourceBox* box = BoxOf(text);
    if (!box || offset < 0)
        return nullptr;
    const long last = box->GetLastPosition();
    // An offset past the end is treated as the end. For a single character this gives an empty
    // stretch there, since to is capped at last as well.
    const long at = std::min<long>(offset, last);
    long from = at;
    long to = std::min(at + 1, last);
    if (granularity != ATK_TEXT_GRANULARITY_CHAR)
    {
        const long lineStart = box->LineStart(at);
        const long lineEnd = box->LineEnd(at);
        from = lineStart;
        to = lineEnd;
        if (granularity == ATK_TEXT_GRANULARITY_WORD)
        {
            // Only the line is fetched, so the search runs on indexes relative to lineStart and
            // the results are shifted back afterwards. For a line "ab  cd" starting at 10 and an
            // offset of 11, inLine is 1, first goes to 0 and past to 2.
            const wxString whole = box->GetRange(lineStart, lineEnd);
            const auto inLine = static_cast<std::size_t>(at - lineStart);
            std::size_t first = inLine;
            while (first > 0 && !wxIsspace(whole[first - 1]))
                --first;
            std::size_t past = inLine;
            while (past < whole.length() && !wxIsspace(whole[past]))
                ++past;
            // Spaces after a word belong to it, so that consecutive words leave no gaps. In the
            // example past moves on from 2 to 4, and the stretch is 10 to 14, "ab  ".
            while (past < whole.length() && wxIsspace(whole[past]))
                ++past;
            from = lineStart + static_cast<long>(first);
            to = lineStart + static_cast<long>(past);
        }
        else if (to < last)
        {
            ++to; // the line's end is part of the line
        }
    }
    *start = static_cast<gint>(from);
    *end = static_cast<gint>(to);
    return Copy(box->GetRange(from, to));
}

// Where the box's client area lies in the given coordinates.
wxPoint Origin(SourceBox* box, AtkCoordType coordinates)
{
    // Starts from screen coordinates. For window coordinates the top-level window's own origin is
    // taken off: a client area at (300, 200) on screen, in a window at (100, 50), lies at (200,
    // 150).
    wxPoint origin = box->ClientToScreen(wxPoint(0, 0));
    if (coordinates == ATK_XY_WINDOW)
    {
        GtkWidget* top = gtk_widget_get_toplevel(WidgetOf(box));
        gint x = 0;
        gint y = 0;
        if (GdkWindow* window = gtk_widget_get_window(top))
            gdk_window_get_origin(window, &x, &y);
        origin -= wxPoint(x, y);
    }
    return origin;
}

void GetCharacterExtents(AtkText* text, gint offset, gint* x, gint* y, gint* width, gint* height,
                         AtkCoordType coordinates)
{
    *x = *y = *width = *height = 0;
    SourceBox* box = BoxOf(text);
    // The end of the text is a valid caret place but has no character to measure, so it leaves all
    // four results at zero.
    if (!box || offset < 0 || offset >= box->GetLastPosition())
        return;
    const wxRect drawn = box->CharacterBox(offset);
    const wxPoint origin = Origin(box, coordinates);
    *x = origin.x + drawn.x;
    *y = origin.y + drawn.y;
    *width = drawn.width;
    *height = drawn.height;
}

gint GetOffsetAtPoint(AtkText* text, gint x, gint y, AtkCoordType coordinates)
{
    SourceBox* box = BoxOf(text);
    if (!box)
        return -1;
    // The reverse of GetCharacterExtents: the origin is subtracted to turn the caller's point into
    // client coordinates.
    const wxPoint client = wxPoint(x, y) - Origin(box, coordinates);
    // The character the point is on, not the nearest place between two.
    return static_cast<gint>(box->CharacterAtPoint(client));
}

void InitText(AtkTextIface* iface)
{
    iface->get_text = GetText;
    iface->get_character_count = GetCharacterCount;
    iface->get_caret_offset = GetCaretOffset;
    iface->set_caret_offset = SetCaretOffset;
    iface->get_character_at_offset = GetCharacterAtOffset;
    iface->get_n_selections = GetNSelections;
    iface->get_selection = GetSelection;
    iface->add_selection = AddSelection;
    iface->remove_selection = RemoveSelection;
    iface->set_selection = SetSelection;
    iface->get_string_at_offset = GetStringAtOffset;
    iface->get_character_extents = GetCharacterExtents;
    iface->get_offset_at_point = GetOffsetAtPoint;
}

// --- AtkEditableText ---

void SetTextContents(AtkEditableText* text, const gchar* contents)
{
    if (SourceBox* box = BoxOf(text))
        box->SetValue(wxString::FromUTF8(contents));
}

void InsertText(AtkEditableText* text, const gchar* inserted, gint length, gint* position)
{
    SourceBox* box = BoxOf(text);
    if (!box || !position)
        return;
    // A negative length means the text ends at its null byte; otherwise length counts the UTF-8
    // bytes to read.
    const wxString added = length < 0 ? wxString::FromUTF8(inserted)
                                      : wxString::FromUTF8(inserted, static_cast<size_t>(length));
    const long at = EndOf(box, *position);
    // Replacing the empty range from at to at is a plain insertion. The position handed back lies
    // after the new text and counts characters, not bytes: inserting "abc" at 5 returns 8.
    box->Replace(at, at, added);
    *position = static_cast<gint>(at + static_cast<long>(added.length()));
}

void DeleteText(AtkEditableText* text, gint start, gint end)
{
    if (SourceBox* box = BoxOf(text))
        box->Remove(std::max(start, 0), EndOf(box, end));
}

void CopyText(AtkEditableText* text, gint start, gint end)
{
    // Reads the field directly instead of using BoxOf, which would refuse a read-only or disabled
    // box; copying leaves the text unchanged and is allowed there.
    SourceBox* box = reinterpret_cast<TextAccessible*>(text)->box;
    if (!box)
        return;
    box->SetSelection(std::max(start, 0), EndOf(box, end));
    box->Copy();
}

void CutText(AtkEditableText* text, gint start, gint end)
{
    if (SourceBox* box = BoxOf(text))
    {
        // Cut works on the selection, so the requested range has to be selected first.
        box->SetSelection(std::max(start, 0), EndOf(box, end));
        box->Cut();
    }
}

void PasteText(AtkEditableText* text, gint position)
{
    if (SourceBox* box = BoxOf(text))
    {
        box->SetInsertionPoint(EndOf(box, position));
        box->Paste();
    }
}

void InitEditableText(AtkEditableTextIface* iface)
{
    iface->set_text_contents = SetTextContents;
    iface->insert_text = InsertText;
    iface->delete_text = DeleteText;
    iface->copy_text = CopyText;
    iface->cut_text = CutText;
    iface->paste_text = PasteText;
}

// --- the object ---

gpointer g_parentClass = nullptr;

void Initialize(AtkObject* object, gpointer data)
{
    // The parent class runs first, so that the role set afterwards is the one that stays.
    ATK_OBJECT_CLASS(g_parentClass)->initialize(object, data);
    object->role = ATK_ROLE_TEXT;
}

AtkStateSet* RefStateSet(AtkObject* object)
{
    // The parent's set comes with a reference that passes on to our caller. Once detached, the
    // object reports the parent's states alone.
    AtkStateSet* states = ATK_OBJECT_CLASS(g_parentClass)->ref_state_set(object);
    SourceBox* box = reinterpret_cast<TextAccessible*>(object)->box;
    if (box)
    {
        atk_state_set_add_state(states, ATK_STATE_MULTI_LINE);
        atk_state_set_add_state(states, ATK_STATE_SELECTABLE_TEXT);
        if (box->IsEditable())
            atk_state_set_add_state(states, ATK_STATE_EDITABLE);
    }
    return states;
}

void ClassInit(gpointer klass, gpointer)
{
    // Both overrides call up through this pointer, so it has to be set before any instance is
    // initialized; GObject runs class initialization before creating the first instance.
    g_parentClass = g_type_class_peek_parent(klass);
    auto* object = ATK_OBJECT_CLASS(klass);
    object->initialize = Initialize;
    object->ref_state_set = RefStateSet;
}

void InstanceInit(GTypeInstance* instance, gpointer)
{
    reinterpret_cast<TextAccessible*>(instance)->box = nullptr;
}

GType TextAccessibleType()
{
    // A type name can be registered only once in a process, so the static runs the lambda on the
    // first call and later calls reuse the result. The interfaces are added here, before any
    // instance can exist.
    static const GType type = []
    {
        const GTypeInfo info{
            sizeof(TextAccessibleClass), nullptr, nullptr,      ClassInit, nullptr, nullptr,
            sizeof(TextAccessible),      0,       InstanceInit, nullptr};
        const GType made = g_type_register_static(
            GTK_TYPE_WIDGET_ACCESSIBLE, "QuorvaneSourceBoxAccessible", &info, GTypeFlags{});
        const GInterfaceInfo text{
            reinterpret_cast<GInterfaceInitFunc>(reinterpret_cast<void (*)()>(InitText)), nullptr,
            nullptr};
        const GInterfaceInfo editable{
            reinterpret_cast<GInterfaceInitFunc>(reinterpret_cast<void (*)()>(InitEditableText)),
            nullptr, nullptr};
        g_type_add_interface_static(made, ATK_TYPE_TEXT, &text);
        g_type_add_interface_static(made, ATK_TYPE_EDITABLE_TEXT, &editable);
        return made;
    }();
    return type;
}

// The widget's class hands out the toolkit's accessible objects; for a source box's widget it
// hands out ours, made on the first request as the toolkit makes its own.
using GetAccessibleFunction = AtkObject* (*)(GtkWidget*);
// The get_accessible function each hooked class had before Attach replaced it, kept for widgets of
// that class that have no source box.
std::vector<std::pair<GType, GetAccessibleFunction>> g_hooked;

AtkObject* GetAccessible(GtkWidget* widget)
{
    if (auto* box = static_cast<SourceBox*>(g_object_get_qdata(G_OBJECT(widget), BoxQuark())))
    {
        auto* made =
            static_cast<AtkObject*>(g_object_get_qdata(G_OBJECT(widget), AccessibleQuark()));
        if (!made)
        {
            made = ATK_OBJECT(g_object_new(TextAccessibleType(), "widget", widget, nullptr));
            // The box is set before the object is initialized or handed out, so no client meets it
            // empty.
            reinterpret_cast<TextAccessible*>(made)->box = box;
            atk_object_initialize(made, widget);
            // The widget takes over the reference from g_object_new and releases it when it is
            // finalized or the entry is replaced. Callers get a borrowed pointer, and later
            // requests find this same object.
            g_object_set_qdata_full(G_OBJECT(widget), AccessibleQuark(), made, g_object_unref);
        }
        return made;
    }
    // A class derived from a hooked one, and set up after the hook, inherits GetAccessible without
    // an entry of its own. Walking up the parents finds the nearest entry; calling through the
    // widget's own class would lead straight back here.
    for (GType type = G_TYPE_FROM_INSTANCE(widget); type; type = g_type_parent(type))
        for (const auto& [hooked, original] : g_hooked)
            if (hooked == type)
                return original(widget);
    return nullptr;
}

// Only looks the object up and never makes one, so the notifications below cost little until a
// client has asked for the accessible.
AtkObject* MadeFor(SourceBox* box)
{
    GtkWidget* widget = WidgetOf(box);
    return widget ? static_cast<AtkObject*>(g_object_get_qdata(G_OBJECT(widget), AccessibleQuark()))
                  : nullptr;
}

} // namespace

void SourceBoxAccessible::Attach(SourceBox* box)
{
    GtkWidget* widget = WidgetOf(box);
    if (!widget)
        return;
    auto* klass = GTK_WIDGET_GET_CLASS(widget);
    // The hook applies to the whole class, so a second box with the same kind of widget finds it
    // in place. Saving the pointer again would record GetAccessible as its own original, and the
    // fallback would call itself without end.
    if (klass->get_accessible != GetAccessible)
    {
        g_hooked.emplace_back(G_TYPE_FROM_CLASS(klass), klass->get_accessible);
        klass->get_accessible = GetAccessible;
    }
    // This mark tells a box's widget from others of the hooked class. It has no destroy function,
    // as the widget does not own the box.
    g_object_set_qdata(G_OBJECT(widget), BoxQuark(), box);
}

void SourceBoxAccessible::Detach(SourceBox* box)
{
    if (AtkObject* made = MadeFor(box))
    {
        reinterpret_cast<TextAccessible*>(made)->box = nullptr;
        // An assistive program may hold the object on: without its widget it reports itself
        // gone (the toolkit does the same for its own objects as a widget is destroyed).
        gtk_accessible_set_widget(GTK_ACCESSIBLE(made), nullptr);
    }
    if (GtkWidget* widget = WidgetOf(box))
        g_object_set_qdata(G_OBJECT(widget), BoxQuark(), nullptr);
}

void SourceBoxAccessible::TextChanged(SourceBox* box, long position, std::wstring_view text,
                                      bool inserted)
{
    AtkObject* made = MadeFor(box);
    if (!made || text.empty())
        return;
    // The view need not end in a null character, so its size is passed along. The UTF-8 buffer
    // made from this string lasts until the emit call returns.
    const wxString changed(text.data(), text.size());
    // Position and length count characters, while the text itself goes out as UTF-8. For a
    // removal, text must hold what was taken out.
    g_signal_emit_by_name(made, inserted ? "text-insert" : "text-remove",
                          static_cast<gint>(position), static_cast<gint>(text.length()),
                          static_cast<const char*>(changed.utf8_str()));
}

void SourceBoxAccessible::CaretMoved(SourceBox* box)
{
    if (AtkObject* made = MadeFor(box))
    {
        g_signal_emit_by_name(made, "text-caret-moved",
                              static_cast<gint>(box->GetInsertionPoint()));
        // Sent with every caret move, whether or not the selection changed; clients can ask for
        // the current selection in response.
        g_signal_emit_by_name(made, "text-selection-changed");
    }
}
