#include "../support/FrameFixture.h"

#include "common/filecommon.h"

#include <wx/filefn.h>
#include <wx/stdpaths.h>

namespace
{

TEST(GetExistingFolderTest, FindsTheNearestExistingFolderOrTheDocumentsFolder)
{
    ScratchDir dir;
    wxFileName::Mkdir(dir.Path("first"), 0755);
    const wxString documents = wxStandardPaths::Get().GetAppDocumentsDir();
    const wxString sep = wxFileName::GetPathSeparator();
    const struct
    {
        wxString folder, expected;
    } cases[] = {
        {"", documents},
        {dir.Path("first") + sep, dir.Path("first") + sep}, // exists: returned as given
        {dir.Path("first"), dir.Path("first")},
        {dir.Path("first/second/third"), dir.Path("first")},
        {"/", documents},
        {"/quorvane-nowhere/a/b", documents}, // only the root exists
        {"quorvane-relative-nowhere/a", documents},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mwFileCommon::GetExistingFolder(c.folder), c.expected) << c.folder;
}

class ChooserTest : public FrameFixture
{
protected:
    ScratchDir m_dir;
};

TEST_F(ChooserTest, InputChooserCancelledChangesNothing)
{
    wxString folder = m_dir.Path("");
    wxString path = m_dir.Write("current.bin", "x");
    const wxString before = path;
    FileDialogSeen seen;
    int result = wxID_NONE;
    wxTEST_DIALOG(
        result = mwFileCommon::SelectInputFile(m_frame, folder, "All Files (*.*)|*.*||", path, ""),
        AnswerFileDialog("", &seen));
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(path, before);
    EXPECT_EQ(folder, m_dir.Path(""));
    EXPECT_EQ(seen.title, "Select Input File...");
    // "*.*" would hide names without a dot here.
    EXPECT_EQ(seen.wildcard, "All Files (*.*)|*||");
}

TEST_F(ChooserTest, OutputChooserAcceptsOnlyWritableNames)
{
    wxString folder = m_dir.Path("");
    wxString path;
    FileDialogSeen seen;
    int result = wxID_NONE;
    const wxString chosen = m_dir.Path("out.b64");
    wxTEST_DIALOG(
        result = mwFileCommon::SelectOutputFile(m_frame, folder, "All Files (*.*)|*.*||", path, ""),
        AnswerFileDialog(chosen, &seen));
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(path, chosen);
    EXPECT_EQ(folder, wxFileName(chosen).GetPath());
    EXPECT_EQ(seen.title, "Select Output File Name...");
    EXPECT_TRUE(seen.style & wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(seen.name, "");
    EXPECT_FALSE(wxFileExists(chosen)) << "choosing must not create the file";
}

} // namespace
