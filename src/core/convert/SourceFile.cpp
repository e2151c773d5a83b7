#include "core/convert/SourceFile.h"

#include "core/system/NativePath.h"

#include <cryptopp/files.h>

namespace quorvane
{

FileIdentity SourceFile::Open(const std::string& path, std::ifstream& file)
{
    // A name that cannot be looked at gets the library's own words when it cannot be opened.
    FileIdentity before;
    if (const std::optional<FileIdentity> identity = IdentifyFile(path))
    {
        before = *identity;
        if (!before.regular)
            throw ReadError(
                "Not a regular file (a pipe, device or socket may never end), so it cannot be "
                "converted");
    }
    // Opened by the system's own name for it, so that any name opens.
    file.open(NativePath(path), std::ios::in | std::ios::binary);
    if (!file.is_open())
        throw CryptoPP::FileStore::OpenErr(path);
    return before;
}

void SourceFile::CheckUnchanged(const std::string& path, const FileIdentity& before)
{
    if (IdentifyFile(path) != before)
        throw ReadError("The file changed while it was being read, so no result was kept");
}

} // namespace quorvane
