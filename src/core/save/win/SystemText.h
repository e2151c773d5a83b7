#pragma once

#include <string>

#include <windows.h>

namespace quorvane::win
{

// The system's words for an error code.
std::string SystemText(DWORD error);

// A share violation or a lock: another program holds the file.
bool HeldByAnotherProgram(DWORD error);

} // namespace quorvane::win
