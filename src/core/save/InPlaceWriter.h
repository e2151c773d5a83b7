#pragma once

#include "core/save/SaveWay.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane
{

// The target's own bytes rewritten, for a file whose identity matters. Never without a way
// back: a whole copy of the old content is kept first and made durable; then the room for the
// new bytes is taken; then they go in. A failure or Cancel puts the old bytes back from the
// copy, and where even that fails, the copy stays and the message names it.
//
// The steps and what they tell the user are the same on every system; how files are copied,
// written and flushed is each system's own, below. Those functions answer "" when done, or the
// system's words for why not.
class InPlaceWriter : public SaveWay
{
public:
    bool Step(std::size_t bytes) final;
    std::uintmax_t Done() const final;
    std::uintmax_t Total() const final;
    void Commit() final;
    void Cancel() final;

protected:
    // `name`: the file as messages show it; `oldSize`: its size as it was opened.
    InPlaceWriter(std::string name, SaveSource& source, std::uintmax_t oldSize);
    // As Cancel(), but silent: the copy stays where it could not be put back. Each system's
    // destructor calls it first, while its functions are still there.
    void Abandon() noexcept;
    // Refuses, the file untouched, when the source reads the file itself (volume and file
    // number): written in place, its bytes would be gone before they are read.
    void RefuseOwnInput(std::uint64_t volume, std::uint64_t file) const;
    const std::string& Name() const { return m_name; }

    // Copies up to `bytes` more of the old content from `from` on, counting them in `copied`
    // (0 at its end).
    virtual std::string CopyOld(std::size_t bytes, std::uintmax_t from, std::uintmax_t& copied) = 0;
    // The file's size now: a file another program changes as it is kept has no whole old
    // content to keep.
    virtual std::uintmax_t SizeNow() const = 0;
    // Makes the whole copy durable under its final name.
    virtual std::string SealCopy() = 0;
    // Takes the room for `bound` bytes; where the disk has none, gives back what it took.
    virtual std::string TakeRoom(std::uintmax_t bound) = 0;
    virtual std::string WriteAt(std::string_view bytes, std::uintmax_t offset) = 0;
    // The old bytes back, and the file cut to its old size unless it grew past `extent`, the
    // end of all this save wrote (another program's appends stay).
    virtual std::string PutOldBack(std::uintmax_t extent) = 0;
    virtual std::string SetSize(std::uintmax_t size) = 0;
    // What a write takes away that the user had set (set-id bits, capabilities).
    virtual void GiveBackPrivileges() {}
    virtual std::string Flush() = 0;
    // The copy stays when the writer goes, or goes now.
    virtual void KeepCopy() = 0;
    virtual void DropCopy() = 0;
    virtual std::string CopyName() const = 0;

private:
    void StepCopy(std::size_t bytes);
    void Reserve();
    void WritePiece(std::size_t bytes);
    // Puts the old bytes back and throws `what` with the outcome.
    [[noreturn]] void Fail(const std::string& what, const std::string& why);
    std::string Restore() noexcept;
    std::string KeptIn() const { return ". Its old content is kept in " + CopyName() + "."; }

    // The states in order, and what each leaves on disk when the program is killed in it:
    // - copying (not m_copied): the old content goes into ".<name>.quorvane-old-XXXXXX-partial",
    //   beside the file or in the state folder; the file is untouched, the copy safe to delete.
    // - copied (m_copied, not m_touched): the copy is whole, on disk, under its final name; the
    //   file is still untouched.
    // - rewriting (m_touched): the room is taken and the new bytes go in; the file may be a
    //   mixture, and the copy holds its whole old content.
    // - ended (m_ended): the new content whole, or the old put back, and the copy removed; or,
    //   where the old could not be put back, the copy kept and named in the message.
    std::string m_name;
    std::uintmax_t m_oldSize;
    std::uintmax_t m_kept = 0;
    bool m_copied = false;
    // From the first change to the file until it is whole again, new or old.
    bool m_touched = false;
    std::uintmax_t m_extent = 0;
    std::uintmax_t m_written = 0;
    bool m_last = false;
    bool m_ended = false;
};

} // namespace quorvane
