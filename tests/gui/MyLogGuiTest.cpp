/*
 * Drives the log target through the toolkit's own log calls and checks the boxes a user would see.
 * Messages wait until FlushActive shows them, so the tests log and flush inside wxTEST_DIALOG,
 * whose hook answers the modal dialog in place of a user. Where a single error is shown, the
 * clipboard is read afterwards, since the affirmative button of that box copies the message.
 */
#include "app/MyLogGui.h"

#include "support/GuiTestEnvironment.h"

#include <wx/clipbrd.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <gtest/gtest.h>

namespace
{

struct SeenBox
{
    wxString title, message, okLabel, cancelLabel;
    long style = 0;
};

// Records what a message box showed and answers it with `answer`.
ExpectDialog<wxMessageDialog> AnswerBox(SeenBox& seen, int answer)
{
    // The hook holds a reference to seen, which must outlive the dialog. In an error box,
    // answering wxID_OK means pressing Copy and wxID_CANCEL means pressing OK.
    return ExpectDialog<wxMessageDialog>(
        [&seen, answer](wxMessageDialog* box)
        {
            seen = {box->GetTitle(), box->GetMessage(), box->GetOKLabel(), box->GetCancelLabel(),
                    box->GetMessageDialogStyle()};
            return answer;
        });
}

class MyLogGuiTest : public ::testing::Test
{
protected:
    MyLogGuiTest() : m_scope(new MyLogGui) {}

    static void PutOnClipboard(const wxString& text)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(wxTheClipboard->Open());
        // The clipboard takes ownership of the data object, so it is not deleted here.
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    }

    ScopedLogTarget m_scope;
};

TEST_F(MyLogGuiTest, ErrorBoxCopiesExactlyTheMessage)
{
    PutOnClipboard("before");
    SeenBox seen;
    // The percent sign would be mangled if the logged text were used as a format string again.
    const wxString message = "Error - File not found:\n/tmp/100% missing";
    wxTEST_DIALOG(
        {
            wxLogError("%s", message);
            wxLog::FlushActive();
        },
        AnswerBox(seen, wxID_OK));

    EXPECT_EQ(seen.title, "Quorvane Error");
    EXPECT_EQ(seen.message, message);
    EXPECT_TRUE(seen.style & wxICON_ERROR);
    EXPECT_TRUE(seen.style & wxCANCEL_DEFAULT);
    // The affirmative button reads Copy, the cancel button OK (GTK names them by stock id).
    EXPECT_TRUE(seen.okLabel.Lower().EndsWith("copy")) << seen.okLabel;
    EXPECT_TRUE(seen.cancelLabel.Lower().EndsWith("ok")) << seen.cancelLabel;
    EXPECT_EQ(ReadClipboard(), message.utf8_string());
}

TEST_F(MyLogGuiTest, ALongPathIsShownOnLinesThatFitAndCopiedWhole)
{
    // The path is only text; no folders are made. Each lap appends the current length, so "/tmp"
    // grows to "/tmp/folder4", then "/tmp/folder4/folder12", until it has at least 300 characters.
    wxString path = wxFileName::GetTempDir();
    while (path.length() < 300)
        path += wxFileName::GetPathSeparator() + wxString::Format("folder%zu", path.length());
    path += wxFileName::GetPathSeparator() + wxString("the-files-name.bin");
    const wxString message = "Error - File not found:\n" + path;
    SeenBox seen;
    wxTEST_DIALOG(
        {
            wxLogError("%s", message);
            wxLog::FlushActive();
        },
        AnswerBox(seen, wxID_OK));

    // The null escape character turns off wxSplit's default backslash escape, which could alter
    // Windows paths.
    const wxArrayString lines = wxSplit(seen.message, '\n', '\0');
    for (const wxString& line : lines)
        EXPECT_LE(line.length(), MyLogGui::kLineWidth) << line;
    EXPECT_TRUE(
        lines.Last().EndsWith(wxFileName::GetPathSeparator() + wxString("the-files-name.bin")))
        << lines.Last(); // the name in view, whole
    // With the line breaks removed, the text must match exactly, so wrapping may add breaks but
    // not drop or change a character. The message's own line break goes too, hence none in the
    // expected text.
    wxString shown = seen.message;
    shown.Replace("\n", "");
    EXPECT_EQ(shown, "Error - File not found:" + path);
    EXPECT_EQ(ReadClipboard(), message.utf8_string());
}

TEST_F(MyLogGuiTest, OkLeavesTheClipboardAlone)
{
    PutOnClipboard("before");
    SeenBox seen;
    wxTEST_DIALOG(
        {
            wxLogError("Error: %s", "something");
            wxLog::FlushActive();
        },
        AnswerBox(seen, wxID_CANCEL));
    EXPECT_EQ(seen.message, "Error: something");
    EXPECT_EQ(ReadClipboard(), "before");
}

TEST_F(MyLogGuiTest, WarningGetsAPlainOneButtonBox)
{
    SeenBox seen;
    wxTEST_DIALOG(
        {
            wxLogWarning("careful");
            wxLog::FlushActive();
        },
        AnswerBox(seen, wxID_OK));
    EXPECT_EQ(seen.title, "Quorvane Warning");
    EXPECT_TRUE(seen.style & wxICON_WARNING);
    EXPECT_FALSE(seen.style & wxCANCEL);
}

TEST_F(MyLogGuiTest, TwoErrorsShareTheToolkitsListDialog)
{
    wxString title;
    // Starts as true so that the last check fails if the hook never runs.
    bool isMessageBox = true;
    wxTEST_DIALOG(
        {
            wxLogError("first");
            wxLogError("second");
            wxLog::FlushActive();
        },
        ExpectDialog<wxDialog>(
            [&](wxDialog* dialog)
            {
                title = dialog->GetTitle();
                isMessageBox = dynamic_cast<wxMessageDialog*>(dialog) != nullptr;
                return wxID_OK;
            }));
    EXPECT_EQ(title, "Quorvane Error");
    EXPECT_FALSE(isMessageBox);
}

} // namespace
