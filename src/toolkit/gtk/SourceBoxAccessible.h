#pragma once

#include <string_view>

class SourceBox;

// What screen readers and other assistive programs learn of the source box on GTK: a text
// (role, text, caret, selection, where each character is drawn), editable through the bus, as
// the toolkit's own text views are. The box draws its text itself and tells them nothing.
class SourceBoxAccessible
{
public:
    SourceBoxAccessible() = delete;

    // Gives the box's widget this accessible object; once, as the box is made.
    static void Attach(SourceBox* box);
    static void Detach(SourceBox* box);

    // What the box tells its listeners; nothing is done while none has asked for the box.
    // position: where the change is; text: what was inserted, or what is about to be removed.
    static void TextChanged(SourceBox* box, long position, std::wstring_view text, bool inserted);
    static void CaretMoved(SourceBox* box);
};
