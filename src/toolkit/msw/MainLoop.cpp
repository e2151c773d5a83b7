/*
 * Supplies an event loop whose yields handle user input too.
 */
#include "toolkit/MainLoop.h"

#include <wx/evtloop.h>

namespace
{

class InputKeepingLoop : public wxEventLoop
{
protected:
    void DoYieldFor(long eventsToProcess) override
    {
        // The OR adds input to whatever categories the caller named.
        wxEventLoop::DoYieldFor(eventsToProcess | wxEVT_CATEGORY_USER_INPUT);
    }
};

} // namespace

wxEventLoopBase* NewMainLoop()
{
    return new InputKeepingLoop;
}
