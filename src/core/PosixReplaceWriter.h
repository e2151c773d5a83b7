#pragma once

#include "core/PosixFileOps.h"
#include "core/PosixSaveTarget.h"
#include "core/SaveWay.h"

#include <cryptopp/filters.h>

#include <memory>
#include <string_view>

namespace quorvane::posix
{

// A new file in the target's folder that is renamed over the target once every byte is on disk.
// Where the file system allows, the new file has no name until then, so that a crash leaves
// nothing of it behind.
class PosixReplaceWriter final : public SaveWay
{
public:
    // Throws WriteError when no new file can stand in for the old one here (the folder takes
    // none of ours, or its group or attributes cannot be given): it must be written in place.
    PosixReplaceWriter(std::shared_ptr<const PosixSaveTarget> target, std::string_view data);
    ~PosixReplaceWriter() override;

    bool Step(std::size_t bytes) override;
    std::uintmax_t Done() const override { return m_written; }
    std::uintmax_t Total() const override { return m_data.size(); }
    void Commit() override;
    void Cancel() override;

private:
    // Pumps up to `bytes` into the new file; all of them, message end included, for the largest
    // size_t.
    void Pump(std::size_t bytes);
    // Gives the unnamed file a name in the folder, or keeps the one it has.
    std::string Name();
    std::string Unchanged() const;

    std::shared_ptr<const PosixSaveTarget> m_target;
    std::string_view m_data;
    Descriptor m_unnamed;
    std::unique_ptr<NamedFile> m_named;
    std::unique_ptr<DescriptorStream> m_stream;
    std::unique_ptr<CryptoPP::StringSource> m_source;
    std::size_t m_written = 0;
    bool m_placed = false;
};

} // namespace quorvane::posix
