#include "toolkit/TextDrop.h"

// A Windows edit control takes no drops of its own: the drop target is all there is.
void TextDrop::LeaveToDropTarget(wxTextCtrl*) {}
