#include "common/WindowIds.h"
#include "core/convert/Converter.h"
#include "mainframe/MainFrame.h"
#include "mainframe/ScreenFit.h"
#include "support/GuiTestEnvironment.h"
#include "toolkit/WindowManager.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

// After the test library, whose names Xlib's macros (None) would take.
#include <gdk/gdkx.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

// The size hints a window manager reads (WM_NORMAL_HINTS) and the window's size, as the X
// server holds them.
struct ServerSizes
{
    XSizeHints hints{};
    int width = 0;
    int height = 0;
};

ServerSizes OnTheServer(wxWindow* window)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window->GetHandle());
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    const Window id = GDK_WINDOW_XID(gdkWindow);
    ServerSizes sizes;
    long supplied = 0;
    XGetWMNormalHints(display, id, &sizes.hints, &supplied);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, id, &attributes);
    sizes.width = attributes.width;
    sizes.height = attributes.height;
    return sizes;
}

class MainFrameLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new MainFrame;
        m_frame->Show();
        ASSERT_TRUE(PumpUntil([this] { return m_frame->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        m_frame->Destroy();
        ProcessEvents();
    }

    // GTK sizes a shown window asynchronously, and the allocation for an earlier size may
    // still be on its way: waits until the window's size has stayed the same for a while.
    // Until the window has the client size its fit gave it (the fit holds it there as the
    // least and the most), and keeps it: on a busy machine the toolkit takes a while to get
    // there.
    void WaitForSteadySize()
    {
        wxSize last;
        int unchanged = 0;
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                const wxSize now = m_frame->GetSize();
                const bool fitted = m_frame->GetClientSize() == m_frame->GetMinClientSize();
                unchanged = fitted && now == last ? unchanged + 1 : 0;
                last = now;
                return unchanged >= 5;
            }))
            << "the window's size never settled: client " << m_frame->GetClientSize().x << "x"
            << m_frame->GetClientSize().y << ", fitted for " << m_frame->GetMinClientSize().x << "x"
            << m_frame->GetMinClientSize().y;
    }

    MainFrame* m_frame = nullptr;
};

TEST_F(MainFrameLayoutTest, StartsWithFirstChoicesAndEmptyBoxes)
{
    EXPECT_TRUE(m_frame->m_radioSourceString->GetValue());
    EXPECT_TRUE(m_frame->m_radioToBase64->GetValue());
    EXPECT_TRUE(m_frame->m_radioLineNone->GetValue());
    for (wxRadioButton* other :
         {m_frame->m_radioSourceFile, m_frame->m_radioToBase64URL, m_frame->m_radioFromBase64,
          m_frame->m_radioFromBase64URL, m_frame->m_radioLine64, m_frame->m_radioLine76})
        EXPECT_FALSE(other->GetValue()) << other->GetLabel();

    EXPECT_TRUE(m_frame->m_textSource->IsEmpty());
    EXPECT_TRUE(m_frame->m_textFileName->IsEmpty());
    EXPECT_TRUE(m_frame->m_textOutput->IsEmpty());
    EXPECT_EQ(m_frame->m_sourceType, MainFrame::SourceString);
    EXPECT_EQ(m_frame->m_conversionType, quorvane::ToBase64);
    EXPECT_EQ(m_frame->m_lineLengthChoice, MainFrame::LineNone);
    EXPECT_TRUE(m_frame->m_outputData.empty());

    ASSERT_EQ(m_frame->GetStatusBar(), m_frame->m_statusBar);
    EXPECT_EQ(m_frame->m_statusBar->GetFieldsCount(), 1);
    EXPECT_EQ(m_frame->m_statusBar->GetStatusText(), "");
    EXPECT_EQ(m_frame->GetTitle(), "Quorvane");
}

TEST_F(MainFrameLayoutTest, IsFixedSizeCentredAndAtLeast550Wide)
{
    EXPECT_FALSE(m_frame->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(m_frame->HasFlag(wxMAXIMIZE_BOX));
    // One size: the least and the most the window manager may give it.
    EXPECT_EQ(m_frame->GetMinSize(), m_frame->GetSize());
    EXPECT_EQ(m_frame->GetMaxSize(), m_frame->GetSize());
    EXPECT_GE(m_frame->GetSize().x, 550);
    // And so the X server tells any window manager: one size, the window's own.
    ServerSizes server;
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            server = OnTheServer(m_frame);
            return (server.hints.flags & PMaxSize) != 0;
        }))
        << "no most size for the window manager";
    EXPECT_TRUE(server.hints.flags & PMinSize);
    EXPECT_EQ(server.hints.min_width, server.width);
    EXPECT_EQ(server.hints.max_width, server.width);
    EXPECT_EQ(server.hints.min_height, server.height);
    EXPECT_EQ(server.hints.max_height, server.height);

    const wxRect screen = wxDisplay(m_frame).GetGeometry();
    const wxRect rect = m_frame->GetRect();
    EXPECT_NEAR(rect.x + rect.width / 2, screen.width / 2, 2);
    EXPECT_NEAR(rect.y + rect.height / 2, screen.height / 2, 40); // decorations vary

    EXPECT_GE(m_frame->m_textSource->GetSize().y, 100);
    EXPECT_GE(m_frame->m_textOutput->GetSize().y, 100);
    // The file-name box takes the row's width that Browse... leaves.
    EXPECT_GT(m_frame->m_textFileName->GetSize().x, 3 * m_frame->m_buttonBrowse->GetSize().x);
    // The three line lengths share their row equally.
    const int noneX = m_frame->m_radioLineNone->GetPosition().x;
    const int x64 = m_frame->m_radioLine64->GetPosition().x;
    const int x76 = m_frame->m_radioLine76->GetPosition().x;
    EXPECT_NEAR(x64 - noneX, x76 - x64, 2);
}

TEST(WindowFrameTest, ANewSizeIsHeldOnlyOnceTheToolkitHasLaidTheWindowOutAtIt)
{
    // A window of one size gets its new size from the toolkit a moment after it is asked for;
    // hints set in between would hold the old size, for the window manager and for GTK itself.
    wxFrame frame(nullptr, wxID_ANY, "held", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX));
    WindowManager::Prepare(frame);
    frame.SetClientSize(500, 350);
    frame.Show();
    ASSERT_TRUE(PumpUntil([&] { return WindowManager::HoldSize(frame, wxSize(500, 350)); }));

    const wxSize wanted(560, 390);
    WindowManager::ReleaseSize(frame);
    frame.SetClientSize(wanted);
    // Asked at once, as an idle check may: the size waits until GTK has it.
    WindowManager::HoldSize(frame, wanted);
    EXPECT_TRUE(PumpUntil([&] { return WindowManager::HoldSize(frame, wanted); }));
    // GTK hands the hints to the X server at its next layout.
    ServerSizes server;
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            server = OnTheServer(&frame);
            return server.width == wanted.x && server.hints.min_width == server.width &&
                   server.hints.max_height == server.height;
        }))
        << "the server has " << server.width << "x" << server.height << ", held at "
        << server.hints.min_width << "x" << server.hints.min_height << " to "
        << server.hints.max_width << "x" << server.hints.max_height;
    EXPECT_EQ(frame.GetClientSize(), wanted);
}

// Short work areas: the text boxes give up height first, down to three lines, then the content
// scrolls; the window never leaves the area. (The bare display has no decorations.)
TEST_F(MainFrameLayoutTest, FitsShortWorkAreasTextBoxesFirst)
{
    WaitForSteadySize(); // the fit that follows showing
    const wxSize full = m_frame->GetSize();
    const int lineHeight = m_frame->m_textSource->GetCharHeight();
    auto* panel = static_cast<wxScrolledWindow*>(m_frame->m_panel);
    const std::vector<wxButton*> buttons = {m_frame->m_buttonBrowse, m_frame->m_buttonCopy,
                                            m_frame->m_buttonSaveFile, m_frame->m_buttonConvert,
                                            m_frame->m_buttonExit};
    for (int shortBy : {0, 18, 60, 250})
    {
        SCOPED_TRACE(shortBy);
        const wxRect area(0, 0, 1280, full.y - shortBy);
        m_frame->m_screenFit->Apply(area, true);
        WaitForSteadySize();
        EXPECT_LE(m_frame->GetSize().y, area.height);
        EXPECT_EQ(m_frame->GetSize().x, full.x);

        int rateX = 0, rateY = 0;
        panel->GetScrollPixelsPerUnit(&rateX, &rateY);
        const bool scrolls = rateY != 0;
        EXPECT_TRUE(shortBy != 0 || !scrolls);
        EXPECT_TRUE(shortBy != 250 || scrolls);
        for (wxWindow* box :
             std::initializer_list<wxWindow*>{m_frame->m_textSource, m_frame->m_textOutput})
        {
            EXPECT_GE(box->GetClientSize().y, 3 * lineHeight);
            if (shortBy == 0)
                EXPECT_EQ(box->GetSize().y, ScreenFit::kTextBoxHeight)
                    << "the window's whole height " << full.y << " on a screen "
                    << wxGetDisplaySize().y << " high";
            else if (!scrolls)
                EXPECT_LT(box->GetSize().y, ScreenFit::kTextBoxHeight);
            else // nothing left to give before scrolling
                EXPECT_LT(box->GetClientSize().y, 4 * lineHeight);
        }
        const wxRect visible = panel->GetScreenRect();
        if (!scrolls)
        {
            for (wxButton* button : buttons)
                EXPECT_TRUE(visible.Contains(button->GetScreenRect())) << button->GetLabel();
            continue;
        }
        // Scrolled to its end, the panel shows the commands at the bottom.
        panel->Scroll(0, 1000);
        ProcessEvents();
        EXPECT_TRUE(visible.Contains(m_frame->m_buttonConvert->GetScreenRect()));
        EXPECT_TRUE(visible.Contains(m_frame->m_buttonSaveFile->GetScreenRect()));
    }
}

TEST_F(MainFrameLayoutTest, OnlyGroupTitlesAndDialogButtonsAreBold)
{
    std::vector<wxStaticBox*> boxes;
    for (wxWindow* child : m_frame->m_panel->GetChildren())
        if (auto* box = dynamic_cast<wxStaticBox*>(child))
            boxes.push_back(box);
    ASSERT_EQ(boxes.size(), 5u);
    for (wxStaticBox* box : boxes)
        EXPECT_EQ(box->GetFont().GetWeight(), wxFONTWEIGHT_BOLD) << box->GetLabel();
    EXPECT_EQ(boxes[0]->GetLabel(), "Source:");
    EXPECT_EQ(boxes[4]->GetLabel(), "Output As Binary File (all chars, no limit):");

    // Bold titles and captions fit, whatever the text size (this also runs at 1.4 times).
    for (wxStaticBox* box : boxes)
        EXPECT_GE(box->GetSize().x, box->GetTextExtent(box->GetLabel()).x) << box->GetLabel();
    for (wxButton* button : {m_frame->m_buttonConvert, m_frame->m_buttonExit})
        EXPECT_GT(button->GetSize().x, button->GetTextExtent(button->GetLabel()).x);

    EXPECT_EQ(m_frame->m_buttonConvert->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(m_frame->m_buttonExit->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    for (wxWindow* plain : std::initializer_list<wxWindow*>{
             m_frame->m_radioSourceString, m_frame->m_textSource, m_frame->m_buttonBrowse,
             m_frame->m_radioFromBase64URL, m_frame->m_radioLine76, m_frame->m_textOutput,
             m_frame->m_buttonCopy, m_frame->m_buttonSaveFile})
        EXPECT_NE(plain->GetFont().GetWeight(), wxFONTWEIGHT_BOLD) << plain->GetLabel();
}

TEST_F(MainFrameLayoutTest, ControlsCarryTheirIdentifiersLabelsAndStyles)
{
    EXPECT_EQ(m_frame->m_buttonConvert->GetId(), wxID_OK);
    EXPECT_EQ(m_frame->m_buttonConvert->GetLabel(), "CONVERT");
    EXPECT_EQ(m_frame->m_buttonExit->GetId(), wxID_CANCEL);
    EXPECT_EQ(m_frame->m_buttonExit->GetLabel(), "EXIT");
    EXPECT_EQ(m_frame->GetDefaultItem(), m_frame->m_buttonConvert);
    EXPECT_EQ(m_frame->m_statusBar->GetId(), ID_STATUSBAR);
    EXPECT_EQ(m_frame->m_buttonBrowse->GetLabel(), "Browse...");
    EXPECT_EQ(m_frame->m_buttonCopy->GetLabel(), "Copy");
    EXPECT_EQ(m_frame->m_buttonSaveFile->GetLabel(), "Save File");

    EXPECT_TRUE(m_frame->m_textSource->IsMultiLine());
    EXPECT_TRUE(m_frame->m_textSource->IsEditable());
    EXPECT_TRUE(m_frame->m_textFileName->IsSingleLine());
    EXPECT_FALSE(m_frame->m_textFileName->IsEditable());
    EXPECT_TRUE(m_frame->m_textOutput->IsMultiLine());
    EXPECT_FALSE(m_frame->m_textOutput->IsEditable());
    EXPECT_TRUE(m_frame->m_textOutput->HasFlag(wxHSCROLL));

    // The validators copy the boxes into the members and back.
    m_frame->m_textSource->ChangeValue("abc");
    m_frame->TransferDataFromWindow();
    EXPECT_EQ(m_frame->m_sourceText, "abc");
    m_frame->m_outputText = "YWJj";
    m_frame->m_fileName = "/tmp/x";
    m_frame->TransferDataToWindow();
    EXPECT_EQ(m_frame->m_textOutput->GetValue(), "YWJj");
    EXPECT_EQ(m_frame->m_textFileName->GetValue(), "/tmp/x");
}

TEST_F(MainFrameLayoutTest, StatusBarTextReachesScreenReaders)
{
    AtkObject* status = gtk_widget_get_accessible(m_frame->m_statusBar->GetHandle());
    EXPECT_EQ(atk_object_get_role(status), ATK_ROLE_STATUSBAR);
    for (const char* text : {"Converting...", "Done.", ""})
    {
        m_frame->SetStatusText(text);
        EXPECT_STREQ(atk_object_get_name(status), text);
    }
}

TEST_F(MainFrameLayoutTest, AboutItemIsInTheHelpMenu)
{
    wxMenuBar* bar = m_frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    wxMenuItem* item = bar->FindItem(ID_ABOUT_SYSMENU);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabel(), "&About Quorvane...");
    EXPECT_EQ(item->GetHelp(), "");
    EXPECT_EQ(bar->GetMenuLabelText(0), "Help");
}

} // namespace
