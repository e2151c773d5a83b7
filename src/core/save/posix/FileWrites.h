#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane::posix
{

// All of `size` bytes at `offset`, or false with errno set.
bool WriteAllAt(int fd, const char* bytes, std::size_t size, std::uintmax_t offset);

// Copies up to `size` bytes from one file to another at the same offset; the number copied (0
// at the end of the source), or -1 with errno set.
long long CopyAt(int from, int to, std::size_t size, std::uintmax_t offset);

} // namespace quorvane::posix
