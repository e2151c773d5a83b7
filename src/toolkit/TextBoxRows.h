#pragma once

// What a multi-line text box draws in one row, and how it counts positions.
class TextBoxRows
{
public:
    TextBoxRows() = delete;

    // The widest row, in pixels, that the toolkit lays out and draws right.
    static const int kWidestRow;
    // Whether the box counts a carriage return and line feed as one position.
    static const bool kCrLfIsOnePosition;
};
