/*
 * Checks the about box at two levels: its picture panel and labels by the pixels they leave on the
 * screen, and the whole dialog by its child windows, texts, fonts and modal behaviour. The pixel
 * tests share one visible frame with a magenta panel, whose screen area is grabbed after a forced
 * repaint and compared with known colours or with an earlier grab. The dialog tests build the box
 * directly from strings, or reach it through the main frame's menu commands. A grab means
 * something only once the frame is on screen, so the set-up waits for that.
 */
#include "about/AboutDialog.h"
#include "about/TransparentStaticText.h"
#include "about/wxImagePanel.h"
#include "app/MainApp.h"
#include "app/Version.h"
#include "common/WindowIds.h"
#include "resources/ResourceImages.h"
#include "support/FrameFixture.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <chrono>
#include <cstdlib>

namespace
{

// Each channel is compared on its own, so one that is off fails the pixel. With the default
// tolerance of 6, an expected blue of 135 accepts 129 to 141.
bool Near(const wxImage& image, int x, int y, const wxColour& colour, int tolerance = 6)
{
    return std::abs(image.GetRed(x, y) - colour.Red()) <= tolerance &&
           std::abs(image.GetGreen(x, y) - colour.Green()) <= tolerance &&
           std::abs(image.GetBlue(x, y) - colour.Blue()) <= tolerance;
}

// The text serves for failure messages and also for exact comparison: two pixels are equal only if
// all three channels match, with no tolerance.
std::string Pixel(const wxImage& image, int x, int y)
{
    return std::to_string(image.GetRed(x, y)) + "," + std::to_string(image.GetGreen(x, y)) + "," +
           std::to_string(image.GetBlue(x, y));
}

// A plain frame holding one 330 by 422 picture panel, painted for real.
class PictureWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "widgets");
        // A wxFrame stretches its only child over its client area, so the panel gets its 330 by
        // 422 pixels without a sizer.
        m_panel = new wxImagePanel(m_frame);
        // Magenta is far from both ends of the gradient, so any part the picture leaves uncovered
        // can be told from it.
        m_panel->SetBackgroundColour(wxColour(255, 0, 255));
        m_frame->SetClientSize(330, 422);
        m_frame->Show();
        ASSERT_TRUE(PumpUntil([this] { return m_frame->IsShownOnScreen(); }));
    }
    // Deleting the frame deletes its children too, so the panel and the labels that tests create
    // with new need no delete of their own.
    void TearDown() override
    {
        // At once, not at the next idle time: the next test's window takes the same place.
        delete m_frame;
        ProcessEvents();
    }

    // The panel as the screen shows it, once painting has settled.
    wxImage Shot(wxWindow* window)
    {
        // Refresh only marks the window as needing paint; Update paints it now, before the screen
        // is read. Pixel positions in the result count from the window's top left corner.
        window->Refresh();
        window->Update();
        return GrabSettledScreen(window->GetScreenRect());
    }

    wxFrame* m_frame = nullptr;
    wxImagePanel* m_panel = nullptr;
    // Expected colours of the picture's first and last rows, whether it is stretched or not.
    const wxColour m_top{51, 72, 135};
    const wxColour m_bottom{0, 15, 56};
};

TEST_F(PictureWidgetTest, StretchedGradientFillsThePanel)
{
    m_panel->SetBitmap(ResourceImages::Bitmap("aboutback"));
    m_panel->SetStretch(true);
    const wxImage image = Shot(m_panel);
    // The size is asserted first because the reads below go up to column 329 and row 421, the last
    // ones of a 330 by 422 image.
    ASSERT_EQ(image.GetWidth(), 330);
    ASSERT_EQ(image.GetHeight(), 422);
    for (int x : {0, 165, 329})
    {
        EXPECT_TRUE(Near(image, x, 0, m_top)) << x << ": " << Pixel(image, x, 0);
        EXPECT_TRUE(Near(image, x, 421, m_bottom)) << x << ": " << Pixel(image, x, 421);
    }
    // Darker downwards, the same across.
    EXPECT_GT(image.GetBlue(165, 100), image.GetBlue(165, 300));
    // No tolerance here: two pixels of one row, near opposite edges, must match exactly.
    EXPECT_EQ(Pixel(image, 3, 211), Pixel(image, 326, 211));
}

TEST_F(PictureWidgetTest, UnstretchedPictureSitsTopLeftOnTheBackground)
{
    // SetStretch is not called, so this also pins the panel's default: the picture keeps its own
    // size.
    m_panel->SetBitmap(ResourceImages::Bitmap("aboutback"));
    const wxImage image = Shot(m_panel);
    EXPECT_TRUE(Near(image, 0, 0, m_top)) << Pixel(image, 0, 0);
    // The picture is 33 by 211 pixels, so (32, 210) is its last pixel, while (33, 0) and (0, 211)
    // below are the first ones outside it.
    EXPECT_TRUE(Near(image, 32, 210, m_bottom)) << Pixel(image, 32, 210);
    const wxColour background(255, 0, 255);
    for (auto [x, y] : {std::pair{33, 0}, {200, 100}, {0, 211}, {329, 421}})
        EXPECT_TRUE(Near(image, x, y, background)) << x << "," << y << ": " << Pixel(image, x, y);
}

TEST_F(PictureWidgetTest, LabelsDrawOnlyTheirTextAlignedByTheirStyle)
{
    m_panel->SetBitmap(ResourceImages::Bitmap("aboutback"));
    m_panel->SetStretch(true);
    // Taken before any label exists, this is the reference that shows which pixels the labels
    // changed.
    const wxImage plain = Shot(m_panel);

    auto* empty =
        new TransparentStaticText(m_panel, wxID_ANY, "", wxPoint(10, 10), wxSize(-1, -1),
                                  wxTRANSPARENT_WINDOW | wxST_NO_AUTORESIZE, wxStaticTextNameStr);
    // Without text the label would have next to no area of its own; the explicit size gives it 120
    // by 40 pixels that it could wrongly paint over.
    empty->SetSize(10, 10, 120, 40);
    const long centred = wxTRANSPARENT_WINDOW | wxALIGN_CENTRE_HORIZONTAL |
                         wxALIGN_CENTRE_VERTICAL | wxST_NO_AUTORESIZE;
    auto* middle = new TransparentStaticText(m_panel, wxID_ANY, "Free", wxDefaultPosition,
                                             wxDefaultSize, centred, wxStaticTextNameStr);
    middle->SetForegroundColour(wxColour(255, 255, 0));
    // The rectangle covers x 20 to 309 and y 200 to 259, so its centre is 20 + 290 / 2 = 165
    // across and 200 + 60 / 2 = 230 down, the values expected below.
    middle->SetSize(20, 200, 290, 60);
    const wxImage image = Shot(m_panel);

    // The empty label leaves the picture exactly as it was.
    for (int y = 10; y < 50; y += 3)
        for (int x = 10; x < 130; x += 7)
            ASSERT_EQ(Pixel(image, x, y), Pixel(plain, x, y)) << x << "," << y;

    // The centred label's yellow text sits in the middle of its rectangle, and between the
    // letters the gradient shows.
    int left = 1000, right = -1, top = 1000, bottom = -1, gradient = 0;
    for (int y = 200; y < 260; ++y)
        for (int x = 20; x < 310; ++x)
        {
            // The gradient's red never comes near 180, so it cannot pass for text. Blended pixels
            // at the edges of letters may count neither as yellow nor as gradient.
            const bool yellow =
                image.GetRed(x, y) > 180 && image.GetGreen(x, y) > 180 && image.GetBlue(x, y) < 120;
            if (yellow)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            else
                gradient += Pixel(image, x, y) == Pixel(plain, x, y);
        }
    // The bounds start inverted, left at 1000 and right at -1, so this fails if no yellow pixel
    // was found and the averages below would mean nothing.
    ASSERT_GE(right, left) << "no text drawn";
    EXPECT_NEAR((left + right) / 2.0, 165, 3);
    EXPECT_NEAR((top + bottom) / 2.0, 230, 3);
    // At least nine tenths of the 17400 pixels, more than 15660, must equal the reference exactly;
    // a label that filled its background would fail.
    EXPECT_GT(gradient, 290 * 60 * 9 / 10);
}

TEST_F(PictureWidgetTest, LabelTakesTheSizeOfItsTextInItsFont)
{
    // Without wxST_NO_AUTORESIZE the label follows its text, so the larger font set below must
    // change its size.
    auto* label =
        new TransparentStaticText(m_panel, wxID_ANY, "Sized to its text", wxDefaultPosition,
                                  wxDefaultSize, wxTRANSPARENT_WINDOW, wxStaticTextNameStr);
    const wxSize small = label->GetSize();
    label->SetFont(wxFont(20, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    EXPECT_GT(label->GetSize().x, small.x);
    EXPECT_EQ(label->GetSize(), label->GetTextExtent("Sized to its text"));
    EXPECT_STREQ(label->GetClassInfo()->GetClassName(), L"TransparentStaticText");
    // Creating by name works only if the class is registered with wxWidgets' run-time class
    // information and can be built without arguments.
    EXPECT_NE(wxCreateDynamicObject("TransparentStaticText"), nullptr);
}

TEST_F(PictureWidgetTest, AmpersandIsDrawnAsItselfWithNoMnemonicUnderline)
{
    const wxFont font(24, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
    auto* label =
        new TransparentStaticText(m_panel, wxID_ANY, "R&D", wxPoint(20, 100), wxDefaultSize,
                                  wxTRANSPARENT_WINDOW, wxStaticTextNameStr);
    label->SetForegroundColour(wxColour(255, 255, 0));
    label->SetFont(font);
    int descent = 0;
    label->GetTextExtent("R&D", nullptr, nullptr, &descent);
    const wxSize all = label->GetTextExtent("R&D");
    // "RD" is what would be drawn if the ampersand were taken as a mnemonic mark, so its width is
    // the one the ink has to exceed.
    const wxSize mnemonic = label->GetTextExtent("RD");
    EXPECT_EQ(label->GetSize(), all);

    // The yellow ink spans three letters, not "RD", and no underline runs below them.
    const wxImage image = Shot(label);
    // The grab covers just the label, so these bounds are in its own coordinates and can be
    // compared with text extents directly.
    int left = 1000, right = -1, bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) > 180 && image.GetGreen(x, y) > 180 && image.GetBlue(x, y) < 120)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "no text drawn";
    // The 5 extra pixels keep a small difference in letter edges from passing as a drawn
    // ampersand.
    EXPECT_GT(right - left + 1, mnemonic.x + 5);
    EXPECT_LE(right - left + 1, all.x);
    // None of the three letters reaches below the baseline; an underline would.
    EXPECT_LE(bottom, all.y - descent);
}

// The dialog's labels, by their text.
std::vector<TransparentStaticText*> Labels(wxWindow* dialog)
{
    // Only grandchildren of the dialog are looked at: a label placed directly on it, or nested
    // deeper than one panel, would be missed and not counted.
    std::vector<TransparentStaticText*> labels;
    for (wxWindow* panel : dialog->GetChildren())
        for (wxWindow* child : panel->GetChildren())
            if (auto* label = dynamic_cast<TransparentStaticText*>(child))
                labels.push_back(label);
    return labels;
}

// The whole text must match, leading spaces included; the result is null when no label has it, so
// callers assert before using it.
TransparentStaticText* Find(wxWindow* dialog, const wxString& text)
{
    for (TransparentStaticText* label : Labels(dialog))
        if (label->GetLabel() == text)
            return label;
    return nullptr;
}

class AboutDialogTest : public FrameFixture
{
};

TEST_F(AboutDialogTest, ShowsTheIdentityInItsColours)
{
    const MainApp& app = MainApp::Get();
    AboutDialog about(m_frame, app.m_programName, app.m_versionText, app.m_legalText,
                      app.m_licenceText, "", "");
    EXPECT_EQ(about.GetTitle(), "About Quorvane...");
    EXPECT_FALSE(about.HasFlag(wxRESIZE_BORDER));
    // The box is exactly as large as its contents ask for, with nothing cut off and no slack.
    EXPECT_EQ(about.GetSize(), about.GetBestSize());

    // Program name, version and licence are passed in from the app but spelled out or rebuilt
    // here, so a change to those strings shows up as a label not found.
    const struct
    {
        wxString text;
        wxColour colour;
        int points;
        bool bold;
    } expected[] = {
        {wxString("Quorvane version ") + quorvane::kVersion, {255, 255, 0}, 10, true},
        {wxString("  Build: ") + quorvane::kPlatformName + "-unicode", {200, 200, 0}, 6, false},
        {"by MARROWICK SOFTWARE", {0, 128, 255}, 8, false},
        {"www.marrowick.example", {0, 128, 255}, 8, false},
        {app.m_legalText, {0, 128, 255}, 8, false},
        {"Free Software", {0, 187, 85}, 8, false},
    };
    EXPECT_EQ(Labels(&about).size(), std::size(expected)) << "no label for an empty notice";
    for (const auto& e : expected)
    {
        TransparentStaticText* label = Find(&about, e.text);
        ASSERT_NE(label, nullptr) << e.text;
        EXPECT_EQ(label->GetForegroundColour(), e.colour) << e.text;
        EXPECT_EQ(label->GetFont().GetPointSize(), e.points) << e.text;
        EXPECT_EQ(label->GetFont().GetWeight() == wxFONTWEIGHT_BOLD, e.bold) << e.text;
        EXPECT_EQ(label->GetFont().GetFamily(), wxFONTFAMILY_SWISS) << e.text;
    }
    EXPECT_TRUE(Find(&about, "Free Software")->HasFlag(wxALIGN_CENTRE_HORIZONTAL));
    auto* ok = dynamic_cast<wxButton*>(about.FindWindow(wxID_OK));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->IsShown());
}

TEST_F(AboutDialogTest, SuffixAndExtraNoticeAppearOnlyWhenGiven)
{
    AboutDialog about(m_frame, "Quorvane", "v", "legal", "Free Software", "-debug", "Test build");
    EXPECT_NE(Find(&about, wxString("  Build: ") + quorvane::kPlatformName + "-unicode-debug"),
              nullptr);
    TransparentStaticText* notice = Find(&about, "Test build");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetForegroundColour(), wxColour(0, 128, 255));
    EXPECT_TRUE(notice->HasFlag(wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL));
    // The six labels of the plain box plus the extra notice; the suffix adds none, as it only
    // lengthens the build line.
    EXPECT_EQ(Labels(&about).size(), 7u);
}

TEST_F(AboutDialogTest, SplashHidesItsButtonAndClosesItselfAfterASecond)
{
    AboutDialog splash(m_frame, "Quorvane", "v", "legal", "Free Software", "", "");
    // Set before ShowModal, since the dialog has to know that it is a splash by the time it is
    // shown.
    splash.m_autoClose = true;
    AllowRealModal real;
    bool okShown = true;
    wxRect rect;
    // ShowModal blocks until the splash closes, so the state is read by a call queued now and run
    // by the dialog's own event loop. okShown starts as true, so a call that never ran would fail
    // the test.
    splash.CallAfter(
        [&]
        {
            okShown = splash.FindWindow(wxID_OK)->IsShown();
            rect = splash.GetScreenRect();
        });
    const auto start = std::chrono::steady_clock::now();
    // No button is pressed, yet closing by itself must give the same result as OK.
    EXPECT_EQ(splash.ShowModal(), wxID_OK);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound leaves a tenth of a second for timer inaccuracy; the upper one is loose, so
    // that a slow machine does not fail.
    EXPECT_GE(seconds, 0.9);
    EXPECT_LT(seconds, 5.0);
    EXPECT_FALSE(okShown);
    // Centred on the screen.
    const wxSize screen = wxGetDisplaySize();
    // Halving whole pixels loses up to one on each side, hence the tolerance of 2.
    EXPECT_NEAR(rect.x + rect.width / 2, screen.x / 2, 2);
    EXPECT_NEAR(rect.y + rect.height / 2, screen.y / 2, 2);
}

TEST_F(AboutDialogTest, AboutItemOpensTheBoxWithItsButtonAndClearsTheStatus)
{
    // The dialog is inspected inside the callback and its findings are copied out, to be checked
    // after the command has finished. okShown starts as false, so the callback must have run for
    // it to pass.
    wxString title;
    bool okShown = false;
    m_log->records.clear();
    wxTEST_DIALOG(
        {
            wxCommandEvent command(wxEVT_MENU, ID_ABOUT_SYSMENU);
            m_frame->ProcessWindowEvent(command);
            Idle();
        },
        ExpectDialog<AboutDialog>(
            [&](AboutDialog* dialog)
            {
                title = dialog->GetTitle();
                okShown = dialog->FindWindow(wxID_OK)->IsShown();
                return wxID_OK;
            }));
    EXPECT_EQ(title, "About Quorvane...");
    EXPECT_TRUE(okShown);
    // Exactly one status text is expected, and an empty one: the command clears the status and
    // writes nothing else to it.
    EXPECT_EQ(StatusTexts(), std::vector<wxString>{""});

    // The standard About command reaches the same box.
    wxTEST_DIALOG(
        {
            wxCommandEvent command(wxEVT_MENU, wxID_ABOUT);
            m_frame->ProcessWindowEvent(command);
            Idle();
        },
        ExpectDialog<AboutDialog>([](AboutDialog*) { return wxID_OK; }));
}

} // namespace
