#pragma once

#include "core/save/SaveWay.h"
#include "core/save/posix/Descriptor.h"
#include "core/save/posix/NamedFile.h"
#include "core/save/posix/SaveTarget.h"
#include "core/save/posix/Writeback.h"

#include <memory>

namespace quorvane::posix
{

// A new file in the target's folder that is renamed over the target once every byte is on disk.
// Where the file system allows, the new file has no name until then, so that a crash leaves
// nothing of it behind.
class ReplaceWriter final : public SaveWay
{
public:
    // Throws WriteError when no new file can stand in for the old one here (the folder takes
    // none of ours, or its group or attributes cannot be given): it must be written in place.
    ReplaceWriter(std::shared_ptr<const SaveTarget> target, SaveSource& source);
    ~ReplaceWriter() override;

    bool Step(std::size_t bytes) override;
    void Commit() override;
    void Cancel() override;

private:
    int File() const { return m_unnamed ? m_unnamed.Get() : m_named->Get(); }
    // Gives the unnamed file a name in the folder, or keeps the one it has.
    std::string Name();
    std::string Unchanged() const;
    // A named new file gets the mode a plain create gives; false with errno set.
    bool GivePlainMode();
    // Names a new file where nothing is yet; false when something is there now.
    bool PlaceNew();

    std::shared_ptr<const SaveTarget> m_target;
    Descriptor m_unnamed;
    std::unique_ptr<NamedFile> m_named;
    bool m_keepsEntries = false;
    bool m_last = false;
    std::uintmax_t m_written = 0;
    Writeback m_writeback{-1};
    bool m_placed = false;
};

} // namespace quorvane::posix
