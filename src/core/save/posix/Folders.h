#pragma once

#include <filesystem>

namespace quorvane::posix
{

// A folder whose entries can be added but never removed or renamed (append-only or immutable):
// nothing of ours may be left there, as nothing could take it away again.
bool KeepsEveryEntry(const std::filesystem::path& folder);

// Makes a rename in `folder` durable where the file system allows; never fails the save.
void SyncFolder(const std::filesystem::path& folder);

// The folder of the user's own where old content is kept when the file's folder takes none:
// it survives a reboot, unlike a temporary folder. Made (0700) if missing; empty, with errno
// set, when there is none we own.
std::filesystem::path StateFolder();

} // namespace quorvane::posix
