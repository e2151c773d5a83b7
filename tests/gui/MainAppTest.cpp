/*
 * Checks which busy cursor a given file yields, and which folder the first file chooser opens in.
 * The cursor tests pass paths straight to LoadBusyCursor and compare the result with the stock
 * hourglass; the file that should load is built byte by byte in memory, then written to a scratch
 * folder. The chooser test needs the working directory changed before the program starts.
 */
#include "app/MainApp.h"

#include "support/FrameFixture.h"
#include "toolkit/BusyCursorFile.h"

#include <wx/filefn.h>
#include <wx/stdpaths.h>

#include <cstdint>
#include <string>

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
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log->records.empty()) << log->records.front().text;
}

// An animated cursor file (RIFF "ACON") of one frame: a 32x32 icon, half black, half white.
std::string AnimatedCursor()
{
    const auto le = [](std::string& out, std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    std::string image;
    // An icon's bitmap header gives twice the height, 64 for 32 rows, because the mask is counted
    // with the colours.
    le(image, 40, 4), le(image, 32, 4), le(image, 64, 4), le(image, 1, 2), le(image, 24, 2);
    for (int i = 0; i < 6; ++i)
        le(image, 0, 4);
    // A row is 32 * 3 = 96 bytes, already a multiple of four, so it needs no padding.
    for (int y = 0; y < 32; ++y)
        image += std::string(96, y < 16 ? '\0' : '\xff');
    image += std::string(32 * 4, '\0'); // the mask: every pixel shown
    std::string icon;
    le(icon, 0, 2), le(icon, 1, 2), le(icon, 1, 2);
    // The explicit length keeps the two zero bytes, at which a plain literal would end.
    icon += std::string("\x20\x20\0\0", 4);
    // The image starts at byte 22: 6 of header plus 16 for the single directory entry.
    le(icon, 1, 2), le(icon, 24, 2), le(icon, image.size(), 4), le(icon, 22, 4);
    icon += image;

    const auto chunk = [&](const std::string& id, const std::string& body)
    {
        std::string out = id;
        le(out, body.size(), 4);
        // RIFF chunks start at even offsets; the padding byte is not counted in the length written
        // above.
        return out + body + (body.size() % 2 ? std::string(1, '\0') : std::string());
    };
    std::string header;
    for (std::uint32_t field : {36u, 1u, 1u, 0u, 0u, 0u, 0u, 10u, 1u})
        le(header, field, 4);
    const std::string frames = "fram" + chunk("icon", icon);
    return chunk("RIFF", "ACON" + chunk("anih", header) + chunk("LIST", frames));
}

TEST(MainAppTest, AnAnimatedCursorFileIsLoaded)
{
    if (BusyCursorFile().empty())
        GTEST_SKIP() << "no animated cursor files here: the stock busy cursor stands in";
    const WxScratchDir dir;
    const wxCursor cursor = MainApp::LoadBusyCursor(dir.Write("busy.ani", AnimatedCursor()));
    EXPECT_TRUE(cursor.IsOk());
    EXPECT_FALSE(cursor.IsSameAs(*wxHOURGLASS_CURSOR)) << "the stock cursor, not the file's";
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
    // The working directory belongs to the whole process, so later tests would inherit the scratch
    // folder.
    wxSetWorkingDirectory(startedIn);
    EXPECT_EQ(seen.directory, wxStandardPaths::Get().GetAppDocumentsDir());
    EXPECT_NE(seen.directory, elsewhere.Path());
}

} // namespace
