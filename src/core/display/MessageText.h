#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane
{

// A message as a message box shows it: each run without a space or line break longer than
// `width` characters (a long path) is broken into lines after a folder separator, or at `width`
// where it has none, so that the box can wrap it and the file's own name stays in view.
std::wstring BreakLongWords(std::wstring_view text, std::size_t width);

} // namespace quorvane
