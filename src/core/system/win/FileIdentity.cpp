#include "core/system/FileIdentity.h"

#include "core/system/NativePath.h"
#include "core/system/win/DeviceName.h"
#include "core/system/win/Handle.h"

#include <windows.h>

namespace quorvane
{

std::optional<FileIdentity> IdentifyFile(const std::string& path)
{
    // A device is known by its name: a program without a console cannot open CON at all.
    if (win::NamesDevice(NativePath(path).native()))
        return FileIdentity{};
    // Opened for no access at all, shared every way: looking never disturbs another program.
    const win::Handle file(CreateFileW(
        NativePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD type = GetFileType(file.Get());
    const bool known = GetFileInformationByHandle(file.Get(), &info) != 0;
    FileIdentity identity;
    // A device (NUL, CON...) has no file information, but it is known for what it is.
    if (type != FILE_TYPE_DISK)
        return identity;
    if (!known)
        return std::nullopt;
    identity.regular =
        type == FILE_TYPE_DISK && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    identity.size = (static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    identity.volume = info.dwVolumeSerialNumber;
    identity.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.changed = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
        info.ftLastWriteTime.dwLowDateTime);
    return identity;
}

} // namespace quorvane
