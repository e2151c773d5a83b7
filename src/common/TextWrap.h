#pragma once

class wxTextCtrl;

// How a multi-line box lays out a line too wide for it: on one row, scrolled sideways, or
// wrapped at any character; and how long a row it can draw.
class TextWrap
{
public:
    TextWrap() = delete;

    // The widest row, in pixels, that the toolkit lays out and draws right.
    static const int kWidestRow;
    // Whether the box counts a carriage return and line feed as one position.
    static const bool kCrLfIsOnePosition;

    static void SetCharacterWrap(wxTextCtrl* box, bool wrap);
};
