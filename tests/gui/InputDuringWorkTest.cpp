// Input that arrives while long file work runs inside a real event loop, before the progress
// dialog shows: nothing may change a setting, the file name or the result under the work, and
// closing stops the work at once.
#include "core/convert/Converter.h"
#include "core/display/DisplayText.h"
#include "mainframe/FileDropTarget.h"
#include "mainframe/LongWork.h"
#include "support/FrameFixture.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dnd.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <string>
#include <tuple>

namespace
{

enum class Moment
{
    Convert, // CONVERT of a file
    Save,    // Save File of a file, converted as it is written
};

enum class Input
{
    Drop,
    RadioAction, // a screen reader pressing a radio button
    Key,
    CloseBox,
    PostedCommand,
    ExitCommand, // EXIT or Escape, which post it
    TextAction,  // a screen reader writing into the source box
};

// Twelve MiB: three steps, all before the dialog would show.
constexpr std::size_t kInputBytes = 12u << 20;

std::string Expected()
{
    std::string encoded;
    encoded.reserve(kInputBytes / 3 * 4);
    for (std::size_t i = 0; i < kInputBytes / 3; ++i)
        encoded += "cXFx"; // "qqq"
    return encoded;
}

class InputDuringWorkTest : public FrameFixture,
                            public ::testing::WithParamInterface<std::tuple<Moment, Input>>
{
protected:
    void SetUp() override
    {
        // The first phase only: no dialog however slow the build.
        LongWork::SetDialogDelay(3600 * 1000);
        m_input = m_dir.Write("input.bin", std::string(kInputBytes, 'q'));
        m_other = m_dir.Write("other.bin", "dropped during the work");
        m_target = m_dir.Write("target.b64", "the old file");
        Select(m_frame->m_radioSourceFile);
        ChooseInputFile(m_input);
        m_log->records.clear();
    }
    void TearDown() override
    {
        m_trigger.Stop();
        LongWork::SetDialogDelay(LongWork::kDialogDelayMs);
    }

    // Sends `input` once the work has begun and the status bar shows `status`.
    void SendDuringWork(Input input, const wxString& status)
    {
        m_trigger.Bind(wxEVT_TIMER,
                       [this, input, status](wxTimerEvent&)
                       {
                           if (!LongWork::Current() || StatusTexts().empty() ||
                               StatusTexts().back() != status)
                               return;
                           m_trigger.Stop();
                           m_sent = true;
                           Send(input);
                       });
        m_trigger.Start(2);
    }

    void Send(Input input)
    {
        switch (input)
        {
        case Input::Drop:
        {
            // What GTK does with a drop: asks the target over the point, then hands it the files.
            auto* target = dynamic_cast<FileDropTarget*>(m_frame->m_panel->GetDropTarget());
            ASSERT_NE(target, nullptr);
            wxArrayString files;
            files.push_back(m_other);
            if (target->OnDragOver(20, 20, wxDragCopy) != wxDragNone && target->OnDrop(20, 20))
                target->OnDropFiles(20, 20, files);
            break;
        }
        case Input::RadioAction:
        {
            AtkObject* radio = gtk_widget_get_accessible(m_frame->m_radioSourceString->GetHandle());
            ASSERT_TRUE(ATK_IS_ACTION(radio));
            atk_action_do_action(ATK_ACTION(radio), 0);
            break;
        }
        case Input::Key:
            // The focus is on "to Base64URL": Space selects it.
            wxUIActionSimulator().Char(WXK_SPACE);
            // Delivered to the program before the work's next step.
            gdk_display_sync(gdk_display_get_default());
            break;
        case Input::CloseBox:
            m_frame->Close();
            break;
        case Input::PostedCommand:
        {
            wxCommandEvent select(wxEVT_RADIOBUTTON, m_frame->m_radioFromBase64->GetId());
            select.SetEventObject(m_frame->m_radioFromBase64);
            select.SetInt(1);
            wxPostEvent(m_frame, select);
            break;
        }
        case Input::TextAction:
        {
            // The box's widget, inside its scrolled window where it has one.
            GtkWidget* widget = m_frame->m_textSource->GetHandle();
            if (GTK_IS_SCROLLED_WINDOW(widget))
                widget = gtk_bin_get_child(GTK_BIN(widget));
            AtkObject* text = gtk_widget_get_accessible(widget);
            ASSERT_TRUE(ATK_IS_EDITABLE_TEXT(text));
            atk_editable_text_set_text_contents(ATK_EDITABLE_TEXT(text), "written");
            break;
        }
        case Input::ExitCommand:
        {
            wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
            wxPostEvent(m_frame, exit);
            break;
        }
        }
    }

    // CONVERT reads only as far as the box's share of the result goes: long work for it is a
    // decode of a file with little of the alphabet, which is read to its end. One "q" in 1024
    // bytes: 12288 of them, 9216 bytes of 0xAA, all of which the box's share holds.
    void DecodeSparseInput()
    {
        std::string bytes(kInputBytes, '\0');
        for (std::size_t i = 0; i < bytes.size(); i += 1024)
            bytes[i] = 'q';
        m_dir.Write("input.bin", bytes);
        Select(m_frame->m_radioFromBase64);
        m_decoding = true;
        m_log->records.clear();
    }

    std::string ExpectedOutput() const
    {
        return m_decoding ? std::string(kInputBytes / 1024 / 4 * 3, '\xaa')
                          : Expected().substr(0, quorvane::kFileDisplayLimit);
    }

    void ExpectSettingsUnchanged()
    {
        EXPECT_TRUE(m_frame->m_radioSourceFile->GetValue());
        EXPECT_TRUE(
            (m_decoding ? m_frame->m_radioFromBase64 : m_frame->m_radioToBase64)->GetValue());
        EXPECT_EQ(m_frame->m_sourceType, MainFrame::SourceFileName);
        EXPECT_EQ(m_frame->m_conversionType,
                  m_decoding ? quorvane::FromBase64 : quorvane::ToBase64);
        EXPECT_EQ(m_frame->m_lineLengthChoice, MainFrame::LineNone);
        EXPECT_EQ(m_frame->m_fileName, m_input);
        EXPECT_EQ(m_frame->m_textFileName->GetValue(), m_input);
        EXPECT_TRUE(m_frame->m_textSource->IsEmpty());
        EXPECT_TRUE(m_frame->m_sourceText.empty());
    }

    wxTimer m_trigger;
    bool m_sent = false;
    bool m_decoding = false;
    WxScratchDir m_dir;
    wxString m_input, m_other, m_target;
};

TEST_P(InputDuringWorkTest, ChangesNothingUnderTheWorkAndClosingStopsIt)
{
    const auto [moment, input] = GetParam();
    if (moment == Moment::Convert)
        DecodeSparseInput();
    if (input == Input::Key)
    {
        m_frame->m_radioToBase64URL->SetFocus();
        ASSERT_TRUE(PumpUntil([this] { return m_frame->m_radioToBase64URL->HasFocus(); }));
    }
    SendDuringWork(input, moment == Moment::Save ? "Saving File..." : "Converting...");
    if (moment == Moment::Convert)
        RunInLoop([this] { Click(m_frame->m_buttonConvert); });
    else
        wxTEST_DIALOG(RunInLoop([this] { Click(m_frame->m_buttonSaveFile); }),
                      AnswerFileDialog(m_target));
    ASSERT_TRUE(m_sent) << "the work ended before the input was sent";
    // Input held back until the work ends would arrive now.
    wxMilliSleep(200);
    Idle();

    const std::vector<wxString> statuses = StatusTexts();
    EXPECT_EQ(m_dir.Entries(), 3u) << "nothing beside the files";
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(wxIsBusy());
    if (input == Input::CloseBox || input == Input::ExitCommand)
    {
        EXPECT_TRUE(PumpUntil([this] { return !FrameAlive(); })) << "the window did not close";
        EXPECT_EQ(statuses.back(), "Cancelled.");
        EXPECT_TRUE(ReadBytes(m_target) == "the old file") << "the old file was replaced";
        return;
    }
    ASSERT_TRUE(FrameAlive());
    ExpectSettingsUnchanged();
    EXPECT_EQ(statuses.back(), "Done.");
    // The box's share of the result is kept, not the whole.
    EXPECT_TRUE(m_frame->m_outputData == ExpectedOutput());
    EXPECT_TRUE(m_frame->m_panel->IsEnabled());
    if (moment == Moment::Convert)
        EXPECT_TRUE(ReadBytes(m_target) == "the old file") << "the old file was replaced";
    else
        EXPECT_TRUE(ReadBytes(m_target) == Expected()) << "the saved file is not the whole result";
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Moment, Input>>& info)
{
    static const char* const moments[] = {"Convert", "Save"};
    static const char* const inputs[] = {"Drop",          "RadioAction", "Key",       "CloseBox",
                                         "PostedCommand", "ExitCommand", "TextAction"};
    return std::string(moments[static_cast<int>(std::get<0>(info.param))]) + "_" +
           inputs[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    EveryInputAtEveryMoment, InputDuringWorkTest,
    ::testing::Combine(::testing::Values(Moment::Convert, Moment::Save),
                       ::testing::Values(Input::Drop, Input::RadioAction, Input::Key,
                                         Input::CloseBox, Input::PostedCommand, Input::ExitCommand,
                                         Input::TextAction)),
    CaseName);

// The inputs above are real ones: with no work under way each of them does change something.
class InputWithoutWorkTest : public InputDuringWorkTest
{
};

TEST_F(InputWithoutWorkTest, EachInputChangesTheWindowWhenNoWorkRuns)
{
    Send(Input::Drop);
    Idle();
    EXPECT_EQ(m_frame->m_fileName, m_other);

    Send(Input::PostedCommand);
    Idle();
    EXPECT_EQ(m_frame->m_conversionType, quorvane::FromBase64);

    Select(m_frame->m_radioToBase64);
    m_frame->m_radioToBase64URL->SetFocus();
    ASSERT_TRUE(PumpUntil([this] { return m_frame->m_radioToBase64URL->HasFocus(); }));
    Send(Input::Key);
    EXPECT_TRUE(PumpUntil([this] { return m_frame->m_conversionType == quorvane::ToBase64URL; }));

    Send(Input::RadioAction);
    Idle();
    EXPECT_EQ(m_frame->m_sourceType, MainFrame::SourceString);

    Send(Input::TextAction);
    EXPECT_TRUE(PumpUntil([this] { return m_frame->m_sourceText == "written"; }));
}

} // namespace
