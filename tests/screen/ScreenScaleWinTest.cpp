// The main window and the About box on a Windows screen of a larger scale: run under Wine by
// tests/windows/screen_scale.sh with the screen's size and its dots per inch.
#include "about/AboutDialog.h"
#include "app/MainApp.h"
#include "mainframe/ScreenFit.h"
#include "resources/ResourceImages.h"
#include "support/FrameFixture.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace
{

// The screen's dots per inch the run set, or 0 outside such a run.
int ScreenDpi()
{
    const char* dpi = std::getenv("QUORVANE_SCREEN_DPI");
    return dpi ? std::atoi(dpi) : 0;
}

class ScreenScaleTest : public FrameFixture
{
protected:
    void SetUp() override
    {
        if (ScreenDpi() == 0)
            GTEST_SKIP() << "needs a screen of its own scale: see screen_scale.sh";
        // The windows are told the screen's real scale: the system does not stretch them.
        ASSERT_EQ(m_frame->GetDPI().y, ScreenDpi());
    }
};

TEST_F(ScreenScaleTest, FitsTheWorkAreaAndShowsEveryControl)
{
    ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }));
    ExpectFitted(wxDisplay(m_frame).GetClientArea(), m_frame->GetRect());
    // Sizes grow with the scale, not only the text.
    EXPECT_GE(m_frame->GetClientSize().x, ScreenFit::kLeastWidth * ScreenDpi() / 96);

    Type("abc");
    for (wxWindow* control : KeyboardControls())
    {
        if (control == static_cast<wxWindow*>(m_frame->m_buttonBrowse))
            Select(m_frame->m_radioSourceFile);
        ExpectReachable(control);
    }
}

TEST_F(ScreenScaleTest, PicturesFillTheirBoxesAtEveryScale)
{
    const MainApp& app = MainApp::Get();
    AboutDialog about(m_frame, app.m_programName, app.m_versionText, app.m_legalText,
                      app.m_licenceText, "", "");
    about.Show();
    ASSERT_TRUE(PumpUntil([&] { return about.IsShownOnScreen(); }));
    for (const auto& [name, size] :
         {std::pair{"programiconbmp", wxSize(32, 32)}, std::pair{"moonmark", wxSize(60, 62)}})
    {
        SCOPED_TRACE(name);
        // Windows measures windows in the screen's own pixels.
        const wxSize shownSize = about.FromDIP(size);
        wxStaticBitmap* picture = nullptr;
        for (wxWindow* child : about.GetChildren().front()->GetChildren())
            if (auto* bitmap = dynamic_cast<wxStaticBitmap*>(child);
                bitmap && child->GetSize() == shownSize)
                picture = bitmap;
        ASSERT_NE(picture, nullptr);
        constexpr int kSlack = 3;
        const wxRect rect = picture->GetScreenRect();
        const wxImage shown = GrabSettledScreen(wxRect(
            rect.x - kSlack, rect.y - kSlack, rect.width + 2 * kSlack, rect.height + 2 * kSlack));
        // At 200 % pixel for pixel the drawing made for it. Elsewhere the picture fills its box,
        // smoothly shrunk or grown from that drawing: not a smaller drawing framed by the
        // window's background, nor a larger one cut off.
        const wxImage twice = ResourceImages::Bitmap(wxString(name) + "@2x").ConvertToImage();
        const wxImage drawn = twice.GetSize() == rect.GetSize()
                                  ? twice
                                  : twice.Scale(rect.width, rect.height, wxIMAGE_QUALITY_HIGH);
        EXPECT_LT(FewestDifferentPixels(shown, drawn, kSlack),
                  drawn.GetWidth() * drawn.GetHeight() / 100)
            << "at " << ScreenDpi() << " dpi, in a box of " << rect.width << "x" << rect.height;
    }
}

} // namespace
