#pragma once

#include "core/PosixFileOps.h"
#include "core/PosixSaveTarget.h"
#include "core/SaveWay.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quorvane::posix
{

// The target's own bytes rewritten, for a file whose identity matters (other links, another
// owner, a mount of its own). Never without a way back: a whole copy of the old content is kept
// first, beside the file or in the user's state folder, and made durable; then the room for the
// new bytes is taken; then they go in. A failure or Cancel puts the old bytes back from the
// copy, and where even that fails, the copy stays and the message names it.
class PosixInPlaceWriter final : public SaveWay
{
public:
    // Throws WriteError, the file untouched, where no copy can be kept.
    PosixInPlaceWriter(std::shared_ptr<const PosixSaveTarget> target, SaveSource& source);
    ~PosixInPlaceWriter() override;

    bool Step(std::size_t bytes) override;
    std::uintmax_t Done() const override;
    std::uintmax_t Total() const override;
    void Commit() override;
    void Cancel() override;

private:
    // Starts the copy afresh in the state folder; false when there is none left to try.
    bool MoveCopy();
    bool StepCopy(std::size_t bytes);
    // The copy (and its note) stay when the writer goes, or go now.
    void KeepCopy();
    void DropCopy();
    void FinishCopy();
    void Reserve();
    void WritePiece(std::size_t bytes);
    // Puts the old bytes back and throws `what` with the outcome.
    [[noreturn]] void Fail(const std::string& what, int error);
    // 0, or why the old bytes could not be put back.
    int Restore() noexcept;
    const std::string& Name() const { return m_target->Path().native(); }

    std::shared_ptr<const PosixSaveTarget> m_target;
    SaveSource& m_source;
    std::unique_ptr<NamedFile> m_copy;
    std::unique_ptr<NamedFile> m_note;
    bool m_inStateFolder = false;
    std::uintmax_t m_oldSize = 0;
    std::uintmax_t m_kept = 0;
    bool m_copied = false;
    // From the first change to the file until it is whole again, new or old.
    bool m_touched = false;
    std::uintmax_t m_extent = 0;
    std::uintmax_t m_written = 0;
    bool m_last = false;
    bool m_ended = false;
};

} // namespace quorvane::posix
