#include "mainframe/ScreenFit.h"

#include "core/display/HeightFit.h"
#include "mainframe/MainFrame.h"
#include "toolkit/WindowManager.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace
{

// The menu bar's and the status bar's heights.
int BarsHeight(const wxFrame& frame)
{
    int height = 0;
    if (const wxWindow* menuBar = frame.GetMenuBar())
        height += menuBar->GetSize().y;
    if (const wxWindow* statusBar = frame.GetStatusBar())
        height += statusBar->GetSize().y;
    return height;
}

// What decorations add to the window's size.
wxSize DecorationSize(const wxFrame& frame)
{
    if (!frame.IsShown())
    {
        // Where the desktop measures its frame only once the window shows, it must be counted
        // already: the window is placed by the size it first shows with.
        const wxSize assumed = WindowManager::ExtentsBeforeShown();
        if (assumed != wxSize())
            return assumed;
    }
    // The toolkit counts decorations in the window's size, but may learn of a window manager's
    // frame late; the frame itself may briefly look bare while the window manager rebuilds it.
    // The larger of the two is right.
    const wxSize outer = frame.GetSize();
    const wxSize client = frame.GetClientSize();
    const wxSize seen = WindowManager::Extents(frame);
    return wxSize(std::max({0, outer.x - client.x, seen.x}),
                  std::max({0, outer.y - client.y - BarsHeight(frame), seen.y}));
}

// The least a text box keeps: three lines of its text and its frame.
int ThreeLines(const wxWindow& box)
{
    return 3 * box.GetCharHeight() + box.FromDIP(12);
}

void SetBoxHeights(MainFrame& frame, int height)
{
    frame.m_textSource->SetMinSize(wxSize(-1, height));
    frame.m_textOutput->SetMinSize(wxSize(-1, height));
}

// The content's whole size as now laid out, whatever part of it the panel shows.
wxSize ContentSize(const MainFrame& frame)
{
    const wxSize content = frame.m_panel->GetSizer()->CalcMin();
    return wxSize(std::max(content.x, frame.FromDIP(ScreenFit::kLeastWidth)), content.y);
}

} // namespace

ScreenFit::ScreenFit(MainFrame& frame) : m_frame(frame) {}

void ScreenFit::Shown()
{
    Apply(WorkArea(m_frame), true);
}

void ScreenFit::Check()
{
    if (!m_fitted)
        return;
    NoteFrame();
    if (*m_fitted != Current())
        Apply(WorkArea(m_frame), false);
    // The window cannot be resized by the user: a size it did not get is the toolkit's or the
    // window manager's doing (decorations that came late), and is put right, a few times at
    // most.
    else if (const wxSize now = m_frame.GetClientSize();
             now != m_client && now != m_refused && m_corrections < kMostCorrections)
    {
        ++m_corrections;
        m_refused = now;
        Resize();
    }
    else if (!m_held && now == m_client)
        m_held = WindowManager::HoldSize(m_frame, m_client);
}

void ScreenFit::Resize()
{
    // Exactly this size: the least and the most the window manager may give, told to it once
    // the window has that size.
    WindowManager::ReleaseSize(m_frame);
    m_held = false;
    m_frame.SetMaxSize(wxDefaultSize);
    m_frame.SetMinClientSize(m_client);
    m_frame.SetClientSize(m_client);
    m_frame.SetMaxClientSize(m_client);
    m_frame.Layout();
}

ScreenFit::Setting ScreenFit::Current() const
{
    return {wxDisplay::GetFromWindow(&m_frame), WorkArea(m_frame), m_frame.GetContentScaleFactor(),
            m_frame.GetDPIScaleFactor(), Decorations()};
}

wxSize ScreenFit::Decorations() const
{
    // Once a window manager has framed the window, a frame that looks gone is being rebuilt and
    // comes back as it was: fitting the window for no frame would give it new size hints, which
    // may have the frame rebuilt again, and the window would change size back and forth.
    const wxSize seen = DecorationSize(m_frame);
    if (seen == wxSize() && m_framed && m_fitted)
        return m_fitted->decorations;
    return seen;
}

void ScreenFit::NoteFrame()
{
    // Asked on every idle check until seen: each look is a round trip to the X server.
    if (!m_framed && m_frame.IsShown() && WindowManager::Extents(m_frame) != wxSize())
        m_framed = true;
}

void ScreenFit::Apply(const wxRect& area, bool centre)
{
    MainFrame& frame = m_frame;
    auto* panel = static_cast<wxScrolledWindow*>(frame.m_panel);
    NoteFrame();
    const wxSize decorations = Decorations();
    const int bars = BarsHeight(frame);

    // From the full layout: the work area may have grown since the last fit.
    const int boxHeight = frame.FromDIP(kTextBoxHeight);
    SetBoxHeights(frame, boxHeight);
    const wxSize full = ContentSize(frame);
    const int minBox = std::min(
        boxHeight, std::max(ThreeLines(*frame.m_textSource), ThreeLines(*frame.m_textOutput)));
    const quorvane::HeightFit fit =
        quorvane::FitHeight(full.y + bars + decorations.y, boxHeight, minBox, area.height);
    SetBoxHeights(frame, fit.boxHeight);
    const wxSize content = ContentSize(frame);

    // The panel shows what the work area leaves, and scrolls the rest of the content.
    const int roomWidth = std::max(1, area.width - decorations.x);
    const int roomHeight = std::max(1, fit.windowHeight - decorations.y - bars);
    const bool sideways = content.x > roomWidth;
    const wxSize shown(sideways ? roomWidth : content.x, fit.scroll ? roomHeight : content.y);
    panel->SetMinSize(shown);
    const int step = frame.FromDIP(10);
    panel->SetScrollRate(sideways ? step : 0, fit.scroll ? step : 0);
    panel->SetVirtualSize(content);
    m_client = shown;
    m_refused = wxDefaultSize;
    m_corrections = 0;
    Resize();
    panel->FitInside();

    // Placed by its outer size: the toolkit may not know the decorations yet.
    const wxSize outer(shown.x + decorations.x, shown.y + bars + decorations.y);
    wxPoint place = frame.GetPosition();
    if (centre)
        place = wxPoint(area.x + (area.width - outer.x) / 2, area.y + (area.height - outer.y) / 2);
    place.x = std::max(area.x, std::min(place.x, area.GetRight() + 1 - outer.x));
    place.y = std::max(area.y, std::min(place.y, area.GetBottom() + 1 - outer.y));
    if (place != frame.GetPosition())
        frame.Move(place);
    // Fitted for the decorations it was worked out with: a frame that the window manager put
    // on while the window was being resized is then fitted for at the next check, not taken
    // as fitted already.
    m_fitted = Current();
    m_fitted->decorations = decorations;
}

void ScreenFit::KeepTitleWidth(wxStaticBoxSizer& group)
{
    const wxStaticBox* box = group.GetStaticBox();
    int top = 0, other = 0;
    box->GetBordersForSizer(&top, &other);
    const int title = box->GetTextExtent(box->GetLabel()).x + 2 * box->GetCharWidth();
    group.SetMinSize(wxSize(title + 2 * other, -1));
}

wxRect ScreenFit::WorkArea(const wxTopLevelWindow& frame)
{
    const wxDisplay display(&frame);
    return WindowManager::WorkArea(display.GetClientArea(), display.GetGeometry());
}
