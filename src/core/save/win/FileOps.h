#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <windows.h>

namespace quorvane::win
{

// The system's words for an error code.
std::string SystemText(DWORD error);

// A path as the user would write it: UTF-8, without the long form's prefix.
std::string DisplayName(const std::filesystem::path& path);

// A name beside `target` that nothing has yet: ".<name><tag><number>", with `suffix`; empty
// when none is found. The name is cut to kStemLimit characters, the number has kNumberDigits.
std::filesystem::path FreeNameBeside(const std::filesystem::path& target, const std::wstring& tag,
                                     const std::wstring& suffix = {});
constexpr std::size_t kStemLimit = 200;
constexpr std::size_t kNumberDigits = 6;

// A share violation or a lock: another program holds the file.
bool HeldByAnotherProgram(DWORD error);

// Writes every one of `bytes` to `file`; on a failure throws WriteError in the library's words,
// as a file sink would say them, with the path, why, and `tail`.
void WriteAll(HANDLE file, std::string_view bytes, const std::string& path,
              const std::string& tail);

} // namespace quorvane::win
