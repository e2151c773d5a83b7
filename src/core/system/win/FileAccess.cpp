#include "core/system/FileAccess.h"

#include "core/system/FileIdentity.h"
#include "core/system/NativePath.h"
#include "core/system/win/Handle.h"

#include <windows.h>

namespace quorvane
{

FileKind KindOf(const std::string& path)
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
    return KindOf(path) != FileKind::Missing;
}

// The access list and the programs holding the file have their say only in an open, so the
// open is the save's own: a file with other links is rewritten in place (read and write), any
// other one is replaced, its name taken away (delete). Each is shared every way, so only a
// holder that does not share what the save needs refuses it.
bool MayWrite(const std::string& path)
{
    if (path.empty())
        return false;
    const std::filesystem::path native = NativePath(path);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const auto opens = [&](DWORD access, DWORD flags, DWORD* links = nullptr)
    {
        const win::Handle file(
            CreateFileW(native.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr));
        if (!file)
            return false; // the caller reads why from GetLastError()
        BY_HANDLE_FILE_INFORMATION info{};
        if (links)
            *links = GetFileInformationByHandle(file.Get(), &info) ? info.nNumberOfLinks : 1;
        return true;
    };
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return opens(GENERIC_WRITE, FILE_FLAG_BACKUP_SEMANTICS);
    // Whether its rules let us write it at all; a holder's answer comes below.
    if (!opens(GENERIC_WRITE, 0) && GetLastError() != ERROR_SHARING_VIOLATION)
        return false;
    DWORD links = 1;
    if (!opens(FILE_READ_ATTRIBUTES, 0, &links))
        return false;
    return opens(links > 1 ? GENERIC_READ | GENERIC_WRITE : DELETE, 0);
}

} // namespace quorvane
