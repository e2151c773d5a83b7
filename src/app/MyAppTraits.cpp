/*
 * Answers the toolkit's requests for a log target, which it then owns, and an event loop.
 */
#include "app/MyAppTraits.h"

#include "app/MyLogGui.h"
#include "toolkit/MainLoop.h"

wxLog* MyAppTraits::CreateLogTarget()
{
    return new MyLogGui;
}

wxEventLoopBase* MyAppTraits::CreateEventLoop()
{
    return NewMainLoop();
}
