#include "app/MainApp.h"

#include "support/FrameFixture.h"

#include <wx/filefn.h>
#include <wx/stdpaths.h>

namespace
{

TEST(MainAppTest, MissingBusyCursorFileFallsBackSilently)
{
    auto* log = new CollectingLog;
    ScopedLogTarget scope(log);
    const wxString missing = "/nonexistent/quorvane/busy.ani";
    EXPECT_TRUE(MainApp::LoadBusyCursor(missing).IsSameAs(*wxHOURGLASS_CURSOR));
    // A file that exists but is no cursor falls back the same way.
    const WxScratchDir dir;
    const wxString notACursor = dir.Write("busy.ani", "not a cursor");
    EXPECT_TRUE(MainApp::LoadBusyCursor(notACursor).IsSameAs(*wxHOURGLASS_CURSOR));
    wxLog::FlushActive();
    EXPECT_TRUE(log->records.empty()) << log->records.front().text;
}

using StartUpTest = FrameFixture;

TEST_F(StartUpTest, FirstChooserOpensInTheDocumentsFolderWhereverTheProgramStarted)
{
    // Started from another folder, as from a terminal somewhere else.
    const wxString startedIn = wxGetCwd();
    const WxScratchDir elsewhere;
    ASSERT_TRUE(wxSetWorkingDirectory(elsewhere.Path()));
    StartProgram();

    Select(m_frame->m_radioSourceFile);
    FileDialogSeen seen;
    wxTEST_DIALOG(Click(m_frame->m_buttonBrowse), AnswerFileDialog("", &seen));
    wxSetWorkingDirectory(startedIn);
    EXPECT_EQ(seen.directory, wxStandardPaths::Get().GetAppDocumentsDir());
    EXPECT_NE(seen.directory, elsewhere.Path());
}

} // namespace
