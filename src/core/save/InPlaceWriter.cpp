#include "core/save/InPlaceWriter.h"

#include "core/save/SafeFileWriter.h"
#include "core/save/SaveNames.h"
#include "core/save/SaveSource.h"

#include <algorithm>
#include <optional>

namespace quorvane
{

InPlaceWriter::InPlaceWriter(std::string name, SaveSource& source, std::uintmax_t oldSize)
    : SaveWay(source), m_name(std::move(name)), m_oldSize(oldSize)
{
}

void InPlaceWriter::RefuseOwnInput(std::uint64_t volume, std::uint64_t file) const
{
    const std::optional<FileIdentity> read = m_source.ReadsFrom();
    if (read && read->volume == volume && read->file == file)
        throw WriteError("cannot save over " + m_name +
                         ": it is the file being converted, and it must be rewritten in place, "
                         "which would write over the bytes still to be read. Save to another "
                         "file. It is unchanged.");
}

void InPlaceWriter::Abandon() noexcept
{
    if (m_ended)
        return;
    try
    {
        Cancel();
    }
    catch (...)
    {
        // The copy stays where it is: the only whole form of the old content now.
    }
}

void InPlaceWriter::StepCopy(std::size_t bytes)
{
    std::uintmax_t copied = 0;
    const std::string why =
        CopyOld(static_cast<std::size_t>(std::min<std::uintmax_t>(bytes, m_oldSize - m_kept)),
                m_kept, copied);
    if (!why.empty())
        throw WriteError("cannot keep a copy of " + m_name + " while it is rewritten: " + why +
                         ". It is unchanged.");
    if (copied == 0 && m_kept < m_oldSize)
        throw WriteError(m_name + " grew shorter while its old content was being kept. It is "
                                  "unchanged.");
    m_kept += copied;
    if (m_kept < m_oldSize)
        return;
    if (SizeNow() != m_oldSize)
        throw WriteError(m_name + " changed while its old content was being kept. It is "
                                  "unchanged.");
    if (const std::string sealed = SealCopy(); !sealed.empty())
        throw WriteError("cannot keep a copy of " + m_name + " while it is rewritten: " + sealed +
                         ". It is unchanged.");
    m_copied = true;
}

std::uintmax_t InPlaceWriter::Done() const
{
    return m_kept + m_source.Done();
}

std::uintmax_t InPlaceWriter::Total() const
{
    return m_oldSize + m_source.Total();
}

void InPlaceWriter::Reserve()
{
    // The room for the new bytes is taken before the first of them goes in, so that a full disk
    // stops the save while the file is still whole. Where the result's size is known only at
    // the end, its bound is taken, and the file is cut to size at the end.
    const std::uintmax_t bound = m_source.SizeBound();
    m_extent = std::max(m_oldSize, bound);
    if (const std::string why = TakeRoom(bound); !why.empty())
        throw WriteError("there is not enough room for " + m_name + ": " + why + "." +
                         kOldFileUnchanged);
    m_touched = true;
}

bool InPlaceWriter::Step(std::size_t bytes)
{
    if (m_ended)
        return true;
    bytes = std::max<std::size_t>(bytes, 1);
    if (!m_copied)
    {
        StepCopy(bytes);
        return false;
    }
    if (!m_touched)
        Reserve();
    WritePiece(bytes);
    return m_last;
}

void InPlaceWriter::WritePiece(std::size_t bytes)
{
    std::string_view piece;
    try
    {
        m_last = m_source.Next(bytes, piece);
    }
    catch (const std::exception& e)
    {
        // The source failed (its file changed, say): the old bytes go back, and its own words
        // stand unless they cannot.
        m_ended = true;
        m_touched = false;
        if (const std::string why = Restore(); !why.empty())
        {
            KeepCopy();
            throw WriteError(std::string(e.what()) + ". " + m_name +
                             " could not be given back its old content: " + why + KeptIn());
        }
        throw;
    }
    if (const std::string why = WriteAt(piece, m_written); !why.empty())
        Fail("cannot write " + m_name, why);
    m_written += piece.size();
}

void InPlaceWriter::Fail(const std::string& what, const std::string& why)
{
    m_ended = true;
    m_touched = false;
    if (Restore().empty())
        throw WriteError(what + ": " + why + "." + kOldFileUnchanged);
    KeepCopy();
    throw WriteError(what + ": " + why + KeptIn());
}

std::string InPlaceWriter::Restore() noexcept
{
    try
    {
        return PutOldBack(m_extent);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
}

void InPlaceWriter::Commit()
{
    StepToEnd();
    if (const std::string why = SetSize(m_written); !why.empty())
        Fail("cannot write " + m_name, why);
    // A write takes set-id bits and capabilities away; they were the user's.
    GiveBackPrivileges();
    if (const std::string why = Flush(); !why.empty())
        Fail("cannot write " + m_name + " to disk", why);
    m_ended = true;
    m_touched = false;
    DropCopy(); // the new content is whole: the old is not needed any more
}

void InPlaceWriter::Cancel()
{
    m_ended = true;
    if (!m_touched)
    {
        DropCopy();
        return;
    }
    m_touched = false;
    if (const std::string why = Restore(); !why.empty())
    {
        KeepCopy();
        throw WriteError("the save was cancelled, but the old content of " + m_name +
                         " could not be put back: " + why + KeptIn());
    }
    DropCopy();
}

} // namespace quorvane
