#pragma once

#include "core/save/InPlaceWriter.h"
#include "core/system/win/Handle.h"

#include <filesystem>
#include <string>

#include <windows.h>

namespace quorvane::win
{

// A file with other hard links rewritten in place on Windows, which a new file put in its place
// would leave with the old bytes. The copy of its old content is kept beside it.
class InPlaceWriter final : public quorvane::InPlaceWriter
{
public:
    // Takes the open handle (read and write). Throws WriteError, the file untouched, where no
    // copy can be kept.
    InPlaceWriter(const std::string& path, Handle file, SaveSource& source);
    ~InPlaceWriter() override;

private:
    std::string CopyOld(std::size_t bytes, std::uintmax_t from, std::uintmax_t& copied) override;
    std::uintmax_t SizeNow() const override;
    std::string SealCopy() override;
    std::string TakeRoom(std::uintmax_t bound) override;
    std::string WriteAt(std::string_view bytes, std::uintmax_t offset) override;
    std::string PutOldBack(std::uintmax_t extent) override;
    std::string SetSize(std::uintmax_t size) override;
    std::string Flush() override;
    void KeepCopy() override { m_keepCopy = true; }
    void DropCopy() override;
    std::string CopyName() const override;

    Handle m_file;
    std::uintmax_t m_oldSize;
    std::filesystem::path m_copyPath;
    Handle m_copy;
    bool m_keepCopy = false;
};

} // namespace quorvane::win
