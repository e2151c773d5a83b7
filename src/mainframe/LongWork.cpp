#include "mainframe/LongWork.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/progdlg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <vector>

namespace
{

// The bar's range: a share of the work in thousandths, whatever the file's size.
constexpr int kRange = 1000;

int Share(std::uintmax_t done, std::uintmax_t total)
{
    if (total == 0)
        return 0;
    return static_cast<int>(std::min<std::uintmax_t>(done, total) * kRange / total);
}

// Timer messages every few milliseconds, for a wait that only looks again when a message comes.
class KeepWaking : public wxTimer
{
public:
    KeepWaking() { Start(20); }
    void Notify() override {}
};

// Gives the keyboard to `control`, or where it cannot take it now, to the next control after it
// in keyboard order that can.
void GiveFocusBack(wxWindow* control)
{
    if (!control)
        return;
    if (control->CanAcceptFocus())
    {
        control->SetFocus();
        return;
    }
    if (!control->GetParent())
        return;
    const wxWindowList& siblings = control->GetParent()->GetChildren();
    const std::vector<wxWindow*> order(siblings.begin(), siblings.end());
    const auto at = std::find(order.begin(), order.end(), control);
    for (std::size_t step = 1; at != order.end() && step < order.size(); ++step)
    {
        wxWindow* next =
            order[(static_cast<std::size_t>(at - order.begin()) + step) % order.size()];
        if (next->CanAcceptFocus())
        {
            next->SetFocus();
            return;
        }
    }
}

} // namespace

LongWork::LongWork(wxFrame* frame, const wxString& message, wxWindow* focus)
    : m_outer(s_current), m_frame(frame), m_message(message), m_focus(focus)
{
    s_current = this;
}

LongWork::~LongWork()
{
    if (m_dialog)
    {
        // Windows' progress dialog runs on a thread of its own, and its destructor waits for
        // that thread by handling messages one at a time. What the ending dialog sends this
        // window wakes that wait, but the loop then sleeps until a message is posted: with no
        // pointer moving (Cancel pressed by an accessibility tool) none may ever come. A
        // pulse of timer messages keeps the wait looking at the thread.
        KeepWaking pulse;
        m_dialog.reset();
    }
    for (const wxWeakRef<wxWindow>& window : m_disabled)
        if (window)
            window->Enable();
    s_current = m_outer;
    wxFrame* frame = m_frame;
    if (m_closeAfter)
    {
        // Closed from the loop, once the handler that ran the work has returned.
        frame->CallAfter([frame] { frame->Close(true); });
    }
    else if (m_inputDisabled)
    {
        // Once the command has ended and the controls' states are worked out from its result:
        // the control may be one that the work left disabled until then (Copy, Save File).
        frame->CallAfter(
            [frame, focus = m_focus]
            {
                frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
                GiveFocusBack(focus);
            });
    }
}

bool LongWork::IsInput(const wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    return type == wxEVT_BUTTON || type == wxEVT_RADIOBUTTON || type == wxEVT_MENU ||
           type == wxEVT_TEXT || type == wxEVT_TEXT_ENTER || type == wxEVT_DROP_FILES ||
           type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN || type == wxEVT_CHAR;
}

void LongWork::DisableInput()
{
    m_inputDisabled = true;
    if (!m_focus)
        m_focus = wxWindow::FindFocus();
    // Everything inside the frame but the status bar, which takes no input and shows how the
    // work goes. The frame stays enabled so that its close box still works.
    std::vector<wxWindow*> inputs(m_frame->GetChildren().begin(), m_frame->GetChildren().end());
    if (wxMenuBar* menus = m_frame->GetMenuBar();
        menus && std::find(inputs.begin(), inputs.end(), menus) == inputs.end())
        inputs.push_back(menus);
    for (wxWindow* window : inputs)
    {
        if (window == m_frame->GetStatusBar() || window->IsTopLevel() || !window->IsThisEnabled())
            continue;
        window->Disable();
        m_disabled.emplace_back(window);
    }
}

bool LongWork::Continue(std::uintmax_t done, std::uintmax_t total)
{
    if (!m_inputDisabled)
        DisableInput();
    if (m_cancelled)
        return false;
    if (!m_dialog && m_clock.Time() >= s_dialogDelayMs)
    {
        // Owned by the frame, so that the desktop keeps it above the frame however the frame is
        // clicked or raised. It disables its owner, and with it the close box, which must stay
        // alive to stop the work: the frame is enabled again (its content stays disabled).
        m_dialog = std::make_unique<wxProgressDialog>(
            wxTheApp->GetAppDisplayName(), m_message, kRange, m_frame,
            wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME | wxPD_AUTO_HIDE);
        m_frame->Enable();
    }
    // Everything the loop has, input included: the disabled controls refuse it, the close box
    // and the dialog's Cancel are heard at once.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive(); loop && !loop->IsYielding())
        loop->YieldFor(wxEVT_CATEGORY_ALL);
    if (m_dialog && !m_cancelled && !m_dialog->Update(std::min(Share(done, total), kRange - 1)))
        m_cancelled = true;
    return !m_cancelled;
}

void LongWork::CancelAndClose()
{
    m_cancelled = true;
    m_closeAfter = true;
}
