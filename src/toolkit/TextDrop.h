#pragma once

class wxTextCtrl;

// Text dropped on a text box goes in through the program's own drop target, once.
class TextDrop
{
public:
    TextDrop() = delete;

    // Called once the box has its drop target: the toolkit's own handling of a text drop on
    // the box, where it has one beside the target's, is switched off.
    static void LeaveToDropTarget(wxTextCtrl* box);
};
