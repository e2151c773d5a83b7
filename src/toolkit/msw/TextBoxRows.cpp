#include "toolkit/TextBoxRows.h"

// The rich edit control is held to the same rows as GTK's, so that the box shows a long line
// alike on both.
const int TextBoxRows::kWidestRow = 1 << 21;
// It keeps each line end as one carriage return.
const bool TextBoxRows::kCrLfIsOnePosition = true;
