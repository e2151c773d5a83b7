#include "toolkit/TextBoxRows.h"

// Pango measures a paragraph in 1/1024 pixel in an int: past 2^21 pixels the positions
// overflow, glyphs are drawn over each other, and even wrapping fails (the overflowed width
// looks as if it fits).
const int TextBoxRows::kWidestRow = 1 << 21;
const bool TextBoxRows::kCrLfIsOnePosition = false;
