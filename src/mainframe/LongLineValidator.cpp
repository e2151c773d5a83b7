#include "mainframe/LongLineValidator.h"

#include "core/display/LongLines.h"
#include "toolkit/TextBoxEdit.h"
#include "toolkit/TextBoxRows.h"

#include <wx/clipbrd.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <array>
#include <string_view>

// clang-format off
wxBEGIN_EVENT_TABLE(LongLineValidator, wxValidator)
    EVT_TEXT_COPY(wxID_ANY, LongLineValidator::OnCopy)
wxEND_EVENT_TABLE()
// clang-format on

LongLineValidator::LongLineValidator(const wxString* value) : m_value(value) {}

LongLineValidator::LongLineValidator(const LongLineValidator& other)
    : wxValidator(), m_value(other.m_value), m_cuts(other.m_cuts), m_shown(other.m_shown)
{
    Copy(other);
}

wxObject* LongLineValidator::Clone() const
{
    return new LongLineValidator(*this);
}

void LongLineValidator::SetWindow(wxWindow* window)
{
    wxValidator::SetWindow(window);
    if (auto* box = wxDynamicCast(window, wxTextCtrl))
        TextBoxEdit::Prepare(*box);
}

bool LongLineValidator::TransferToWindow()
{
    auto* box = wxDynamicCast(GetWindow(), wxTextCtrl);
    if (!box || !m_value)
        return false;
    const std::wstring_view text(m_value->wc_str(), m_value->length());
    const std::size_t longestRow = LongestRow(text);
    m_cuts.clear();
    // Only a text longer than a row can hold a line that is.
    if (text.size() <= longestRow || quorvane::LongestLine(text) <= longestRow)
    {
        Show(*box, text);
        return true;
    }
    // Not the toolkit's own wrapping: it cannot wrap a line it cannot measure either, and GTK
    // marks a break inside a word with a hyphen, which is a Base64URL character.
    quorvane::CutText cut =
        quorvane::CutLongLines(text, longestRow, TextBoxRows::kCrLfIsOnePosition);
    Show(*box, cut.shown);
    m_cuts = std::move(cut.cuts);
    return true;
}

void LongLineValidator::Show(wxTextCtrl& box, std::wstring_view text)
{
    const bool crLf = TextBoxRows::kCrLfIsOnePosition;
    // What the box shows, unless something else wrote to it.
    if (static_cast<std::size_t>(box.GetLastPosition()) !=
        quorvane::BoxPosition(m_shown, m_shown.size(), crLf))
        m_shown = box.GetValue().ToStdWstring();
    // Rewriting the same text would cost a full layout and lose the selection; rewriting all
    // of it when only its end changed, a layout of all of it.
    if (m_shown == text)
        return;
    const quorvane::TextChange change = quorvane::ChangeBetween(m_shown, text, crLf);
    if (change.from == 0)
        box.ChangeValue(wxString(text.data(), text.size()));
    else
        TextBoxEdit::ReplaceEnd(box, static_cast<long>(change.from),
                                wxString(text.data() + change.tail, text.size() - change.tail));
    m_shown.assign(text);
}

std::size_t LongLineValidator::LongestRow() const
{
    if (!m_value)
        return 0;
    return LongestRow(std::wstring_view(m_value->wc_str(), m_value->length()));
}

std::size_t LongLineValidator::LongestRow(std::wstring_view text) const
{
    const wxWindow* box = GetWindow();
    if (!box)
        return 0;
    // The widest of the characters the text has, each measured once (Base64's are all ASCII).
    // Beyond ASCII, the widest a result may show stands in: a wide (CJK) character, the
    // replacement mark, and the line height for glyphs of other fonts.
    std::array<bool, 128> seen{};
    bool beyond = false;
    for (const wchar_t c : text)
    {
        if (static_cast<unsigned long>(c) < 128)
            seen[static_cast<std::size_t>(c)] = true;
        else
            beyond = true;
    }
    int widest = 1;
    if (beyond)
    {
        widest = box->GetCharHeight();
        for (const wchar_t* glyph : {L"W", L"M", L"@", L"\u56FD", L"\uFFFD"})
            widest = std::max(widest, box->GetTextExtent(glyph).x);
    }
    for (wchar_t c = 32; c < 127; ++c)
        if (seen[static_cast<std::size_t>(c)])
            widest = std::max(widest, box->GetTextExtent(wxString(c)).x);
    // A tab reaches the next stop, eight spaces on.
    if (seen['\t'])
        widest = std::max(widest, 8 * box->GetTextExtent(" ").x);
    // An eighth is kept spare for kerning, and a glyph measured to a whole pixel may be up to
    // one wider.
    return static_cast<std::size_t>(
        std::min(TextBoxRows::kWidestRow / 8 * 7 / widest, TextBoxRows::kWidestRow / (widest + 1)));
}

void LongLineValidator::OnCopy(wxClipboardTextEvent& event)
{
    auto* box = wxDynamicCast(GetWindow(), wxTextCtrl);
    long from = 0;
    long to = 0;
    if (box)
        box->GetSelection(&from, &to);
    if (!box || m_cuts.empty() || from >= to)
    {
        event.Skip();
        return;
    }
    const wxString shown = box->GetRange(from, to);
    const std::wstring text = quorvane::Uncut(std::wstring_view(shown.wc_str(), shown.length()),
                                              static_cast<std::size_t>(from), m_cuts);
    if (wxTheClipboard->Open())
    {
        wxTheClipboard->SetData(new wxTextDataObject(wxString(text)));
        wxTheClipboard->Close();
    }
}
