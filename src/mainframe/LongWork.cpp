#include "mainframe/LongWork.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/progdlg.h>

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

} // namespace

LongWork::LongWork(wxWindow* parent, const wxString& message) : m_parent(parent), m_message(message)
{
}

LongWork::~LongWork() = default;

bool LongWork::Continue(std::uintmax_t done, std::uintmax_t total)
{
    if (m_cancelled)
        return false;
    if (!m_dialog && m_clock.Time() >= s_dialogDelayMs)
        m_dialog = std::make_unique<wxProgressDialog>(
            wxTheApp->GetAppDisplayName(), m_message, kRange, m_parent,
            wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME |
                wxPD_AUTO_HIDE);
    if (m_dialog)
    {
        // Handles the dialog's events, Cancel included; every other window is disabled.
        m_cancelled = !m_dialog->Update(std::min(Share(done, total), kRange - 1));
    }
    else if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
    {
        // Before the dialog: repaints and timers, but no input that could change settings.
        loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
    }
    // A filtered yield leaves the program's posted events waiting; a desktop's "are you
    // alive?" checks are answered only if they run too.
    if (wxTheApp)
        wxTheApp->ProcessPendingEvents();
    return !m_cancelled;
}
