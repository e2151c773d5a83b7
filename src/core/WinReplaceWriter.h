#pragma once

#include "core/SaveWay.h"

#include <filesystem>
#include <string>

#include <windows.h>

namespace quorvane::win
{

// A new file beside the target, flushed, then put in its place by ReplaceFileW (which keeps the
// file's identity and access list) or, for a new file, MoveFileExW. The file's attributes are
// its own afterwards: a new file gets what a plain create gives, an existing one keeps its own.
class WinReplaceWriter final : public SaveWay
{
public:
    WinReplaceWriter(const std::string& path, SaveSource& source);
    ~WinReplaceWriter() override;

    bool Step(std::size_t bytes) override;
    std::uintmax_t Done() const override;
    std::uintmax_t Total() const override;
    void Commit() override;
    void Cancel() override { Discard(); }

private:
    void OpenTemporary();
    // Leaves no file of ours behind.
    void Discard() noexcept;
    std::string Unchanged() const { return m_exists ? " The old file is unchanged." : ""; }

    std::string m_path;
    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    SaveSource& m_source;
    bool m_exists = false;
    DWORD m_attributes = 0;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    bool m_last = false;
};

} // namespace quorvane::win
