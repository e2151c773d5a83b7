#include "toolkit/SourceBox.h"

#include "core/display/Utf8Positions.h"
#include "toolkit/gtk/SourceBoxAccessible.h"

#include <wx/settings.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <utility>

// clang-format off
wxBEGIN_EVENT_TABLE(SourceBox, wxStyledTextCtrl)
    EVT_STC_MODIFIED(wxID_ANY, SourceBox::OnModified)
    EVT_STC_UPDATEUI(wxID_ANY, SourceBox::OnUpdateUI)
    EVT_STC_PAINTED(wxID_ANY, SourceBox::OnPainted)
    EVT_MOUSEWHEEL(SourceBox::OnWheel)
    EVT_SCROLLWIN(SourceBox::OnScrollBar)
    EVT_KEY_DOWN(SourceBox::OnKeyDown)
wxEND_EVENT_TABLE()
// clang-format on

SourceBox::SourceBox(wxWindow* parent, wxWindowID id, const wxValidator& validator)
    : wxStyledTextCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE)
{
    SetValidator(validator);
    // The font and colours of the other text boxes, and no editor's dressing: no margins, no
    // marks at the wrap, no sideways scrolling.
    StyleSetFont(wxSTC_STYLE_DEFAULT, GetFont());
    SetColours(true);
    for (int margin = 0; margin <= wxSTC_MAX_MARGIN; ++margin)
        SetMarginWidth(margin, 0);
    SetMarginLeft(FromDIP(3));
    SetMarginRight(FromDIP(3));
    SetWrapMode(wxSTC_WRAP_CHAR);
    SetUseHorizontalScrollBar(false);
    SetSelBackground(true, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    SetSelForeground(true, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    // The text is the user's, byte for byte: Enter types a line feed, and pasted line ends stay
    // as they were.
    SetEOLMode(wxSTC_EOL_LF);
    SetPasteConvertEndings(false);
    // The editor's line commands would change the data behind the user's back: duplicate, cut
    // or delete a line, swap two lines, change case.
    for (const auto& [key, modifiers] : {std::pair{'D', wxSTC_KEYMOD_CTRL},
                                         {'L', wxSTC_KEYMOD_CTRL},
                                         {'L', wxSTC_KEYMOD_CTRL | wxSTC_KEYMOD_SHIFT},
                                         {'T', wxSTC_KEYMOD_CTRL},
                                         {'T', wxSTC_KEYMOD_CTRL | wxSTC_KEYMOD_SHIFT},
                                         {'U', wxSTC_KEYMOD_CTRL},
                                         {'U', wxSTC_KEYMOD_CTRL | wxSTC_KEYMOD_SHIFT}})
        CmdKeyClear(key, modifiers);
    SetModEventMask(wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT);
    // The frame of the toolkit's own multi-line boxes.
    if (GtkWidget* widget = GetHandle(); widget && GTK_IS_SCROLLED_WINDOW(widget))
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(widget), GTK_SHADOW_IN);
    SourceBoxAccessible::Attach(this);
}

SourceBox::~SourceBox()
{
    SourceBoxAccessible::Detach(this);
}

std::string_view SourceBox::Bytes(int from, int to) const
{
    // The editor's own counting goes a character at a time, tens of milliseconds for a text of
    // megabytes; its bytes are counted far quicker.
    from = std::clamp(from, 0, GetTextLength());
    to = std::clamp(to, from, GetTextLength());
    return {GetRangePointer(from, to - from), static_cast<std::size_t>(to - from)};
}

long SourceBox::CharacterAt(int byte) const
{
    return static_cast<long>(quorvane::Utf8Characters(Bytes(0, byte)));
}

int SourceBox::ByteAt(long character) const
{
    if (character <= 0)
        return 0;
    return static_cast<int>(
        quorvane::Utf8Offset(Bytes(0, GetTextLength()), static_cast<std::size_t>(character)));
}

long SourceBox::GetInsertionPoint() const
{
    return CharacterAt(wxStyledTextCtrl::GetInsertionPoint());
}

void SourceBox::SetInsertionPoint(long position)
{
    // The editor's own call moves the caret alone and so selects from the old anchor.
    GotoPos(position < 0 ? GetTextLength() : ByteAt(position));
}

long SourceBox::GetLastPosition() const
{
    return CharacterAt(const_cast<SourceBox*>(this)->GetTextLength());
}

void SourceBox::SetSelection(long from, long to)
{
    if (from == -1 && to == -1)
    {
        SelectAll();
        return;
    }
    wxStyledTextCtrl::SetSelection(ByteAt(from), to < 0 ? GetTextLength() : ByteAt(to));
}

void SourceBox::GetSelection(long* from, long* to) const
{
    long start = 0;
    long end = 0;
    wxStyledTextCtrl::GetSelection(&start, &end);
    // Counted from the text's start once: the end is the start and the selection's length.
    const long first = CharacterAt(static_cast<int>(start));
    if (from)
        *from = first;
    if (to)
        *to = first + static_cast<long>(quorvane::Utf8Characters(
                          Bytes(static_cast<int>(start), static_cast<int>(end))));
}

void SourceBox::Remove(long from, long to)
{
    // The editor's own goes through Replace, which counts characters here.
    Replace(from, to, wxString());
}

void SourceBox::Replace(long from, long to, const wxString& text)
{
    wxStyledTextCtrl::Replace(ByteAt(from), ByteAt(to), text);
}

wxString SourceBox::GetRange(long from, long to) const
{
    return const_cast<SourceBox*>(this)->GetTextRange(ByteAt(from), ByteAt(to));
}

wxTextCtrlHitTestResult SourceBox::HitTest(const wxPoint& point, long* position) const
{
    long byte = 0;
    const wxTextCtrlHitTestResult result = wxStyledTextCtrl::HitTest(point, &byte);
    if (position)
        *position = CharacterAt(static_cast<int>(byte));
    return result;
}

wxPoint SourceBox::DoPositionToCoords(long position) const
{
    return const_cast<SourceBox*>(this)->PointFromPosition(ByteAt(position));
}

bool SourceBox::Enable(bool enable)
{
    if (!wxStyledTextCtrl::Enable(enable))
        return false;
    SetColours(enable);
    return true;
}

void SourceBox::SetColours(bool enabled)
{
    const wxColour text =
        wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_GRAYTEXT);
    const wxColour back =
        wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE);
    StyleSetForeground(wxSTC_STYLE_DEFAULT, text);
    StyleSetBackground(wxSTC_STYLE_DEFAULT, back);
    // Every style as the default one: the box has no styled text.
    StyleClearAll();
    SetCaretForeground(text);
}

void SourceBox::DoSetValue(const wxString& value, int flags)
{
    m_quiet = true;
    wxStyledTextCtrl::DoSetValue(value, flags);
    m_quiet = false;
    // A text the program put in is no step of the user's to undo.
    if (!(flags & SetValue_SelectionOnly))
        EmptyUndoBuffer();
    if (flags & SetValue_SendEvent)
        SendTextUpdatedEventIfAllowed();
}

void SourceBox::OnModified(wxStyledTextEvent& event)
{
    const int type = event.GetModificationType();
    if (type & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT))
    {
        SourceBoxAccessible::TextChanged(this, event.GetPosition(), event.GetText(),
                                         (type & wxSTC_MOD_INSERTTEXT) != 0);
        if (!m_quiet)
        {
            m_showCaret = true;
            SendTextUpdatedEventIfAllowed();
        }
    }
    event.Skip();
}

void SourceBox::OnUpdateUI(wxStyledTextEvent& event)
{
    if (event.GetUpdated() & wxSTC_UPDATE_SELECTION)
        SourceBoxAccessible::CaretMoved(this);
    event.Skip();
}

void SourceBox::OnPainted(wxStyledTextEvent& event)
{
    // The editor scrolls to the caret before it has wrapped the changed line, and wraps a long
    // line later, while idle: after a long paste the view would stay at the top, far from where
    // the user goes on typing. So the caret is brought into view after each drawing until it
    // is in view, or the user scrolls.
    if (m_showCaret)
    {
        const wxPoint caret = PointFromPosition(GetCurrentPos());
        if (GetClientRect().Contains(caret))
            m_showCaret = false;
        else
            EnsureCaretVisible();
    }
    event.Skip();
}

void SourceBox::OnWheel(wxMouseEvent& event)
{
    m_showCaret = false;
    event.Skip();
}

void SourceBox::OnScrollBar(wxScrollWinEvent& event)
{
    m_showCaret = false;
    event.Skip();
}

void SourceBox::OnKeyDown(wxKeyEvent& event)
{
    // Tab moves on to the next control, as in the toolkit's other multi-line boxes.
    if (event.GetKeyCode() == WXK_TAB && !event.AltDown())
    {
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward
                                   : wxNavigationKeyEvent::IsForward);
        return;
    }
    event.Skip();
}
