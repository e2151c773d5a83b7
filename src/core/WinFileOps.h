#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace quorvane::win
{

// The system's words for an error code.
std::string SystemText(DWORD error);

// A share violation or a lock: another program holds the file.
bool HeldByAnotherProgram(DWORD error);

// Writes every one of `bytes` to `file`; on a failure throws WriteError in the library's words,
// as a file sink would say them, with the path, why, and `tail`.
void WriteAll(HANDLE file, std::string_view bytes, const std::string& path,
              const std::string& tail);

} // namespace quorvane::win
