#pragma once

#include "core/SaveWay.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include <windows.h>

namespace quorvane::win
{

// The target's own bytes rewritten, for a file with other hard links, which a new file put in
// its place would leave with the old bytes. Never without a way back: a whole copy of the old
// content is kept beside it first and flushed; then the room for the new bytes is taken; then
// they go in. A failure or Cancel puts the old bytes back from the copy, and where even that
// fails, the copy stays and the message names it.
class WinInPlaceWriter final : public SaveWay
{
public:
    // Takes the open handle (read and write). Throws WriteError, the file untouched, where no
    // copy can be kept.
    WinInPlaceWriter(const std::string& path, HANDLE file, SaveSource& source);
    ~WinInPlaceWriter() override;

    bool Step(std::size_t bytes) override;
    std::uintmax_t Done() const override;
    std::uintmax_t Total() const override;
    void Commit() override;
    void Cancel() override;

private:
    void StepCopy(std::size_t bytes);
    void FinishCopy();
    void Reserve();
    void WritePiece(std::size_t bytes);
    // Puts the old bytes back and throws `what` with the outcome.
    [[noreturn]] void Fail(const std::string& what, DWORD error);
    // 0, or why the old bytes could not be put back.
    DWORD Restore() noexcept;
    std::string KeptIn() const;
    void DropCopy() noexcept;

    std::string m_path;
    HANDLE m_file;
    SaveSource& m_source;
    std::filesystem::path m_copyPath;
    HANDLE m_copy = INVALID_HANDLE_VALUE;
    bool m_keepCopy = false;
    std::uintmax_t m_oldSize = 0;
    std::uintmax_t m_kept = 0;
    bool m_copied = false;
    // From the first change to the file until it is whole again, new or old.
    bool m_touched = false;
    std::uintmax_t m_written = 0;
    bool m_last = false;
    bool m_ended = false;
};

} // namespace quorvane::win
