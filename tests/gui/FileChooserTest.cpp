/*
 * Checks how a starting folder is found for the file choosers, and what the input and output
 * choosers hand back. The choosers take the folder and the path as variables they update, so the
 * tests set both, run the call and compare them afterwards. wxTEST_DIALOG answers the modal dialog
 * in place of a user, and a FileDialogSeen records how the dialog was set up. The filter list is
 * read from the GTK widget itself, which ties these tests to wxGTK.
 */
#include "common/filecommon.h"
#include "support/FrameFixture.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <gtk/gtk.h>

namespace
{

TEST(GetExistingFolderTest, FindsTheNearestExistingFolderOrTheDocumentsFolder)
{
    const WxScratchDir dir;
    wxFileName::Mkdir(dir.Path("first"), 0755);
    const wxString documents = wxStandardPaths::Get().GetAppDocumentsDir();
    const wxString sep = wxFileName::GetPathSeparator();
    // Each row pairs a requested folder with the one expected. For first/second/third the two
    // missing levels are dropped until "first" is found; a search that gets no further than the
    // root, or finds nothing, ends at the documents folder.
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
    WxScratchDir m_dir;
};

TEST_F(ChooserTest, InputChooserCancelledChangesNothing)
{
    wxString folder = m_dir.Path();
    wxString path = m_dir.Write("current.bin", "x");
    const wxString before = path;
    FileDialogSeen seen;
    // Neither OK nor Cancel, so the check below can pass only with a value the chooser returned.
    int result = wxID_NONE;
    // The empty answer stands for a user who cancels, hence wxID_CANCEL and an untouched path and
    // folder below.
    wxTEST_DIALOG(result = mwFileCommon::SelectInputFile(m_frame, folder, kAllFiles, path, ""),
                  AnswerFileDialog("", &seen));
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(path, before);
    EXPECT_EQ(folder, m_dir.Path());
    EXPECT_EQ(seen.title, "Select Input File...");
    // "*.*" would hide names without a dot here.
    EXPECT_EQ(seen.wildcard, "All Files (*.*)|*");
}

TEST_F(ChooserTest, OutputChooserAcceptsOnlyWritableNames)
{
    wxString folder = m_dir.Path();
    wxString path;
    FileDialogSeen seen;
    int result = wxID_NONE;
    const wxString chosen = m_dir.Path("out.b64");
    wxTEST_DIALOG(result = mwFileCommon::SelectOutputFile(m_frame, folder, kAllFiles, path, ""),
                  AnswerFileDialog(chosen, &seen));
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(path, chosen);
    EXPECT_EQ(folder, wxFileName(chosen).GetPath());
    EXPECT_EQ(seen.title, "Select Output File Name...");
    EXPECT_TRUE(seen.style & wxFD_OVERWRITE_PROMPT);
    // The path passed in was empty, so the dialog proposes no file name.
    EXPECT_EQ(seen.name, "");
    EXPECT_FALSE(wxFileExists(chosen)) << "choosing must not create the file";
}

// A path typed into the location field leaves the chooser showing another folder; the folder
// remembered is the chosen file's own, for both choosers.
TEST_F(ChooserTest, RememberedFolderIsTheChosenFilesOwn)
{
    wxFileName::Mkdir(m_dir.Path("chosen"), 0755);
    wxFileName::Mkdir(m_dir.Path("shown"), 0755);
    const wxString input = m_dir.Write("chosen/in.bin", "x");
    wxString folder = m_dir.Path();
    wxString path;
    // The last argument is the folder the dialog claims to show, different from the file's own.
    // Code that remembered the displayed folder would return "shown" and fail.
    wxTEST_DIALOG(mwFileCommon::SelectInputFile(m_frame, folder, kAllFiles, path, ""),
                  AnswerFileDialog(input, nullptr, m_dir.Path("shown")));
    EXPECT_EQ(path, input);
    EXPECT_EQ(folder, m_dir.Path("chosen"));

    // Set back to the scratch folder, since the first chooser already left "chosen" here and the
    // second check would pass even if the output chooser updated nothing.
    folder = m_dir.Path();
    const wxString output = m_dir.Path("chosen/out.b64");
    wxTEST_DIALOG(mwFileCommon::SelectOutputFile(m_frame, folder, kAllFiles, path, ""),
                  AnswerFileDialog(output, nullptr, m_dir.Path("shown")));
    EXPECT_EQ(path, output);
    EXPECT_EQ(folder, m_dir.Path("chosen"));
}

TEST_F(ChooserTest, TypeListHoldsOnlyNamedFilters)
{
    wxString folder = m_dir.Path();
    wxString path;
    std::vector<std::string> names;
    wxTEST_DIALOG(mwFileCommon::SelectInputFile(m_frame, folder, kAllFiles, path, ""),
                  ExpectDialog<wxFileDialog>(
                      [&](wxFileDialog* dialog)
                      {
                          // GTK allocates this list for the caller, while the filters in it still
                          // belong to the chooser. So only the list is freed below, and the names
                          // are copied into strings before the dialog goes away.
                          GSList* filters =
                              gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(dialog->GetHandle()));
                          for (GSList* f = filters; f; f = f->next)
                          {
                              // A filter without a name gives null, from which a std::string must
                              // not be built. Stored as an empty string it still counts as an
                              // entry, so an unnamed filter makes the comparison at the end fail.
                              const char* name = gtk_file_filter_get_name(GTK_FILE_FILTER(f->data));
                              names.push_back(name ? name : "");
                          }
                          g_slist_free(filters);
                          // Ends the dialog as cancelled, as no file is needed to look at the
                          // filters.
                          return wxID_CANCEL;
                      }));
    EXPECT_EQ(names, std::vector<std::string>{"All Files (*.*)"});
}

} // namespace
