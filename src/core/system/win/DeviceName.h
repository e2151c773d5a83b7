#pragma once

#include <string>

namespace quorvane::win
{

// Whether the last part of a path names one of the devices every folder has (NUL, CON, COM1...),
// with or without an extension.
bool NamesDevice(const std::wstring& path);

} // namespace quorvane::win
