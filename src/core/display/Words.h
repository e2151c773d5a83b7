#pragma once

#include <cstddef>
#include <string_view>

namespace quorvane
{

// Words as a text box moves by them (Ctrl+Left, Ctrl+Right, a double click): runs of letters and
// digits, runs of other marks, and runs of spaces.

// The start of the word before `at`, spaces before it skipped.
std::size_t WordBefore(std::wstring_view text, std::size_t at);
// The end of the word at or after `at`, spaces before it skipped.
std::size_t WordAfter(std::wstring_view text, std::size_t at);
// The run of one kind that holds the character at `at` (the one before it at the text's end).
void WordAround(std::wstring_view text, std::size_t at, std::size_t& from, std::size_t& to);

} // namespace quorvane
