#include "mainframe/LongLineValidator.h"

#include "common/TextBoxRows.h"
#include "core/DisplayText.h"

#include <wx/clipbrd.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string_view>

// clang-format off
wxBEGIN_EVENT_TABLE(LongLineValidator, wxValidator)
    EVT_TEXT_COPY(wxID_ANY, LongLineValidator::OnCopy)
wxEND_EVENT_TABLE()
// clang-format on

LongLineValidator::LongLineValidator(const wxString* value) : m_value(value) {}

LongLineValidator::LongLineValidator(const LongLineValidator& other)
    : wxValidator(), m_value(other.m_value), m_cuts(other.m_cuts)
{
    Copy(other);
}

wxObject* LongLineValidator::Clone() const
{
    return new LongLineValidator(*this);
}

bool LongLineValidator::TransferToWindow()
{
    auto* box = wxDynamicCast(GetWindow(), wxTextCtrl);
    if (!box || !m_value)
        return false;
    const std::wstring_view text(m_value->wc_str(), m_value->length());
    const std::size_t longestRow = LongestRow();
    m_cuts.clear();
    // Only a text longer than a row can hold a line that is.
    if (text.size() <= longestRow || quorvane::LongestLine(text) <= longestRow)
    {
        // Rewriting the same text would cost a full layout and lose the selection.
        if (box->GetValue() != *m_value)
            box->ChangeValue(*m_value);
        return true;
    }
    // Not the toolkit's own wrapping: it cannot wrap a line it cannot measure either, and GTK
    // marks a break inside a word with a hyphen, which is a Base64URL character.
    quorvane::CutText cut =
        quorvane::CutLongLines(text, longestRow, TextBoxRows::kCrLfIsOnePosition);
    const wxString shown(cut.shown);
    if (box->GetValue() != shown)
        box->ChangeValue(shown);
    m_cuts = std::move(cut.cuts);
    return true;
}

std::size_t LongLineValidator::LongestRow() const
{
    const wxWindow* box = GetWindow();
    if (!box)
        return 0;
    // The widest characters a result shows: Base64's, a decoded wide (CJK) one and the
    // replacement mark; the line height stands in for glyphs of other fonts.
    int widest = box->GetCharHeight();
    for (const wchar_t* glyph : {L"W", L"M", L"@", L"\u56FD", L"\uFFFD"})
        widest = std::max(widest, box->GetTextExtent(glyph).x);
    // Half the toolkit's limit: a row is wider than the sum of its glyphs (kerning, fallback
    // fonts).
    return static_cast<std::size_t>(TextBoxRows::kWidestRow / 2 / std::max(widest, 1));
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
