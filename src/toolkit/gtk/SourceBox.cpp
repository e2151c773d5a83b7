/*
 * Keeps the text as one wide string, cuts it into rows by character widths, and draws and
 * hit-tests one row at a time through a shared Pango layout. The user's changes go through Edit,
 * which records them for undo, and on to Put, which updates text, rows and caret, tells the
 * accessible object and sends the text event; Undo and Redo call Put directly. Caret and selection
 * moves without a change of text go through SelectRange. Setting the whole value bypasses these
 * and clears the undo list. Whatever changes the text or the rows must drop the cached row, or hit
 * tests would use stale offsets.
 */
#include "toolkit/SourceBox.h"

#include "core/display/Words.h"
#include "toolkit/gtk/SourceBoxAccessible.h"

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/fontutil.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <utility>

#include <pango/pangocairo.h>

namespace
{

// Larger than any row number, so it marks the shared layout as holding no row that may be used
// again.
constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);

// What the layout is given for a character: Pango would end a line at a line feed, a carriage
// return or a line separator, and draws a box for other controls. They take no room here; the
// row's end is where the text says.
char32_t Shown(wchar_t character)
{
    const auto c = static_cast<char32_t>(character);
    if (c == U'\t')
        return c;
    // A zero-width space rather than nothing: the layout keeps one character for each of the
    // text's, which m_rowOffsets counts on.
    if (c < 0x20 || c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029)
        return 0x200B;
    // Surrogates and numbers past Unicode's end have no valid UTF-8 form, which Pango needs.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return 0xFFFD;
    return c;
}

// Each character drawn as it is measured alone: no kerning, no ligature joins two of them.
PangoAttrList* Unjoined()
{
    // The caller must unref the list; a layout it is set on takes a reference of its own.
    PangoAttrList* list = pango_attr_list_new();
    pango_attr_list_insert(list, pango_attr_font_features_new("kern 0, liga 0, clig 0, calt 0"));
    return list;
}

PangoAttribute* Spanning(PangoAttribute* attribute, std::size_t from, std::size_t to)
{
    attribute->start_index = static_cast<guint>(from);
    attribute->end_index = static_cast<guint>(to);
    return attribute;
}

guint16 Channel(unsigned char value)
{
    // Spreads 8 bits over the full 16: 0 stays 0 and 255 * 257 gives 65535.
    return static_cast<guint16>(value * 257);
}

void SetSource(cairo_t* cr, const wxColour& colour)
{
    cairo_set_source_rgb(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0);
}

// Reads the desktop's caret settings. The blink time covers on and off together, so 1200 ms gives
// a half period of 600; the floor of 50 ms keeps a tiny setting from making the timer run without
// pause.
bool CaretBlinks(int& halfPeriodMs, int& seconds)
{
    gboolean blink = TRUE;
    gint time = 1200;
    gint timeout = 10;
    g_object_get(gtk_settings_get_default(), "gtk-cursor-blink", &blink, "gtk-cursor-blink-time",
                 &time, "gtk-cursor-blink-timeout", &timeout, nullptr);
    halfPeriodMs = std::max(time / 2, 50);
    seconds = timeout;
    return blink;
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(SourceBox, wxControl)
    EVT_PAINT(SourceBox::OnPaint)
    EVT_SIZE(SourceBox::OnSize)
    EVT_KEY_DOWN(SourceBox::OnKeyDown)
    EVT_CHAR(SourceBox::OnChar)
    EVT_LEFT_DOWN(SourceBox::OnLeftDown)
    EVT_LEFT_DCLICK(SourceBox::OnLeftDoubleClick)
    EVT_LEFT_UP(SourceBox::OnLeftUp)
    EVT_MOTION(SourceBox::OnMotion)
    EVT_MIDDLE_DOWN(SourceBox::OnMiddleDown)
    EVT_MOUSEWHEEL(SourceBox::OnWheel)
    EVT_MOUSE_CAPTURE_LOST(SourceBox::OnCaptureLost)
    EVT_SCROLLWIN(SourceBox::OnScroll)
    EVT_SET_FOCUS(SourceBox::OnFocus)
    EVT_KILL_FOCUS(SourceBox::OnFocus)
    EVT_CONTEXT_MENU(SourceBox::OnContextMenu)
    EVT_MENU(wxID_UNDO, SourceBox::OnMenu)
    EVT_MENU(wxID_REDO, SourceBox::OnMenu)
    EVT_MENU(wxID_CUT, SourceBox::OnMenu)
    EVT_MENU(wxID_COPY, SourceBox::OnMenu)
    EVT_MENU(wxID_PASTE, SourceBox::OnMenu)
    EVT_MENU(wxID_DELETE, SourceBox::OnMenu)
    EVT_MENU(wxID_SELECTALL, SourceBox::OnMenu)
wxEND_EVENT_TABLE()
// clang-format on

SourceBox::SourceBox(wxWindow* parent, wxWindowID id, const wxValidator& validator)
    : m_widths([this](char32_t character) { return Measure(character); }), m_blink(this),
      m_dragScroll(this)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // wxWANTS_CHARS brings Tab, Enter and the arrows to OnKeyDown instead of the dialog's
    // navigation. The scroll bar stays in place so that its coming and going cannot change the
    // client width and wrap the rows anew.
    Create(parent, id, wxDefaultPosition, wxDefaultSize,
           wxBORDER_NONE | wxVSCROLL | wxALWAYS_SHOW_SB | wxWANTS_CHARS, validator);
    SetCursor(wxCURSOR_IBEAM);
    m_blink.Bind(wxEVT_TIMER, &SourceBox::OnBlink, this);
    m_dragScroll.Bind(wxEVT_TIMER, &SourceBox::OnDragTimer, this);
    // The context and both layouts belong to this box until the destructor releases them. They
    // must exist before the SetFont below, which sets the font on both layouts and lays out the
    // rows.
    m_pango = gtk_widget_create_pango_context(GetConnectWidget());
    m_layout = pango_layout_new(m_pango);
    m_measure = pango_layout_new(m_pango);
    SourceBox::SetFont(GetFont());
    // The frame of the toolkit's own multi-line boxes.
    if (GtkWidget* widget = GetHandle(); widget && GTK_IS_SCROLLED_WINDOW(widget))
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(widget), GTK_SHADOW_IN);
    SourceBoxAccessible::Attach(this);
}

SourceBox::~SourceBox()
{
    // First, while the text and the layouts that the accessible object asks about still exist.
    SourceBoxAccessible::Detach(this);
    g_object_unref(m_measure);
    g_object_unref(m_layout);
    g_object_unref(m_pango);
}

// --- Measuring and rows ---

std::int32_t SourceBox::Measure(char32_t character) const
{
    // Widths are in Pango units, 1024 to a pixel, so fractions of a pixel are not lost when they
    // are added up. Combining marks count as zero because they are drawn over the character before
    // them. Shown is applied as in SetRowText, so that the character measured is the one drawn.
    const gunichar shown = Shown(static_cast<wchar_t>(character));
    if (shown == 0x200B || g_unichar_ismark(shown) || g_unichar_iszerowidth(shown))
        return 0;
    gchar bytes[8];
    const gint length = g_unichar_to_utf8(shown, bytes);
    pango_layout_set_text(m_measure, bytes, length);
    PangoRectangle logical;
    pango_layout_get_extents(m_measure, nullptr, &logical);
    return logical.width;
}

// Redoes the measures even when the font is unchanged, because the constructor relies on this call
// for the first ones. The widths kept for the old font must be forgotten before LayOut asks for
// them.
bool SourceBox::SetFont(const wxFont& font)
{
    const bool changed = wxControl::SetFont(font);
    const PangoFontDescription* description = GetFont().GetNativeFontInfo()->description;
    PangoAttrList* unjoined = Unjoined();
    for (PangoLayout* layout : {m_layout, m_measure})
    {
        pango_layout_set_font_description(layout, description);
        pango_layout_set_attributes(layout, unjoined);
    }
    pango_attr_list_unref(unjoined);
    // One sample character sets height and baseline for every row, so a row number turns into a y
    // by plain multiplication.
    pango_layout_set_text(m_measure, "X", 1);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(m_measure, nullptr, &logical);
    m_rowHeight = std::max(logical.height, 1);
    m_baseline = pango_layout_get_baseline(m_measure) / PANGO_SCALE;
    m_widths.Forget();
    LayOut();
    return changed;
}

std::int64_t SourceBox::RowWidth() const
{
    // Before the box has its size, rows of a usual box's width rather than of one character.
    const int client = GetClientSize().x;
    // The margins could leave nothing of a narrow box, so the width is at least one pixel. A
    // client width of 206 with margins of 3 gives 200 * 1024 = 204800, in the unit Measure uses.
    const int width = (client > 0 ? client : FromDIP(200)) - 2 * Margin();
    return static_cast<std::int64_t>(std::max(width, 1)) * PANGO_SCALE;
}

// Rebuilds all rows and keeps the view on the same text: the first character in view is looked up
// in the old rows, before Layout replaces them, and its new row becomes the top. The cached row
// goes too, as its number may now mean other text.
void SourceBox::LayOut()
{
    m_rowInLayout = kNoRow;
    const std::size_t topCharacter = m_rows.Start(std::min(m_top, m_rows.Count() - 1));
    m_rows.Layout(m_text, RowWidth(), m_widths);
    m_top = m_rows.RowOf(std::min(topCharacter, m_text.size()));
    UpdateScrollBar();
    Refresh();
}

// A place where a row was cut belongs to two rows, as the end of one and the start of the next. If
// row 0 holds characters 0 to 9, caret 10 is on row 1 by RowOf, but on row 0 with m_atRowEnd set.
// After a line feed there is no such choice.
std::size_t SourceBox::CaretRow() const
{
    const std::size_t row = m_rows.RowOf(m_caret);
    if (m_atRowEnd && row > 0 && m_rows.Start(row) == m_caret && m_text[m_caret - 1] != L'\n')
        return row - 1;
    return row;
}

std::size_t SourceBox::RowsInView() const
{
    return static_cast<std::size_t>(std::max(GetClientSize().y / m_rowHeight, 1));
}

std::size_t SourceBox::LastTop() const
{
    // The top row at which the last row just fits; zero when all rows fit, where the unsigned
    // subtraction would wrap.
    return m_rows.Count() > RowsInView() ? m_rows.Count() - RowsInView() : 0;
}

int SourceBox::RowY(std::size_t row) const
{
    // Signed, because rows above the view have a negative y. The row may equal the row count,
    // which gives the bottom edge of the text.
    return (static_cast<int>(row) - static_cast<int>(m_top)) * m_rowHeight;
}

std::size_t SourceBox::RowAtY(int y) const
{
    // Division rounds toward zero, so a y above the box is shifted to round down: with rows of 18,
    // -18 to -1 give the row just above the top, and -19 the one before. The clamp then gives an
    // existing row for a point outside the text.
    const long row =
        static_cast<long>(m_top) + (y < 0 ? -1 - (-1 - y) / m_rowHeight : y / m_rowHeight);
    return static_cast<std::size_t>(std::clamp(row, 0L, static_cast<long>(m_rows.Count()) - 1));
}

void SourceBox::UpdateScrollBar()
{
    m_top = std::min(m_top, LastTop());
    SetScrollbar(wxVERTICAL, static_cast<int>(m_top), static_cast<int>(RowsInView()),
                 static_cast<int>(m_rows.Count()));
}

// Callers may pass a row past the last one: it is capped here, and an unchanged top costs no
// repaint.
void SourceBox::ScrollTo(std::size_t top)
{
    top = std::min(top, LastTop());
    if (top == m_top)
        return;
    m_top = top;
    SetScrollPos(wxVERTICAL, static_cast<int>(m_top));
    Refresh();
}

// Scrolls no further than needed. With 5 rows in view from row 0, showing row 12 makes row 8 the
// top, so 12 is the last one seen.
void SourceBox::ShowRow(std::size_t row)
{
    if (row < m_top)
        ScrollTo(row);
    else if (row >= m_top + RowsInView())
        ScrollTo(row + 1 - RowsInView());
}

// --- One row in the layout ---

void SourceBox::SetRowText(std::size_t row, bool marked) const
{
    // Only a plain row is reused; a marked one is built anew each time, as the selection may have
    // changed.
    if (row == m_rowInLayout && !marked)
        return;
    const std::size_t from = m_rows.Start(row);
    const std::size_t to = m_rows.End(row);
    m_rowBytes.clear();
    m_rowOffsets.clear();
    for (std::size_t at = from; at < to; ++at)
    {
        m_rowOffsets.push_back(static_cast<int>(m_rowBytes.size()));
        gchar bytes[8];
        m_rowBytes.append(bytes,
                          static_cast<std::size_t>(g_unichar_to_utf8(Shown(m_text[at]), bytes)));
    }
    // One offset more than characters, so that the row's end has a byte too. For "a", "é" and a
    // carriage return the offsets are 0, 1, 3 and 6, the zero-width space taking three bytes.
    m_rowOffsets.push_back(static_cast<int>(m_rowBytes.size()));
    pango_layout_set_text(m_layout, m_rowBytes.data(), static_cast<int>(m_rowBytes.size()));
    m_rowInLayout = row;
    // The part of the selection inside this row: 5 to 25 over a row of 10 to 20 gives 10 to 20, or
    // offsets 0 and 10. Where the two do not meet, first is not below last.
    const std::size_t first = std::max(SelectionStart(), from);
    const std::size_t last = std::min(SelectionEnd(), to);
    PangoAttrList* attributes = Unjoined();
    // A box that is off shows no selection, as the toolkit's boxes do.
    if (marked && first < last && IsThisEnabled())
    {
        const auto begin = static_cast<std::size_t>(m_rowOffsets[first - from]);
        const auto end = static_cast<std::size_t>(m_rowOffsets[last - from]);
        const wxColour back = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
        pango_attr_list_insert(attributes, Spanning(pango_attr_background_new(Channel(back.Red()),
                                                                              Channel(back.Green()),
                                                                              Channel(back.Blue())),
                                                    begin, end));
        pango_attr_list_insert(attributes, Spanning(pango_attr_foreground_new(Channel(text.Red()),
                                                                              Channel(text.Green()),
                                                                              Channel(text.Blue())),
                                                    begin, end));
        // Another call must not take the marked row for a plain one.
        m_rowInLayout = kNoRow;
    }
    // Set on each rebuild, which also takes an earlier row's selection colours off the shared
    // layout.
    pango_layout_set_attributes(m_layout, attributes);
    pango_attr_list_unref(attributes);
}

// Leaves the row in the shared layout, which XOf and CharacterBox count on when they query it with
// the result. The position must not lie before the row's start; one past its end gives the end.
std::size_t SourceBox::ByteInRow(std::size_t position, std::size_t row) const
{
    SetRowText(row);
    const std::size_t in = std::min(position - m_rows.Start(row), m_rowOffsets.size() - 1);
    return static_cast<std::size_t>(m_rowOffsets[in]);
}

// The row must be in the layout already. The last offset not above the byte names the character:
// with offsets 0, 1, 3 and 6, byte 2 falls in character 1.
std::size_t SourceBox::CharacterInRow(int byte, std::size_t row) const
{
    const auto after = std::upper_bound(m_rowOffsets.begin(), m_rowOffsets.end(), byte);
    return m_rows.Start(row) + static_cast<std::size_t>(after - m_rowOffsets.begin()) - 1;
}

int SourceBox::XOf(std::size_t position, std::size_t row) const
{
    const auto byte = static_cast<int>(ByteInRow(position, row));
    PangoRectangle strong;
    pango_layout_get_cursor_pos(m_layout, byte, &strong, nullptr);
    return Margin() + PANGO_PIXELS(strong.x);
}

std::size_t SourceBox::PlaceAt(const wxPoint& point, bool* atRowEnd) const
{
    const std::size_t row = RowAtY(point.y);
    SetRowText(row);
    int byte = 0;
    int trailing = 0;
    pango_layout_xy_to_index(m_layout, (point.x - Margin()) * PANGO_SCALE, 0, &byte, &trailing);
    // Trailing is zero on the leading half of what was hit and its number of characters on the
    // other half, so a letter with combining marks is stepped over as a whole.
    std::size_t place = CharacterInRow(byte, row) + static_cast<std::size_t>(trailing);
    // A row that a line feed ends ends before it; a cut row ends where the next starts.
    const std::size_t end = m_rows.End(row);
    const bool cut = row + 1 < m_rows.Count() && m_text[end - 1] != L'\n';
    // For "ab" and a line feed, the row ends at 3 but the place stops at 2, or the caret would
    // land on the next row. An empty last row has no feed to step back over.
    place =
        std::min(place, cut ? end : end - (end > m_rows.Start(row) && m_text[end - 1] == L'\n'));
    if (atRowEnd)
        *atRowEnd = cut && place == end;
    return place;
}

// --- The text entry ---

std::size_t SourceBox::Clamp(long position) const
{
    // Negative positions mean the end of the text, so -1 asks for it.
    return position < 0 ? m_text.size()
                        : std::min(static_cast<std::size_t>(position), m_text.size());
}

wxString SourceBox::DoGetValue() const
{
    return wxString(m_text);
}

// Replaces everything, with no way to undo it. The accessible object hears of the removal while
// the old text is still there, and of the insertion once the new rows are laid out. The event
// depends on the flag, which SetValue passes and ChangeValue does not.
void SourceBox::DoSetValue(const wxString& value, int flags)
{
    SourceBoxAccessible::TextChanged(this, 0, m_text, false);
    m_text = value.ToStdWstring();
    m_history.Clear();
    m_caret = m_anchor = 0;
    m_atRowEnd = false;
    m_goalX = -1;
    m_top = 0;
    m_modified = false;
    LayOut();
    SourceBoxAccessible::TextChanged(this, 0, m_text, true);
    SourceBoxAccessible::CaretMoved(this);
    if (flags & SetValue_SendEvent)
        SendTextUpdatedEventIfAllowed();
}

wxString SourceBox::GetRange(long from, long to) const
{
    const std::size_t first = Clamp(from);
    const std::size_t last = std::max(first, Clamp(to));
    return wxString(m_text.data() + first, last - first);
}

long SourceBox::GetLastPosition() const
{
    return static_cast<long>(m_text.size());
}

long SourceBox::GetInsertionPoint() const
{
    return static_cast<long>(m_caret);
}

void SourceBox::SetInsertionPoint(long position)
{
    MoveCaret(Clamp(position), false);
}

void SourceBox::SetSelection(long from, long to)
{
    // Caught before Clamp, which would turn both into the end of the text and select nothing.
    // Otherwise `to` becomes the caret's end, even when it is the smaller.
    if (from == -1 && to == -1)
        SelectRange(0, m_text.size());
    else
        SelectRange(Clamp(from), Clamp(to));
}

void SourceBox::GetSelection(long* from, long* to) const
{
    if (from)
        *from = static_cast<long>(SelectionStart());
    if (to)
        *to = static_cast<long>(SelectionEnd());
}

// Like Remove and Replace, it can be undone and does not ask whether the box is editable; the
// handlers of the user's input check that themselves.
void SourceBox::WriteText(const wxString& text)
{
    Edit(SelectionStart(), SelectionEnd(), text.ToStdWstring(), false);
}

void SourceBox::Remove(long from, long to)
{
    Edit(Clamp(from), Clamp(to), {}, false);
}

void SourceBox::Replace(long from, long to, const wxString& text)
{
    Edit(Clamp(from), Clamp(to), text.ToStdWstring(), false);
}

// The bounds may come in either order. A change that neither removes nor inserts ends here,
// without an undo step or an event. The removed text is copied into the history before Put
// overwrites it. `typed` is true only for characters and Enter from the keyboard.
void SourceBox::Edit(std::size_t from, std::size_t to, std::wstring_view text, bool typed)
{
    if (from > to)
        std::swap(from, to);
    if (from == to && text.empty())
        return;
    m_history.Record({from, m_text.substr(from, to - from), std::wstring(text)}, typed);
    Put(from, to - from, text);
}

// Edits, undo and redo all change the text here, and the order matters. The removed part is a view
// into m_text, so it is reported before the replacement; the rows are then adjusted from the new
// text. The caret is set before ShowRow needs it, and the text event comes last, when its handlers
// find text, rows and caret in step. Inserting 2 characters at 4 leaves the caret at 6.
void SourceBox::Put(std::size_t at, std::size_t removed, std::wstring_view inserted)
{
    SourceBoxAccessible::TextChanged(this, static_cast<long>(at),
                                     std::wstring_view(m_text).substr(at, removed), false);
    m_text.replace(at, removed, inserted);
    m_rows.Change(m_text, at, removed, inserted.size(), m_widths);
    m_rowInLayout = kNoRow;
    SourceBoxAccessible::TextChanged(this, static_cast<long>(at), inserted, true);
    m_modified = true;
    m_caret = m_anchor = at + inserted.size();
    m_atRowEnd = false;
    m_goalX = -1;
    UpdateScrollBar();
    ShowRow(CaretRow());
    RestartBlink();
    Refresh();
    SourceBoxAccessible::CaretMoved(this);
    SendTextUpdatedEventIfAllowed();
}

void SourceBox::MoveCaret(std::size_t to, bool extend, bool atRowEnd)
{
    // SelectRange clears m_atRowEnd, so the mark is set afterwards, and before CaretRow reads it.
    SelectRange(extend ? m_anchor : to, to);
    m_atRowEnd = atRowEnd;
    ShowRow(CaretRow());
    // A selection made with Shift is the primary one too, as one made with the mouse.
    if (extend)
        SetPrimarySelection();
}

void SourceBox::SelectRange(std::size_t anchor, std::size_t caret)
{
    // Worked out before the members change: a selection that goes away needs a repaint just as a
    // new one does.
    const bool marked = HasSelection() || anchor != caret;
    const bool moved = caret != m_caret || anchor != m_anchor;
    m_anchor = anchor;
    m_caret = caret;
    m_atRowEnd = false;
    m_goalX = -1;
    m_history.EndStep();
    RestartBlink();
    if (marked)
        Refresh();
    if (moved)
        SourceBoxAccessible::CaretMoved(this);
}

void SourceBox::Copy()
{
    if (HasSelection() && wxTheClipboard->Open())
    {
        wxTheClipboard->SetData(new wxTextDataObject(GetStringSelection()));
        wxTheClipboard->Close();
    }
}

void SourceBox::Cut()
{
    if (!HasSelection() || !IsEditable())
        return;
    Copy();
    Edit(SelectionStart(), SelectionEnd(), {}, false);
}

void SourceBox::Paste()
{
    if (!IsEditable() || !wxTheClipboard->Open())
        return;
    wxTextDataObject data;
    const bool got = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data);
    // Closed before Edit, whose text event runs other handlers.
    wxTheClipboard->Close();
    // Pasted as it is: its line ends are the user's data.
    if (got)
        Edit(SelectionStart(), SelectionEnd(), data.GetText().ToStdWstring(), false);
}

void SourceBox::SetPrimarySelection()
{
    if (!HasSelection())
        return;
    // The switch is a state of the one shared clipboard, so it is put back even when opening
    // fails, or the next ordinary copy would go to the primary selection.
    wxTheClipboard->UsePrimarySelection(true);
    if (wxTheClipboard->Open())
    {
        wxTheClipboard->SetData(new wxTextDataObject(GetStringSelection()));
        wxTheClipboard->Close();
    }
    wxTheClipboard->UsePrimarySelection(false);
}

bool SourceBox::CanUndo() const
{
    return IsEditable() && m_history.CanUndo();
}

bool SourceBox::CanRedo() const
{
    return IsEditable() && m_history.CanRedo();
}

void SourceBox::Undo()
{
    if (!IsEditable())
        return;
    // Put rather than Edit, so that undoing is not recorded as a new change. The history hands out
    // the edit already turned round: what to take out now and what to put back.
    if (const auto edit = m_history.Undo())
        Put(edit->at, edit->removed.size(), edit->inserted);
}

void SourceBox::Redo()
{
    if (!IsEditable())
        return;
    if (const auto edit = m_history.Redo())
        Put(edit->at, edit->removed.size(), edit->inserted);
}

// --- Lines, for the text area's callers ---

long SourceBox::LineStart(long position) const
{
    const std::size_t at = Clamp(position);
    // The search starts one before the position, so a line feed belongs to the line it ends: in
    // "ab", feed, "cd", position 2 gives 0 and position 3 gives 3. For position 0, one less would
    // wrap.
    const std::size_t feed = at == 0 ? std::wstring::npos : m_text.rfind(L'\n', at - 1);
    return feed == std::wstring::npos ? 0 : static_cast<long>(feed + 1);
}

long SourceBox::LineEnd(long position) const
{
    const std::size_t feed = m_text.find(L'\n', Clamp(position));
    return static_cast<long>(feed == std::wstring::npos ? m_text.size() : feed);
}

int SourceBox::GetNumberOfLines() const
{
    return 1 + static_cast<int>(std::count(m_text.begin(), m_text.end(), L'\n'));
}

long SourceBox::XYToPosition(long column, long line) const
{
    long start = 0;
    for (long at = 0; at < line; ++at)
    {
        const long end = LineEnd(start);
        if (end >= GetLastPosition())
            return -1;
        start = end + 1;
    }
    return column <= LineEnd(start) - start ? start + column : -1;
}

bool SourceBox::PositionToXY(long position, long* column, long* line) const
{
    if (position < 0 || position > GetLastPosition())
        return false;
    const long start = LineStart(position);
    if (column)
        *column = position - start;
    if (line)
        *line = static_cast<long>(std::count(m_text.begin(), m_text.begin() + start, L'\n'));
    return true;
}

int SourceBox::GetLineLength(long line) const
{
    const long start = XYToPosition(0, line);
    return start < 0 ? -1 : static_cast<int>(LineEnd(start) - start);
}

wxString SourceBox::GetLineText(long line) const
{
    const long start = XYToPosition(0, line);
    return start < 0 ? wxString() : GetRange(start, LineEnd(start));
}

// --- Where characters are drawn ---

wxPoint SourceBox::DoPositionToCoords(long position) const
{
    const std::size_t at = Clamp(position);
    // At a cut this is the later row, whichever side the caret shows on.
    const std::size_t row = m_rows.RowOf(at);
    return {XOf(at, row), RowY(row)};
}

void SourceBox::ShowPosition(long position)
{
    ShowRow(m_rows.RowOf(Clamp(position)));
}

wxTextCtrlHitTestResult SourceBox::HitTest(const wxPoint& point, long* position) const
{
    const std::size_t place = PlaceAt(point);
    if (position)
        *position = static_cast<long>(place);
    const std::size_t row = RowAtY(point.y);
    // RowAtY clamps, so the two y tests catch just the points above the first row and below the
    // last.
    if (point.y < RowY(row))
        return wxTE_HT_BEFORE;
    if (point.y >= RowY(row) + m_rowHeight)
        return wxTE_HT_BELOW;
    if (point.x < Margin())
        return wxTE_HT_BEFORE;
    // The place before a row's line feed counts as beyond the text too, as the feed takes no room.
    return place >= m_rows.End(row) || (place + 1 == m_rows.End(row) && m_text[place] == L'\n')
               ? wxTE_HT_BEYOND
               : wxTE_HT_ON_TEXT;
}

wxTextCtrlHitTestResult SourceBox::HitTest(const wxPoint& point, wxTextCoord* column,
                                           wxTextCoord* line) const
{
    long position = 0;
    const wxTextCtrlHitTestResult result = HitTest(point, &position);
    PositionToXY(position, column, line);
    return result;
}

wxRect SourceBox::CharacterBox(long position) const
{
    const std::size_t at = Clamp(position);
    const std::size_t row = m_rows.RowOf(at);
    PangoRectangle box;
    pango_layout_index_to_pos(m_layout, static_cast<int>(ByteInRow(at, row)), &box);
    // Pango gives a right-to-left character a negative width from its right edge, so the smaller
    // edge is the left one: 9216 with a width of -2048 gives 7168, or 7 pixels.
    const int x = PANGO_PIXELS(std::min(box.x, box.x + box.width));
    return {Margin() + x, RowY(row), std::max(PANGO_PIXELS(std::abs(box.width)), 1), m_rowHeight};
}

// Unlike PlaceAt, which finds the nearest place, this gives -1 for a point above or below the rows
// or beside the row's text.
long SourceBox::CharacterAtPoint(const wxPoint& point) const
{
    if (point.y < 0 || point.y >= RowY(m_rows.Count()))
        return -1;
    const std::size_t row = RowAtY(point.y);
    SetRowText(row);
    int byte = 0;
    int trailing = 0;
    if (!pango_layout_xy_to_index(m_layout, (point.x - Margin()) * PANGO_SCALE, 0, &byte,
                                  &trailing))
        return -1;
    return static_cast<long>(CharacterInRow(byte, row));
}

wxRect SourceBox::CaretRect() const
{
    const std::size_t row = CaretRow();
    // At a cut row's end RowOf names the next row, so x is taken from the end of the row the caret
    // shows on.
    const int x = row == m_rows.RowOf(m_caret) ? XOf(m_caret, row) : XOf(m_rows.End(row), row);
    return {x, RowY(row), std::max(FromDIP(1), 1), m_rowHeight};
}

wxSize SourceBox::DoGetBestClientSize() const
{
    return {FromDIP(200), 3 * m_rowHeight};
}

// --- Looks ---

bool SourceBox::Enable(bool enable)
{
    if (!wxControl::Enable(enable))
        return false;
    Refresh();
    return true;
}

void SourceBox::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const bool enabled = IsThisEnabled();
    const wxColour back =
        wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE);
    const wxColour text =
        wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_GRAYTEXT);
    dc.SetBackground(wxBrush(back));
    dc.Clear();
    auto* cr = static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext());
    if (!cr)
        return;
    cairo_save(cr);
    const wxRect update = GetUpdateRegion().GetBox();
    // Only rows the update touches are laid out, however long the text is; RowAtY keeps both ends
    // on existing rows.
    const std::size_t first = RowAtY(update.GetTop());
    const std::size_t last = RowAtY(update.GetBottom());
    for (std::size_t row = first; row <= last; ++row)
    {
        SetRowText(row, true);
        SetSource(cr, text);
        // A row with characters from a fallback font can have another baseline, so it is moved to
        // share m_baseline. With 14 for the box and 17 for the row, it starts 3 pixels higher.
        cairo_move_to(cr, Margin(),
                      RowY(row) + m_baseline - pango_layout_get_baseline(m_layout) / PANGO_SCALE);
        pango_cairo_show_layout(cr, m_layout);
    }
    if (enabled && HasFocus() && m_caretShown && !HasSelection())
    {
        // After the loop, since CaretRect loads its row unmarked into the shared layout.
        const wxRect caret = CaretRect();
        SetSource(cr, text);
        cairo_rectangle(cr, caret.x, caret.y, caret.width, caret.height);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void SourceBox::RestartBlink()
{
    m_caretShown = true;
    m_blinks = 0;
    int halfPeriod = 0;
    int seconds = 0;
    if (HasFocus() && CaretBlinks(halfPeriod, seconds))
        m_blink.Start(halfPeriod);
    else
        m_blink.Stop();
    if (HasFocus())
        RefreshRect(CaretRect().Inflate(1));
}

// Each call counts one half period. With 600 ms and 10 s the limit is reached at count 17 (10200
// ms). The timer stops only with the caret shown; a hidden one is shown first.
void SourceBox::OnBlink(wxTimerEvent&)
{
    int halfPeriod = 0;
    int seconds = 0;
    CaretBlinks(halfPeriod, seconds);
    // Still after a while, as the toolkit's boxes are: no drawing for an idle window.
    if (++m_blinks * halfPeriod >= seconds * 1000 && m_caretShown)
        m_blink.Stop();
    else
        m_caretShown = !m_caretShown;
    RefreshRect(CaretRect().Inflate(1));
}

void SourceBox::OnFocus(wxFocusEvent& event)
{
    // The caret blinks only in the box with the keyboard (which may still count as focused
    // while it hears that it loses it).
    if (event.GetEventType() == wxEVT_SET_FOCUS)
        RestartBlink();
    else
        m_blink.Stop();
    Refresh();
    event.Skip();
}

void SourceBox::OnSize(wxSizeEvent& event)
{
    // Wrapping depends on the width alone; a new height only changes how many rows fit, so the
    // layout is spared.
    if (RowWidth() != m_rows.Width())
        LayOut();
    else
        UpdateScrollBar();
    Refresh();
    event.Skip();
}

// --- Scrolling ---

void SourceBox::OnScroll(wxScrollWinEvent& event)
{
    if (event.GetOrientation() != wxVERTICAL)
        return;
    const wxEventType type = event.GetEventType();
    const std::size_t page = RowsInView();
    // Steps down may overshoot, as ScrollTo caps them; steps up are tested first, because the
    // unsigned row number would wrap below zero.
    std::size_t top = m_top;
    if (type == wxEVT_SCROLLWIN_TOP)
        top = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        top = LastTop();
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        top = top > 0 ? top - 1 : 0;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        ++top;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        top = top > page ? top - page : 0;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        top += page;
    else
        top = static_cast<std::size_t>(std::max(event.GetPosition(), 0));
    ScrollTo(top);
}

void SourceBox::OnWheel(wxMouseEvent& event)
{
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() <= 0)
    {
        event.Skip();
        return;
    }
    // Some devices send parts of a step, which add up in m_wheel. With a delta of 120, three turns
    // of 50 make 150: one step, with 30 kept for later. A positive turn moves the view up, hence
    // the subtraction below.
    m_wheel += event.GetWheelRotation();
    const int steps = m_wheel / event.GetWheelDelta();
    m_wheel %= event.GetWheelDelta();
    const long rows = static_cast<long>(steps) * event.GetLinesPerAction();
    const long top = static_cast<long>(m_top) - rows;
    ScrollTo(static_cast<std::size_t>(std::max(top, 0L)));
}

// --- Keys ---

void SourceBox::MoveUpDown(long rows, bool extend)
{
    const std::size_t row = CaretRow();
    // Kept from the first of a run of vertical moves, so that passing a short row does not lose
    // the column.
    if (m_goalX < 0)
        m_goalX = CaretRect().x;
    // From row 3 of 6, a page of 4 stops at row 5, the last; the next one finds the target equal
    // to the row and goes to the end of the text.
    const long target =
        std::clamp(static_cast<long>(row) + rows, 0L, static_cast<long>(m_rows.Count()) - 1);
    const int goal = m_goalX;
    std::size_t place = m_caret;
    bool atRowEnd = false;
    if (target == static_cast<long>(row))
        place = rows < 0 ? 0 : m_text.size(); // past the first or last row: to the text's edge
    else
        place = PlaceAt({goal, RowY(static_cast<std::size_t>(target))}, &atRowEnd);
    MoveCaret(place, extend, atRowEnd);
    // MoveCaret has cleared the goal by way of SelectRange, so it is put back.
    m_goalX = goal;
}

void SourceBox::OnKeyDown(wxKeyEvent& event)
{
    // Keys handled here return without Skip, so OnChar gets only what is left over. Ctrl together
    // with Alt is not taken as Ctrl, since that pair can type characters on some layouts.
    const int key = event.GetKeyCode();
    const bool shift = event.ShiftDown();
    const bool control = event.ControlDown() && !event.AltDown();
    const bool editable = IsEditable();
    switch (key)
    {
    case WXK_TAB:
        // Tab moves on to the next control, as in the toolkit's other multi-line boxes.
        if (event.AltDown() || control)
            break;
        Navigate(shift ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        // With a selection, a plain arrow goes to its edge without a further step. Without one,
        // the comparison subtracts 0 at the start of the text, so the caret cannot wrap.
        if (HasSelection() && !shift)
            MoveCaret(SelectionStart(), false);
        else
            MoveCaret(control ? quorvane::WordBefore(m_text, m_caret) : m_caret - (m_caret > 0),
                      shift);
        return;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        if (HasSelection() && !shift)
            MoveCaret(SelectionEnd(), false);
        else
            MoveCaret(control ? quorvane::WordAfter(m_text, m_caret)
                              : m_caret + (m_caret < m_text.size()),
                      shift);
        return;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        MoveUpDown(-1, shift);
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        MoveUpDown(1, shift);
        return;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        MoveUpDown(-static_cast<long>(RowsInView()), shift);
        return;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        MoveUpDown(static_cast<long>(RowsInView()), shift);
        return;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        // CaretRow, not RowOf: at a cut row's end, Home goes to the start of the row the caret is
        // seen on.
        MoveCaret(control ? 0 : m_rows.Start(CaretRow()), shift);
        return;
    case WXK_END:
    case WXK_NUMPAD_END:
        if (control)
            MoveCaret(m_text.size(), shift);
        else
        {
            const std::size_t row = CaretRow();
            const std::size_t end = m_rows.End(row);
            // End stops before a line feed. On a cut row the mark keeps the caret on that row; the
            // last row has no next one to be confused with.
            const bool feed = end > m_rows.Start(row) && m_text[end - 1] == L'\n';
            MoveCaret(end - feed, shift, !feed && row + 1 < m_rows.Count());
        }
        return;
    case WXK_BACK:
        if (editable && HasSelection())
            Edit(SelectionStart(), SelectionEnd(), {}, false);
        else if (editable && m_caret > 0)
            Edit(control ? quorvane::WordBefore(m_text, m_caret) : m_caret - 1, m_caret, {}, false);
        return;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        if (shift && !control)
            Cut();
        else if (editable && HasSelection())
            Edit(SelectionStart(), SelectionEnd(), {}, false);
        else if (editable && m_caret < m_text.size())
            Edit(m_caret, control ? quorvane::WordAfter(m_text, m_caret) : m_caret + 1, {}, false);
        return;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
        if (control)
            Copy();
        else if (shift)
            Paste();
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // Put in here because OnChar refuses control characters.
        if (editable)
            Edit(SelectionStart(), SelectionEnd(), L"\n", true);
        return;
    default:
        break;
    }
    if (control)
    {
        switch (key)
        {
        case 'A':
            SelectRange(0, m_text.size());
            SetPrimarySelection();
            return;
        case 'C':
            Copy();
            return;
        case 'X':
            Cut();
            return;
        case 'V':
            Paste();
            return;
        case 'Z':
            shift ? Redo() : Undo();
            return;
        case 'Y':
            Redo();
            return;
        default:
            break;
        }
    }
    event.Skip();
}

void SourceBox::OnChar(wxKeyEvent& event)
{
    // Typed text, and what an input method commits; no control character and no shortcut.
    const wxChar character = event.GetUnicodeKey();
    // Exactly one of Ctrl and Alt marks a shortcut; both together pass as text.
    if (!IsEditable() || character == WXK_NONE || character < 0x20 || character == 0x7F ||
        (event.ControlDown() != event.AltDown()))
    {
        event.Skip();
        return;
    }
    Edit(SelectionStart(), SelectionEnd(), std::wstring(1, character), true);
}

// --- The mouse ---

void SourceBox::DragTo(const wxPoint& point)
{
    bool atRowEnd = false;
    const std::size_t place = PlaceAt(point, &atRowEnd);
    std::size_t from = place;
    std::size_t to = place;
    if (m_dragUnit == Unit::Word)
        quorvane::WordAround(m_text, place, from, to);
    else if (m_dragUnit == Unit::Line)
    {
        // A line is taken with its line feed; the minimum is for the last line, which has none.
        from = static_cast<std::size_t>(LineStart(static_cast<long>(place)));
        to = std::min(static_cast<std::size_t>(LineEnd(static_cast<long>(place))) + 1,
                      m_text.size());
    }
    // What was taken at the press stays selected whichever way the drag goes. With 4 to 7 taken
    // and a word at 0 to 3 under the pointer, the anchor is 7 and the caret 0; with a word at 8 to
    // 13 they are 4 and 13.
    if (place < m_dragFrom)
        SelectRange(m_dragTo, from);
    else
        SelectRange(std::min(m_dragFrom, from), std::max(m_dragTo, to));
    if (m_dragUnit == Unit::Character)
        m_atRowEnd = atRowEnd;
    ShowRow(CaretRow());
}

void SourceBox::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    // A third click soon after a double click, and where it was, takes the whole line.
    gint time = 400;
    gint distance = 5;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &time,
                 "gtk-double-click-distance", &distance, nullptr);
    const wxPoint moved = event.GetPosition() - m_doubleClickPoint;
    const bool third = wxGetUTCTimeMillis() - m_doubleClickAt < time &&
                       std::abs(moved.x) <= distance && std::abs(moved.y) <= distance;
    m_dragUnit = third ? Unit::Line : Unit::Character;
    bool atRowEnd = false;
    const std::size_t place = PlaceAt(event.GetPosition(), &atRowEnd);
    if (event.ShiftDown() && m_dragUnit == Unit::Character)
    {
        // The old anchor becomes the fixed end, so a drag after a Shift+click goes on from it.
        m_dragFrom = m_dragTo = m_anchor;
        MoveCaret(place, true, atRowEnd);
    }
    else
    {
        m_dragFrom = m_dragTo = place;
        if (m_dragUnit == Unit::Line)
            DragTo(event.GetPosition());
        else
            MoveCaret(place, false, atRowEnd);
        // From here on, what was just taken is what DragTo keeps selected: a whole line, or a
        // single place.
        m_dragFrom = SelectionStart();
        m_dragTo = SelectionEnd();
    }
    m_dragging = true;
    // With the mouse captured, movement and release outside the box still arrive; the test avoids
    // capturing twice, which the toolkit forbids.
    if (!HasCapture())
        CaptureMouse();
}

void SourceBox::OnLeftDoubleClick(wxMouseEvent& event)
{
    // OnLeftDown compares the next press with this time and place to tell a third click.
    m_doubleClickAt = wxGetUTCTimeMillis();
    m_doubleClickPoint = event.GetPosition();
    m_dragUnit = Unit::Word;
    const std::size_t place = PlaceAt(event.GetPosition());
    std::size_t from = 0;
    std::size_t to = 0;
    quorvane::WordAround(m_text, place, from, to);
    SelectRange(from, to);
    m_dragFrom = from;
    m_dragTo = to;
    m_dragging = true;
    if (!HasCapture())
        CaptureMouse();
}

void SourceBox::OnMotion(wxMouseEvent& event)
{
    if (!m_dragging || !event.LeftIsDown())
        return;
    // Remembered for OnDragTimer, as a pointer held still sends no motion.
    m_dragAt = event.GetPosition();
    DragTo(m_dragAt);
    // Out of the box above or below, the rows go on scrolling by.
    const bool outside = m_dragAt.y < 0 || m_dragAt.y >= GetClientSize().y;
    if (outside && !m_dragScroll.IsRunning())
        m_dragScroll.Start(50);
    else if (!outside)
        m_dragScroll.Stop();
}

void SourceBox::OnDragTimer(wxTimerEvent&)
{
    if (!m_dragging)
    {
        m_dragScroll.Stop();
        return;
    }
    // The view moves first, so the same point then lies over a further row, which DragTo takes in.
    if (m_dragAt.y < 0)
        ScrollTo(m_top > 0 ? m_top - 1 : 0);
    else
        ScrollTo(m_top + 1);
    DragTo(m_dragAt);
}

void SourceBox::OnLeftUp(wxMouseEvent& event)
{
    if (HasCapture())
        ReleaseMouse();
    m_dragScroll.Stop();
    // Once, at the end of the drag, rather than at each motion.
    if (m_dragging)
        SetPrimarySelection();
    m_dragging = false;
    event.Skip();
}

void SourceBox::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is gone already, so there is nothing to release.
    m_dragScroll.Stop();
    m_dragging = false;
}

void SourceBox::OnMiddleDown(wxMouseEvent& event)
{
    // X's primary selection, put in where the middle button is pressed.
    SetFocus();
    if (!IsEditable())
        return;
    wxTheClipboard->UsePrimarySelection(true);
    wxTextDataObject data;
    bool got = false;
    if (wxTheClipboard->Open())
    {
        got = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
    }
    // Switched back before the return below, for the same reason as in SetPrimarySelection.
    wxTheClipboard->UsePrimarySelection(false);
    if (!got)
        return;
    // The text goes in at the pointer; a selection elsewhere is not replaced.
    const std::size_t place = PlaceAt(event.GetPosition());
    Edit(place, place, data.GetText().ToStdWstring(), false);
}

void SourceBox::OnContextMenu(wxContextMenuEvent&)
{
    wxMenu menu;
    menu.Append(wxID_UNDO);
    menu.Append(wxID_REDO);
    menu.AppendSeparator();
    menu.Append(wxID_CUT);
    menu.Append(wxID_COPY);
    menu.Append(wxID_PASTE);
    menu.Append(wxID_DELETE);
    menu.AppendSeparator();
    menu.Append(wxID_SELECTALL);
    // Set before the menu opens; the chosen item comes back as a command, through the event table,
    // to OnMenu.
    menu.Enable(wxID_UNDO, CanUndo());
    menu.Enable(wxID_REDO, CanRedo());
    menu.Enable(wxID_CUT, HasSelection() && IsEditable());
    menu.Enable(wxID_COPY, HasSelection());
    menu.Enable(wxID_PASTE, IsEditable());
    menu.Enable(wxID_DELETE, HasSelection() && IsEditable());
    menu.Enable(wxID_SELECTALL, !m_text.empty());
    PopupMenu(&menu);
}

void SourceBox::OnMenu(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case wxID_UNDO:
        Undo();
        break;
    case wxID_REDO:
        Redo();
        break;
    case wxID_CUT:
        Cut();
        break;
    case wxID_COPY:
        Copy();
        break;
    case wxID_PASTE:
        Paste();
        break;
    case wxID_DELETE:
        // With nothing selected, Edit sees an empty change and does nothing.
        if (IsEditable())
            Edit(SelectionStart(), SelectionEnd(), {}, false);
        break;
    case wxID_SELECTALL:
        SelectRange(0, m_text.size());
        SetPrimarySelection();
        break;
    default:
        event.Skip();
    }
}
