/*
 * Drives the main window as a user would, by typing, radio buttons, Browse..., CONVERT, Copy and
 * the ways to close it, and checks the controls, the result, the clipboard and the status bar. A
 * typed text converts on every change, while a file converts only when asked and any change of
 * setting empties its result. A table of cases covers which controls are enabled after which
 * actions. Status texts and errors are read from the fixture's log, so tests that check exact
 * lists clear it just before the step they look at.
 */
#include "core/convert/Converter.h"
#include "core/display/DisplayText.h"
#include "core/system/LocaleEncoding.h"
#include "support/FrameFixture.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <functional>
#include <random>

namespace
{

// The members are public because the lambdas of the state table reach them through a
// LiveWindowTest&, which protected access would not allow from a derived class.
class LiveWindowTest : public FrameFixture
{
public:
    // Picks an input file through Browse... and its chooser.
    void Browse(const wxString& path) { ChooseInputFile(path); }

    // Counts the conversions begun since the log was last cleared, by the "Converting..." each one
    // puts in the status bar.
    int Conversions() const
    {
        int count = 0;
        for (const wxString& text : StatusTexts())
            count += text == "Converting...";
        return count;
    }

    WxScratchDir m_dir;
};

struct EnabledStates
{
    // The rows of the table fill these by position, so a new or moved field means changing every
    // row.
    bool convert, copy, save, browse, fileName, source, lines;
};

struct StateCase
{
    const char* name;
    std::function<void(LiveWindowTest&)> act;
    EnabledStates expected;
};

class ControlStateTable : public LiveWindowTest
{
protected:
    // Runs the row's action, then lets the window go idle before reading the controls, so that
    // updates still pending are applied first.
    void Check(const StateCase& c)
    {
        SCOPED_TRACE(c.name);
        c.act(*this);
        Idle();
        const EnabledStates& e = c.expected;
        EXPECT_EQ(m_frame->m_buttonConvert->IsEnabled(), e.convert) << "CONVERT";
        EXPECT_EQ(m_frame->m_buttonCopy->IsEnabled(), e.copy) << "Copy";
        EXPECT_EQ(m_frame->m_buttonSaveFile->IsEnabled(), e.save) << "Save File";
        EXPECT_EQ(m_frame->m_buttonBrowse->IsEnabled(), e.browse) << "Browse...";
        EXPECT_EQ(m_frame->m_textFileName->IsEnabled(), e.fileName) << "file name";
        EXPECT_EQ(m_frame->m_textSource->IsEnabled(), e.source) << "source";
        for (wxRadioButton* line :
             {m_frame->m_radioLineNone, m_frame->m_radioLine64, m_frame->m_radioLine76})
            EXPECT_EQ(line->IsEnabled(), e.lines) << line->GetLabel();
        // These have no rule and stay enabled.
        for (wxWindow* always : std::initializer_list<wxWindow*>{
                 m_frame->m_radioSourceString, m_frame->m_radioSourceFile, m_frame->m_radioToBase64,
                 m_frame->m_radioFromBase64URL, m_frame->m_buttonExit, m_frame->m_textOutput})
            EXPECT_TRUE(always->IsEnabled()) << always->GetLabel();
    }
};

TEST_F(ControlStateTable, FollowsSettingsTextsAndResults)
{
    auto file = [](LiveWindowTest& t) { t.Select(t.m_frame->m_radioSourceFile); };
    // The last column is true exactly in the rows that end with an encoding selected: line length
    // has no meaning for a decode.
    const StateCase cases[] = {
        // convert copy save browse fileName source lines
        {"at start", [](LiveWindowTest&) {}, {false, false, false, false, false, true, true}},
        {"one character typed",
         [](LiveWindowTest& t) { t.Type("a"); },
         {true, true, true, false, false, true, true}},
        {"typed and deleted",
         [](LiveWindowTest& t)
         {
             t.Type("a");
             t.Type("");
         },
         {false, false, false, false, false, true, true}},
        {"decoding a text with no whole byte",
         [](LiveWindowTest& t)
         {
             // One Base64 character carries 6 bits, less than a byte, so there is no result to
             // copy or save. CONVERT stays enabled because there is a source.
             t.Type("a");
             t.Select(t.m_frame->m_radioFromBase64);
         },
         {true, false, false, false, false, true, false}},
        {"decoding to NUL bytes only: nothing to show or copy, all to save",
         [](LiveWindowTest& t)
         {
             // "AAAA" decodes to three zero bytes: a result that can be saved although the box has
             // no text for it.
             t.Select(t.m_frame->m_radioFromBase64);
             t.Type("AAAA");
         },
         {true, false, true, false, false, true, false}},
        {"decoding a real text",
         [](LiveWindowTest& t)
         {
             t.Select(t.m_frame->m_radioFromBase64URL);
             t.Type("Zm9v");
         },
         {true, true, true, false, false, true, false}},
        {"back to an encoding",
         [](LiveWindowTest& t)
         {
             t.Select(t.m_frame->m_radioFromBase64);
             t.Select(t.m_frame->m_radioToBase64URL);
         },
         {false, false, false, false, false, true, true}},
        {"file source, no name",
         [=](LiveWindowTest& t)
         {
             // The result of "abc" does not carry over to the file source, where nothing can be
             // converted or saved before a file is named.
             t.Type("abc");
             file(t);
         },
         {false, false, false, true, true, false, true}},
        {"file source with a name, not converted",
         [=](LiveWindowTest& t)
         {
             // Save File needs only a file name, as saving converts the file itself. Copy has to
             // wait for a result in the box.
             file(t);
             t.Browse(t.m_dir.Write("in.bin", "foobar"));
         },
         {true, false, true, true, true, false, true}},
        {"file source converted",
         [=](LiveWindowTest& t)
         {
             file(t);
             t.Browse(t.m_dir.Write("in.bin", "foobar"));
             t.Click(t.m_frame->m_buttonConvert);
         },
         {true, true, true, true, true, false, true}},
    };
    for (const StateCase& c : cases)
    {
        Check(c);
        // Each row starts from a fresh window.
        Reopen();
    }
}

TEST_F(LiveWindowTest, TypingConvertsOnceAndTheWriteBackDoesNotConvertAgain)
{
    Type("abc");
    EXPECT_EQ(m_frame->m_textOutput->GetValue(), "YWJj");
    EXPECT_EQ(m_frame->m_outputData, "YWJj");
    EXPECT_EQ(Conversions(), 1);
    EXPECT_EQ(m_frame->m_textSource->GetValue(), "abc");
    // A conversion started by typing leaves the status bar empty at the end; one started by a
    // button leaves "Done.".
    EXPECT_EQ(StatusTexts().back(), "");
}

TEST_F(LiveWindowTest, RadioChangesConvertTheStringAndEmptyTheFileResult)
{
    // 60 bytes encode to 80 characters, longer than both line lengths, so the first break falls at
    // index 64 and then at 76.
    Type(wxString('x', 60));
    Select(m_frame->m_radioLine64);
    EXPECT_EQ(m_frame->m_outputData.find('\n'), 64u);
    EXPECT_EQ(m_frame->m_lineLengthChoice, MainFrame::Line64);
    Select(m_frame->m_radioLine76);
    EXPECT_EQ(m_frame->m_outputData.find('\n'), 76u);
    EXPECT_EQ(m_frame->m_lineLengthChoice, MainFrame::Line76);
    // Base64URL comes out as one line even though 76 was selected just before.
    Select(m_frame->m_radioToBase64URL);
    EXPECT_EQ(m_frame->m_outputData.find('\n'), std::string::npos);
    EXPECT_EQ(m_frame->m_conversionType, quorvane::ToBase64URL);

    // With the file source nothing converts until asked; every change empties the result.
    Select(m_frame->m_radioSourceFile);
    EXPECT_TRUE(m_frame->m_outputData.empty());
    Browse(m_dir.Write("in.bin", "foobar"));
    Click(m_frame->m_buttonConvert);
    EXPECT_EQ(m_frame->m_outputData, "Zm9vYmFy");
    // Taken after the asked-for conversion, so an equal count below shows that the radio button
    // emptied the result without converting.
    const int before = Conversions();
    Select(m_frame->m_radioFromBase64);
    EXPECT_TRUE(m_frame->m_outputData.empty());
    EXPECT_TRUE(m_frame->m_textOutput->IsEmpty());
    EXPECT_EQ(Conversions(), before);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(LiveWindowTest, CopyConvertsAfreshAndPutsTheOutputOnTheClipboard)
{
    Type("cafe");
    m_log->records.clear();
    Click(m_frame->m_buttonCopy);
    EXPECT_EQ(ReadClipboard(), "Y2FmZQ==");
    EXPECT_EQ(StatusTexts(), (std::vector<wxString>{"", "Converting...", "Done."}));

    // A fresh conversion that yields nothing leaves the clipboard as it was; still "Done.".
    Select(m_frame->m_radioSourceFile);
    Browse(m_dir.Write("in.bin", "xyz"));
    Click(m_frame->m_buttonConvert);
    // With the file gone, the conversion Copy starts yields nothing and logs one error. The
    // earlier result "eHl6" must not reach the clipboard either.
    wxRemoveFile(m_dir.Path("in.bin"));
    m_log->records.clear();
    Click(m_frame->m_buttonCopy);
    EXPECT_EQ(ReadClipboard(), "Y2FmZQ==");
    EXPECT_EQ(StatusTexts(), (std::vector<wxString>{"", "Converting...", "Done."}));
    EXPECT_EQ(Errors().size(), 1u);
}

// A file's result beyond the preview: Copy takes what the box shows, not every result byte.
TEST_F(LiveWindowTest, CopyOfALongFileResultTakesTheShownPreview)
{
    Select(m_frame->m_radioSourceFile);
    // 9000 bytes encode to 12000 characters.
    Browse(m_dir.Write("long.bin", std::string(9000, 'L')));
    Click(m_frame->m_buttonConvert);
    Click(m_frame->m_buttonCopy);
    std::string shown;
    // 2500 groups of four are the first 10000 of the 12000 characters.
    for (int i = 0; i < 2500; ++i)
        shown += "TExM"; // "LLL"
    EXPECT_EQ(ReadClipboard(), shown);
}

// In a UTF-8 locale decoded bytes that are no UTF-8 show as "?" each in the real box (GTK
// drops a whole text that is not valid UTF-8) and Copy puts exactly that text on the clipboard.
TEST_F(LiveWindowTest, BytesThatAreNoUtf8ShowAsQuestionMarksAndCopyTakesThem)
{
    if (!quorvane::LocaleIsUtf8())
        GTEST_SKIP() << "cases for a UTF-8 locale; other code pages have cases of their own";
    const quorvane::Converter encoder(quorvane::ToBase64, 0);
    Select(m_frame->m_radioFromBase64);
    // Each byte that belongs to no valid sequence becomes one "?", so the 5 and 6 byte forms give
    // eleven. Valid neighbours stay: in "cut at the end" the first two bytes remain a character
    // and only the last two are replaced. The first case splits its literal before "B", which
    // would otherwise be read as part of the hex escape.
    const struct
    {
        const char* name;
        std::string bytes;
        const char* shownUtf8;
    } cases[] = {
        {"above U+10FFFF",
         "A\xf4\x90\x80\x80"
         "B",
         "A????B"},
        {"5 and 6 bytes", "\xf8\x88\x80\x80\x80\xfc\x84\x80\x80\x80\x80", "???????????"},
        {"overlong", "\xc0\xaf\xe0\x80\xaf", "?????"},
        {"surrogate", "\xed\xa0\x80", "???"},
        {"cut at the end", "\xc3\xa9\xe2\x82", "\xc3\xa9??"},
        {"lone continuation", "\x80\xf0\x9f\x98\x80", "?\xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The bytes go in as Base64 text, which the window decodes as soon as it is typed.
        Type(wxString(encoder.ConvertBytes(c.bytes)));
        EXPECT_EQ(m_frame->m_textOutput->GetValue().utf8_string(), c.shownUtf8);
        Click(m_frame->m_buttonCopy);
        EXPECT_EQ(ReadClipboard(), c.shownUtf8);
    }
    EXPECT_TRUE(Errors().empty());
}

// Random results of the preview's size: the box is never blank.
TEST_F(LiveWindowTest, DecodedBinaryAlwaysShows)
{
    const quorvane::Converter encoder(quorvane::ToBase64, 0);
    Select(m_frame->m_radioFromBase64);

    // The fixed seed gives the same bytes in every run, so a failing result can be repeated by its
    // number.
    std::mt19937 random(20261216);
    for (int i = 0; i < 20; ++i)
    {
        std::string bytes(quorvane::kFileDisplayLimit, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random());
        Type(wxString(encoder.ConvertBytes(bytes)));
        // m_outputData keeps the decoded bytes exactly; only m_outputText, made for the box, may
        // differ from them.
        ASSERT_EQ(m_frame->m_outputData, bytes);
        EXPECT_FALSE(m_frame->m_outputText.empty());
        // The box may hand a text back changed, so the expected text goes through the same change
        // before the comparison.
        EXPECT_EQ(m_frame->m_textOutput->GetValue(), AsTextBoxGivesItBack(m_frame->m_outputText))
            << "result " << i;
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(LiveWindowTest, ConvertShowsItsStatusTextsWhetherOrNotItWorks)
{
    Type("abc");
    m_log->records.clear();
    Click(m_frame->m_buttonConvert);
    EXPECT_EQ(StatusTexts(), (std::vector<wxString>{"", "Converting...", "Done."}));

    Select(m_frame->m_radioSourceFile);
    // The file is chosen while it exists and removed afterwards, so the failure comes from the
    // conversion and not from the choice. The status texts are the same as for a success; only the
    // logged error tells them apart.
    Browse(m_dir.Write("gone.bin", "x"));
    wxRemoveFile(m_dir.Path("gone.bin"));
    m_log->records.clear();
    Click(m_frame->m_buttonConvert);
    EXPECT_EQ(StatusTexts(), (std::vector<wxString>{"", "Converting...", "Done."}));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Errors()[0].StartsWith("Error - File not found:\n"));
}

TEST_F(LiveWindowTest, BrowseFillsTheFileAndEmptiesTheOutputOrChangesNothing)
{
    Select(m_frame->m_radioSourceFile);
    const wxString path = m_dir.Write("first.bin", "abc");
    FileDialogSeen seen;
    // The chooser is modal and would block the click. wxTEST_DIALOG answers it in the user's
    // place, and seen records how it was opened.
    wxTEST_DIALOG(Click(m_frame->m_buttonBrowse), AnswerFileDialog(path, &seen));
    EXPECT_EQ(seen.title, "Select Input File...");
    EXPECT_TRUE(seen.style & wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(m_frame->m_textFileName->GetValue(), path);
    EXPECT_EQ(m_frame->m_lastFolder, wxFileName(path).GetPath());
    Click(m_frame->m_buttonConvert);
    ASSERT_FALSE(m_frame->m_outputData.empty());

    // Cancelled: everything stays, only the status bar was cleared.
    m_log->records.clear();
    // An empty path stands for cancelling the chooser.
    ChooseInputFile("");
    EXPECT_EQ(m_frame->m_textFileName->GetValue(), path);
    EXPECT_EQ(m_frame->m_outputData, "YWJj");
    EXPECT_EQ(m_frame->m_textOutput->GetValue(), "YWJj");
    EXPECT_EQ(StatusTexts(), std::vector<wxString>{""});

    // The same file again still empties the output; the chooser offers the current file.
    wxTEST_DIALOG(Click(m_frame->m_buttonBrowse), AnswerFileDialog(path, &seen));
    EXPECT_EQ(seen.name, "first.bin");
    EXPECT_TRUE(m_frame->m_outputData.empty());
    EXPECT_TRUE(m_frame->m_textOutput->IsEmpty());
    // Counted since the log was cleared before the cancelled choice: neither that nor choosing the
    // file again converts anything.
    EXPECT_EQ(Conversions(), 0);
}

TEST_F(LiveWindowTest, EscapeClosesTheWindow)
{
    PressEscape();
    // wxWidgets destroys a top-level window later, from the event loop, so events have to run
    // before the frame is gone.
    EXPECT_TRUE(PumpUntil([this] { return !FrameAlive(); }));
}

TEST_F(LiveWindowTest, ExitButtonClosesTheWindow)
{
    Click(m_frame->m_buttonExit);
    EXPECT_TRUE(PumpUntil([this] { return !FrameAlive(); }));
}

} // namespace
