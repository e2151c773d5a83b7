#pragma once

#include "core/save/SaveNames.h"
#include "core/save/SaveWay.h"
#include "core/system/win/Handle.h"

#include <filesystem>
#include <string>

#include <windows.h>

namespace quorvane::win
{

// A new file beside the target, flushed, then put in its place by ReplaceFileW (which keeps the
// file's identity and access list) or, for a new file, MoveFileExW. The file's attributes are
// its own afterwards: a new file gets what a plain create gives, an existing one keeps its own.
// Until placed, the new file is marked temporary under a name of ours, so that one a killed
// save left is removed by the next save into its folder, once its target is there again.
class ReplaceWriter final : public SaveWay
{
public:
    ReplaceWriter(const std::string& path, SaveSource& source);
    ~ReplaceWriter() override;

    bool Step(std::size_t bytes) override;
    void Commit() override;
    void Cancel() override { Discard(); }

private:
    // Removes the new files that earlier saves here were ended before placing; called once this
    // save's own is open.
    void RemoveLeftovers() const;
    void OpenTemporary();
    // Puts the new file in the existing one's place; throws with where each content is.
    void Replace();
    // Leaves no file of ours behind.
    void Discard() noexcept;
    std::string Unchanged() const { return m_exists ? kOldFileUnchanged : ""; }

    std::string m_path;
    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    bool m_exists = false;
    DWORD m_attributes = 0;
    Handle m_file;
    bool m_last = false;
};

} // namespace quorvane::win
