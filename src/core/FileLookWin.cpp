#include "core/FileIdentity.h"
#include "core/FileLook.h"
#include "core/NativePath.h"

#include <windows.h>

namespace quorvane
{

FileKind LookUp(const std::string& path)
{
    if (path.empty())
        return FileKind::Missing;
    const DWORD attributes = GetFileAttributesW(NativePath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FileKind::Folder;
    // Devices are known by their name or by what an open of them says.
    if (const std::optional<FileIdentity> identity = IdentifyFile(path))
        return identity->regular ? FileKind::File : FileKind::Other;
    return attributes != INVALID_FILE_ATTRIBUTES ? FileKind::File : FileKind::Missing;
}

// Like the C library's access(): anything there may be read (an open says more, in its own
// words).
bool MayRead(const std::string& path)
{
    return LookUp(path) != FileKind::Missing;
}

// The access list and the programs holding the file have their say only in an open: one for
// writing, that changes nothing and shares every way, so only a holder that shares nothing
// refuses it.
bool MayWrite(const std::string& path)
{
    if (path.empty())
        return false;
    const std::filesystem::path native = NativePath(path);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const HANDLE file = CreateFileW(
        native.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING,
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

} // namespace quorvane
