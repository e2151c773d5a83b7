#include "core/FileLook.h"
#include "core/NativePath.h"
#include "core/WinFileOps.h"

#include <windows.h>

namespace quorvane
{

namespace
{

// Opened for no access at all and shared every way, as looking must not disturb another
// program; a folder opens too, with the backup flag.
HANDLE OpenToLook(const std::string& path)
{
    return CreateFileW(NativePath(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

DWORD Attributes(const std::string& path)
{
    return path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(NativePath(path).c_str());
}

} // namespace

FileKind LookUp(const std::string& path)
{
    if (!path.empty() && win::NamesDevice(NativePath(path).native()))
        return FileKind::Other;
    const DWORD attributes = Attributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FileKind::Folder;
    // Other devices (\\.\PIPE\...) have no attributes of their own: the open says what it is.
    const HANDLE file = path.empty() ? INVALID_HANDLE_VALUE : OpenToLook(path);
    if (file == INVALID_HANDLE_VALUE)
        return attributes != INVALID_FILE_ATTRIBUTES ? FileKind::File : FileKind::Missing;
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type == FILE_TYPE_DISK ? FileKind::File : FileKind::Other;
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
    const DWORD attributes = Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const HANDLE file = CreateFileW(
        NativePath(path).c_str(), GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

} // namespace quorvane
