/*
 * Checks what dropping files does to the main window: a file becomes the input, with the source
 * switched to a file and the old output emptied, while a folder or a missing path changes nothing
 * and logs one error. Each test starts from a typed text with its result, so a drop has something
 * to replace or to leave alone. The first three tests send a drop-files event to the frame; the
 * last one calls the drop targets of the window's parts directly.
 */
#include "core/system/NativePath.h"
#include "mainframe/FileDropTarget.h"
#include "support/FrameFixture.h"
#include "support/ShortPathLimit.h"

#include <wx/button.h>
#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

class DropTest : public FrameFixture
{
protected:
    void SetUp() override
    {
        // The typed text converts at once. Clearing the log afterwards leaves in Errors() and
        // StatusTexts() only what the drop itself causes.
        Type("typed before");
        m_log->records.clear();
    }

    // A drop-files event as the window receives it.
    void Drop(const std::vector<wxString>& files)
    {
        auto* names = new wxString[files.size()]; // the event deletes it
        std::copy(files.begin(), files.end(), names);
        wxDropFilesEvent event(wxEVT_DROP_FILES, static_cast<int>(files.size()), names);
        m_frame->ProcessWindowEvent(event);
        Idle();
    }

    // Compares with the state SetUp left: the string source, no file name, and the Base64 of
    // "typed before", whose 12 bytes give 16 characters without padding.
    void ExpectUnchanged()
    {
        EXPECT_TRUE(m_frame->m_radioSourceString->GetValue());
        EXPECT_EQ(m_frame->m_sourceType, MainFrame::SourceString);
        EXPECT_TRUE(m_frame->m_textFileName->IsEmpty());
        EXPECT_EQ(m_frame->m_outputData, "dHlwZWQgYmVmb3Jl");
        EXPECT_TRUE(m_frame->m_textSource->IsEnabled());
    }

    WxScratchDir m_dir;
};

TEST_F(DropTest, ADroppedFileBecomesTheInputAsIfChosenWithBrowse)
{
    const wxString first = m_dir.Write("first.bin", "foobar");
    // Of several files dropped together only the first is taken, so the order in the list matters.
    Drop({first, m_dir.Write("second.bin", "other")});

    EXPECT_TRUE(m_frame->m_radioSourceFile->GetValue());
    EXPECT_EQ(m_frame->m_sourceType, MainFrame::SourceFileName);
    EXPECT_EQ(m_frame->m_textFileName->GetValue(), first);
    EXPECT_TRUE(m_frame->m_outputData.empty());
    EXPECT_TRUE(m_frame->m_textOutput->IsEmpty());
    EXPECT_EQ(m_frame->m_lastFolder, wxFileName(first).GetPath());
    EXPECT_TRUE(m_frame->m_buttonBrowse->IsEnabled());
    EXPECT_FALSE(m_frame->m_textSource->IsEnabled());
    EXPECT_TRUE(Errors().empty());
    // Nothing is converted until asked.
    for (const wxString& text : StatusTexts())
        EXPECT_NE(text, "Converting...");

    Click(m_frame->m_buttonConvert);
    EXPECT_EQ(m_frame->m_outputData, "Zm9vYmFy");
}

TEST_F(DropTest, AFileDeepInFoldersConvertsAndSaves)
{
    // A path of more than 300 characters: past Windows' old limit, which the file chooser
    // there may not pass.
    wxString deep = m_dir.Path();
    // A pass adds 38 characters, so eight passes are enough. No single folder name is long, only
    // the whole path.
    for (int level = 0; deep.length() <= 300; ++level)
        deep += wxString::Format("/folder-%d-with-a-long-descriptive-name", level);
    std::filesystem::create_directories(quorvane::NativePath(deep.utf8_string()));
    // Mid drops the scratch folder and the slash after it, leaving a name inside that folder. The
    // length 10 keeps the NUL in the bytes; without it the string would end after "deep".
    const wxString input = m_dir.Write(deep.Mid(m_dir.Path().length() + 1) + "/input.bin",
                                       std::string("deep\0bytes", 10));
    const wxString output = deep + "/output.b64";
    {
        // Windows' default: plain names stop at 260 characters (Wine has no such limit).
        const ShortPathLimit limit;
        if (ShortPathLimit::SystemHasOne())
        {
            ASSERT_TRUE(limit.InForce());
        }
        Drop({input});
        EXPECT_EQ(m_frame->m_textFileName->GetValue(), input);
        // GoogleTest evaluates what follows << only when the check fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(Errors().empty()) << Errors().front();
        Click(m_frame->m_buttonConvert);
        EXPECT_TRUE(Errors().empty()) << Errors().front();
        EXPECT_EQ(m_frame->m_outputData, "ZGVlcABieXRlcw==");

        SaveAs(output);
        EXPECT_TRUE(Errors().empty()) << Errors().front();
    }
    EXPECT_EQ(ReadBytes(output), "ZGVlcABieXRlcw==");
}

TEST_F(DropTest, FoldersAndWhatIsNoFileChangeNothingAndSayWhy)
{
    Drop({m_dir.Path()});
    ExpectUnchanged();
    ASSERT_EQ(Errors().size(), 1u);
    // The scratch folder's path differs from run to run, so only the start is compared.
    EXPECT_TRUE(Errors()[0].StartsWith("Error - A folder cannot be converted, only a file:\n"));

    m_log->records.clear();
    Drop({"/nonexistent/quorvane/dropped.bin"});
    ExpectUnchanged();
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0],
              "Error - Only files can be dropped here:\n/nonexistent/quorvane/dropped.bin");
}

TEST_F(DropTest, FilesDroppedAnywhereOnTheWindowAreChosen)
{
    // The text boxes take drags for themselves unless they have the window's target.
    struct Place
    {
        const char* name;
        wxWindow* window;
    };
    std::vector<Place> places = {{"the window", m_frame->m_panel},
                                 {"the source box", m_frame->m_textSource},
                                 {"the file name box", m_frame->m_textFileName},
                                 {"the output box", m_frame->m_textOutput},
                                 {"the status bar", m_frame->m_statusBar}};
    if (m_frame->GetMenuBar())
        places.push_back({"the menu bar", m_frame->GetMenuBar()});
    int dropped = 0;
    for (const auto& place : places)
    {
        auto* target = dynamic_cast<FileDropTarget*>(place.window->GetDropTarget());
        ASSERT_NE(target, nullptr) << place.name;
        // Each place gets a file name of its own; otherwise the name left by the place before
        // could pass for this one's.
        const wxString file = m_dir.Write(wxString::Format("dropped%d.bin", ++dropped), "x");
        wxArrayString files;
        files.Add(file);
        EXPECT_TRUE(target->OnDropFiles(20, 20, files)) << place.name;
        Idle();
        EXPECT_EQ(m_frame->m_textFileName->GetValue(), file) << place.name;
    }
}

} // namespace
