#pragma once

#include <string_view>

namespace quorvane
{

// Files a save makes beside its target are named ".<target><tag><six characters>", so that
// the user can tell them, and a later save can find its own leftovers.
// A new file on its way to the target's place.
inline constexpr std::string_view kNewFileTag = ".quorvane-";
// A whole copy of the old content, kept while the file is rewritten in place; it ends in
// kPartialSuffix until it is whole.
inline constexpr std::string_view kOldCopyTag = ".quorvane-old-";
inline constexpr std::string_view kPartialSuffix = "-partial";

// What a message adds when the save failed before it touched the old file.
inline constexpr char kOldFileUnchanged[] = " The old file is unchanged.";

} // namespace quorvane
