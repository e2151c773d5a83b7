#include "common/TextWrap.h"

#include <wx/textctrl.h>

#include <richedit.h>
#include <windows.h>

// The rich edit control keeps pixel positions in 32-bit integers; its rows are held to the
// same width as GTK's so that the box behaves alike on both.
const int TextWrap::kWidestRow = 1 << 21;
// It keeps each line end as one carriage return.
const bool TextWrap::kCrLfIsOnePosition = true;

void TextWrap::SetCharacterWrap(wxTextCtrl* box, bool wrap)
{
    // A target width of 0 wraps at the window's edge, 1 not at all. A run with no break point
    // wider than the box is broken at a character.
    ::SendMessageW(static_cast<HWND>(box->GetHandle()), EM_SETTARGETDEVICE, 0, wrap ? 0 : 1);
}
