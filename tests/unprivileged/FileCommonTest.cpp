// File checks that depend on permissions. Root may read and write anything, so these run as an
// unprivileged user (see run_unprivileged.sh) and refuse to run as root.
#include "common/filecommon.h"

#include "support/FrameFixture.h"
#include "support/posix/Unprivileged.h"

#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <sys/stat.h>

namespace
{

// Catches log messages so that the tests can compare their exact text.
class FileCommonTest : public Unprivileged<::testing::Test>
{
protected:
    // Members are initialized in the order of their declaration, so m_log must stay declared ahead
    // of m_scope, which is given it.
    FileCommonTest() : m_log(new CollectingLog), m_scope(m_log) {}

    std::vector<wxString> Errors() const { return m_log->Texts(wxLOG_Error); }

    CollectingLog* m_log;
    ScopedLogTarget m_scope;
    WxScratchDir m_dir;
};

// Checks the answer and the message for each kind of path, and that asking leaves the disk
// unchanged.
TEST_F(FileCommonTest, CanWriteFileJudgesRealFilesAndFolders)
{
    const wxString readOnly = m_dir.Write("read-only.bin", "keep");
    chmod(readOnly.fn_str(), 0444);
    const wxString lockedDir = m_dir.Path("locked");
    wxFileName::Mkdir(lockedDir, 0755);
    const wxString inLocked = m_dir.Write("locked/existing.bin", "x");
    // Locked only after existing.bin is inside, as nothing could be created there afterwards. Only
    // the folder's mode changes, so the refusal expected for that file comes from its folder.
    chmod(lockedDir.fn_str(), 0555);

    const struct
    {
        wxString path;
        bool writable;
        wxString message; // without the path that follows it
    } cases[] = {
        {m_dir.Path("new.bin"), true, ""},
        {readOnly, false, "Error - File is in use, or you do not have write permission:\n"},
        {m_dir.Path("missing/deeper/new.bin"), false, "Error - folder does not exist:\n"},
        {lockedDir + "/new.bin", false, "Error - no write permission on this folder:\n"},
        {inLocked, false, "Error - no write permission on this folder:\n"},
        // A file at the root: the root is the folder that is tested.
        {"/quorvane-new.bin", false, "Error - no write permission on this folder:\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path.utf8_string());
        // The cases share one log; without this, the count below would include messages of earlier
        // cases.
        m_log->records.clear();
        EXPECT_EQ(mwFileCommon::CanWriteFile(wxFileName(c.path)), c.writable);
        if (c.writable)
            EXPECT_TRUE(Errors().empty());
        else
        {
            // An assertion rather than an expectation, since Errors()[0] must not be read from an
            // empty list.
            ASSERT_EQ(Errors().size(), 1u);
            EXPECT_EQ(Errors()[0], c.message + c.path + "\n");
        }
    }
    // The first case expects true for a file that does not exist, and a check that tried it by
    // opening the file for writing could leave it behind.
    EXPECT_FALSE(wxFileExists(m_dir.Path("new.bin"))) << "the check created the file";
    EXPECT_EQ(ReadBytes(readOnly), "keep");
}

TEST_F(FileCommonTest, ExistingWritableFileIsLeftExactlyAsItWas)
{
    // The length is given because a string built from the literal alone would end at the NUL, as
    // "a".
    const wxString path = m_dir.Write("existing.bin", std::string("a\0b", 3));
    struct stat before
    {
    };
    stat(path.fn_str(), &before);
    EXPECT_TRUE(mwFileCommon::CanWriteFile(wxFileName(path)));
    struct stat after
    {
    };
    stat(path.fn_str(), &after);
    EXPECT_EQ(ReadBytes(path), std::string("a\0b", 3));
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(before.st_mode, after.st_mode);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FileCommonTest, MessagesAreWordForWordEvenWhenEmpty)
{
    // An empty wxFileName leaves nothing between the message's line break and the one after the
    // path, hence the two at the end of the first expected text. The other two messages end with
    // the path itself.
    EXPECT_FALSE(mwFileCommon::CanWriteFile(wxFileName()));
    mwFileCommon::FileNotFoundMessage("");
    // The percent sign shows that the path is not taken as part of a format string, where "%.b"
    // would be read as a conversion.
    mwFileCommon::FileNotReadableMessage("/x/100%.bin");
    const std::vector<wxString> expected = {"Error - invalid filename:\n\n",
                                            "Error - File not found:\n",
                                            "Error - No read permission on file:\n/x/100%.bin"};
    EXPECT_EQ(Errors(), expected);
}

class UnreadableInputTest : public Unprivileged<FrameFixture>
{
protected:
    WxScratchDir m_dir;
};

TEST_F(UnreadableInputTest, DoConvertReportsItAndLeavesBothResultsEmpty)
{
    const wxString path = m_dir.Write("secret.bin", "foobar");
    // Takes reading away from the owner too, which would not stop root.
    chmod(path.fn_str(), 0000);
    ConvertFile(path);

    EXPECT_TRUE(m_frame->m_outputData.empty());
    EXPECT_TRUE(m_frame->m_textOutput->IsEmpty());
    // Fails if the error path leaves the busy cursor on.
    EXPECT_FALSE(wxIsBusy());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Error - No read permission on file:\n" + path);
}

// Runs the output file dialog with prepared answers, on folders whose permissions decide the
// outcome.
class OutputChooserTest : public Unprivileged<FrameFixture>
{
protected:
    WxScratchDir m_dir;
};

TEST_F(OutputChooserTest, UnwritableFolderIsRefusedAndTheNextDialogOpensWhereTheLastDid)
{
    const wxString previous = m_dir.Path("writable");
    const wxString locked = m_dir.Path("locked");
    wxFileName::Mkdir(previous, 0755);
    wxFileName::Mkdir(locked, 0555);
    // Passed to both dialogs below: it says where they open, and must still name the last good
    // folder after a refusal.
    wxString folder = previous;
    wxString path;
    // Starts as a value other than the expected one, so the check below cannot pass unless the
    // call sets it.
    int result = wxID_NONE;
    const wxString chosen = locked + "/out.b64";
    wxTEST_DIALOG(result = mwFileCommon::SelectOutputFile(m_frame, folder, kAllFiles, path, ""),
                  AnswerFileDialog(chosen));
    // A refused choice comes back as a cancel, with the reason in the log.
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(folder, previous);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "Error - no write permission on this folder:\n" + chosen + "\n");

    // The second dialog is opened only to record the folder it starts in, which must be the
    // earlier one and not the refused one.
    FileDialogSeen seen;
    wxTEST_DIALOG(mwFileCommon::SelectOutputFile(m_frame, folder, kAllFiles, path, ""),
                  AnswerFileDialog("", &seen));
    EXPECT_EQ(seen.directory, previous);
}

} // namespace
