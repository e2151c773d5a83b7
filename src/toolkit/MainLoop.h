#pragma once

class wxEventLoopBase;

// The event loop the program runs in, and yields to during long work.
//
// On Windows the toolkit's progress dialog takes the events waiting in the queue each time it
// updates, all but input, and the toolkit puts the input it sets aside back in the queue
// addressed to no window, where it is lost: a click on the close box or Alt+F4 made just then
// was never heard. There every yield takes input as well; during long work the controls that
// must not act on it are disabled or refuse it, and the close box is heard.
wxEventLoopBase* NewMainLoop();
