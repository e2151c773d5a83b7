#pragma once

#include <wx/stc/stc.h>

#include <string_view>

// The source box on GTK: the toolkit's own editor, made to behave as the other text boxes do
// (see toolkit/SourceBox.h).
class SourceBox : public wxStyledTextCtrl
{
public:
    SourceBox(wxWindow* parent, wxWindowID id, const wxValidator& validator);
    ~SourceBox() override;

    bool IsMultiLine() const { return true; }

    // The editor counts positions in bytes of UTF-8; these count characters.
    long GetInsertionPoint() const override;
    void SetInsertionPoint(long position) override;
    long GetLastPosition() const override;
    void SetSelection(long from, long to) override;
    void GetSelection(long* from, long* to) const override;
    void Remove(long from, long to) override;
    void Replace(long from, long to, const wxString& text) override;
    wxString GetRange(long from, long to) const override;
    wxTextCtrlHitTestResult HitTest(const wxPoint& point, long* position) const override;
    using wxStyledTextCtrl::HitTest;

    // The character at a byte position, and back; positions past the end are the end.
    long CharacterAt(int byte) const;
    int ByteAt(long character) const;

    // Greys the text while the box is off, as the toolkit's boxes do.
    bool Enable(bool enable = true) override;

protected:
    wxPoint DoPositionToCoords(long position) const override;

private:
    // The text's bytes from `from` to `to`, for as long as the text stays as it is.
    std::string_view Bytes(int from, int to) const;
    void DoSetValue(const wxString& value, int flags) override;
    void OnModified(wxStyledTextEvent& event);
    void OnUpdateUI(wxStyledTextEvent& event);
    void OnPainted(wxStyledTextEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnScrollBar(wxScrollWinEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void SetColours(bool enabled);

    // Set while the program, not the user, changes the text.
    bool m_quiet = false;
    // Set by a change of the user's, until the caret has been drawn in view or the user scrolls.
    bool m_showCaret = false;

    wxDECLARE_EVENT_TABLE();
};
