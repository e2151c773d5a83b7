#pragma once

// The window's source box: the user's own text, many lines, wrapped at any character and
// laid out right however long a line is, with no character drawn that the text does not have.
//
// The class differs by toolkit, each defined in its folder beside this header
// (PlatformSourceBox.h, on the include path the build chooses):
// - MSW: the native rich edit box, which lays out long lines itself.
// - GTK: a text box of our own. GTK's text view cannot lay out a line wider than about two
//   million pixels, lays out a whole line again on every key, and draws a hyphen at a break
//   inside a word.
//
// Both are the toolkit's text entries (wxTextEntryBase): positions count characters, every
// change the user makes sends wxEVT_TEXT, and ChangeValue sends none. Both take
// `SourceBox(parent, id, validator)`, and `IsMultiLine()` holds.
#include "PlatformSourceBox.h"
