#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace quorvane::win
{

// A path as the user would write it: UTF-8, without the long form's prefix.
std::string DisplayName(const std::filesystem::path& path);

// A name beside `target` that nothing has yet: ".<name><tag><number>", with `suffix`; empty
// when none is found. The name is cut to kStemLimit characters, the number has kNumberDigits.
std::filesystem::path FreeNameBeside(const std::filesystem::path& target, const std::wstring& tag,
                                     const std::wstring& suffix = {});
constexpr std::size_t kStemLimit = 200;
constexpr std::size_t kNumberDigits = 6;

} // namespace quorvane::win
