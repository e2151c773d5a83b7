#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <windows.h>

namespace quorvane::win
{

// Writes every one of `bytes` to `file`; on a failure throws WriteError in the library's words,
// as a file sink would say them, with the path, why, and `tail`.
void WriteAll(HANDLE file, std::string_view bytes, const std::string& path,
              const std::string& tail);

// All of `size` bytes at `offset`; false with the last error set.
bool WriteAllAt(HANDLE file, const char* bytes, std::size_t size, std::uintmax_t offset);

// Copies up to `size` bytes from one file to another at the same offset: the number copied
// (fewer at the end of the source), or nothing with the last error set.
std::optional<std::uintmax_t> CopyAt(HANDLE from, HANDLE to, std::uintmax_t size,
                                     std::uintmax_t offset);

} // namespace quorvane::win
