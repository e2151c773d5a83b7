#pragma once

#include "core/save/InPlaceWriter.h"
#include "core/save/posix/NamedFile.h"
#include "core/save/posix/SaveTarget.h"
#include "core/save/posix/Writeback.h"

#include <memory>
#include <string>

namespace quorvane::posix
{

// A file rewritten in place on Linux: the copy of its old content is kept beside it, or in the
// user's state folder where its folder takes no file (or keeps every file for good), with a
// note there that names the file it came from.
class InPlaceWriter final : public quorvane::InPlaceWriter
{
public:
    // Throws WriteError, the file untouched, where no copy can be kept.
    InPlaceWriter(std::shared_ptr<const SaveTarget> target, SaveSource& source);
    ~InPlaceWriter() override;

private:
    // Starts the copy afresh in the state folder; false when there is none left to try.
    bool MoveCopy();

    std::string CopyOld(std::size_t bytes, std::uintmax_t from, std::uintmax_t& copied) override;
    std::uintmax_t SizeNow() const override;
    std::string SealCopy() override;
    std::string TakeRoom(std::uintmax_t bound) override;
    std::string WriteAt(std::string_view bytes, std::uintmax_t offset) override;
    std::string PutOldBack(std::uintmax_t extent) override;
    std::string SetSize(std::uintmax_t size) override;
    void GiveBackPrivileges() override;
    std::string Flush() override;
    void KeepCopy() override;
    void DropCopy() override;
    std::string CopyName() const override { return m_copy->Path(); }

    std::shared_ptr<const SaveTarget> m_target;
    std::unique_ptr<NamedFile> m_copy;
    std::unique_ptr<NamedFile> m_note;
    bool m_inStateFolder = false;
    // The file's new bytes and its old ones' copy, each on its way to the disk.
    Writeback m_writeback;
    Writeback m_copyWriteback{-1};
};

} // namespace quorvane::posix
