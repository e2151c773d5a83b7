#pragma once

#include "core/display/CharacterWidths.h"
#include "core/display/EditHistory.h"
#include "core/display/TextRows.h"

#include <wx/control.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

// The source box on GTK: a text box of the program's own (see toolkit/SourceBox.h). Its rows
// come from the width of each character, measured once, so a key in a line of megabytes lays
// out one row; only the rows in view are drawn, each with a layout of its own.
class SourceBox : public wxControl, public wxTextCtrlIface
{
public:
    SourceBox(wxWindow* parent, wxWindowID id, const wxValidator& validator);
    ~SourceBox() override;

    bool IsMultiLine() const { return true; }

    void WriteText(const wxString& text) override;
    void Remove(long from, long to) override;
    void Replace(long from, long to, const wxString& text) override;
    wxString GetRange(long from, long to) const override;
    void Copy() override;
    void Cut() override;
    void Paste() override;
    void Undo() override;
    void Redo() override;
    bool CanUndo() const override;
    bool CanRedo() const override;
    void SetInsertionPoint(long position) override;
    long GetInsertionPoint() const override;
    long GetLastPosition() const override;
    void SetSelection(long from, long to) override;
    void GetSelection(long* from, long* to) const override;
    bool IsEditable() const override { return m_editable; }
    void SetEditable(bool editable) override { m_editable = editable; }

    // Lines end at line feeds, as in the toolkit's multi-line boxes.
    int GetLineLength(long line) const override;
    wxString GetLineText(long line) const override;
    int GetNumberOfLines() const override;
    long XYToPosition(long column, long line) const override;
    bool PositionToXY(long position, long* column, long* line) const override;
    bool IsModified() const override { return m_modified; }
    void MarkDirty() override { m_modified = true; }
    void DiscardEdits() override { m_modified = false; }
    // The text has one look.
    bool SetStyle(long, long, const wxTextAttr&) override { return false; }
    bool GetStyle(long, wxTextAttr&) override { return false; }
    bool SetDefaultStyle(const wxTextAttr&) override { return false; }
    void ShowPosition(long position) override;
    wxTextCtrlHitTestResult HitTest(const wxPoint& point, long* position) const override;
    wxTextCtrlHitTestResult HitTest(const wxPoint& point, wxTextCoord* column,
                                    wxTextCoord* line) const override;
    using wxControl::HitTest;

    bool Enable(bool enable = true) override;
    bool SetFont(const wxFont& font) override;

    // For the accessible object: the line (up to its line feed) around a position, where a
    // character is drawn, and the character drawn at a point (-1 for none).
    long LineStart(long position) const;
    long LineEnd(long position) const;
    wxRect CharacterBox(long position) const;
    long CharacterAtPoint(const wxPoint& point) const;

protected:
    wxPoint DoPositionToCoords(long position) const override;
    wxString DoGetValue() const override;
    void DoSetValue(const wxString& value, int flags) override;
    wxWindow* GetEditableWindow() override { return this; }
    wxSize DoGetBestClientSize() const override;

private:
    enum class Unit
    {
        Character,
        Word,
        Line
    };

    std::size_t Clamp(long position) const;
    bool HasSelection() const { return m_caret != m_anchor; }
    std::size_t SelectionStart() const { return std::min(m_caret, m_anchor); }
    std::size_t SelectionEnd() const { return std::max(m_caret, m_anchor); }

    // A change of the user's, put on the undo list, and the change itself.
    void Edit(std::size_t from, std::size_t to, std::wstring_view text, bool typed);
    void Put(std::size_t at, std::size_t removed, std::wstring_view inserted);
    void MoveCaret(std::size_t to, bool extend, bool atRowEnd = false);
    void SelectRange(std::size_t anchor, std::size_t caret);

    // Rows: their width, the row the caret shows on, where rows are drawn.
    int Margin() const { return FromDIP(3); } // left and right of the text
    std::int64_t RowWidth() const;
    void LayOut();
    std::size_t CaretRow() const;
    std::size_t RowsInView() const;
    std::size_t LastTop() const;
    int RowY(std::size_t row) const;
    void ScrollTo(std::size_t top);
    void ShowRow(std::size_t row);
    void UpdateScrollBar();

    // The row's text in the layout, one shown character for each of the text's; the selection
    // is marked where `marked`.
    void SetRowText(std::size_t row, bool marked = false) const;
    std::size_t ByteInRow(std::size_t position, std::size_t row) const;
    std::size_t CharacterInRow(int byte, std::size_t row) const;
    int XOf(std::size_t position, std::size_t row) const;
    // The place between characters nearest a point; `atRowEnd` where it is a cut row's end.
    std::size_t PlaceAt(const wxPoint& point, bool* atRowEnd = nullptr) const;
    std::size_t RowAtY(int y) const;
    std::int32_t Measure(char32_t character) const;

    void MoveUpDown(long rows, bool extend);
    void DragTo(const wxPoint& point);
    void SetPrimarySelection();
    void RestartBlink();
    wxRect CaretRect() const;

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnMiddleDown(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnBlink(wxTimerEvent& event);
    void OnDragTimer(wxTimerEvent& event);

    std::wstring m_text;
    mutable quorvane::CharacterWidths m_widths;
    quorvane::TextRows m_rows;
    quorvane::EditHistory m_history;
    PangoContext* m_pango = nullptr;
    PangoLayout* m_layout = nullptr;  // a row, as drawn
    PangoLayout* m_measure = nullptr; // one character, as measured
    mutable std::string m_rowBytes;
    mutable std::vector<int> m_rowOffsets; // the byte each of the row's characters starts at
    mutable std::size_t m_rowInLayout = static_cast<std::size_t>(-1);
    int m_rowHeight = 1;
    int m_baseline = 0;

    std::size_t m_caret = 0;
    std::size_t m_anchor = 0;
    // Set where the caret is at a cut row's end, not at the next row's start.
    bool m_atRowEnd = false;
    // Where Up and Down go on to, across short rows.
    int m_goalX = -1;
    std::size_t m_top = 0;
    int m_wheel = 0;
    bool m_editable = true;
    bool m_modified = false;

    wxTimer m_blink;
    int m_blinks = 0;
    bool m_caretShown = true;
    wxTimer m_dragScroll;
    bool m_dragging = false;
    Unit m_dragUnit = Unit::Character;
    std::size_t m_dragFrom = 0;
    std::size_t m_dragTo = 0;
    wxPoint m_dragAt;
    wxLongLong m_doubleClickAt = 0;
    wxPoint m_doubleClickPoint;

    wxDECLARE_EVENT_TABLE();
};
