#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorvane
{

// Which file a name leads to and its state: two looks that agree saw the same content, as far
// as the file system can tell.
struct FileIdentity
{
    bool regular = false; // a plain file, not a folder, pipe, device or socket
    std::uintmax_t size = 0;
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    std::int64_t changed = 0; // the last change, in the file system's finest unit

    bool operator==(const FileIdentity&) const = default;
};

// Looks a file up by its name (its file-system bytes); nothing when it cannot be looked at.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

} // namespace quorvane
