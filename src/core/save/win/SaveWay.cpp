#include "core/save/SaveWay.h"

#include "core/save/SafeFileWriter.h"
#include "core/save/SaveNames.h"
#include "core/save/win/InPlaceWriter.h"
#include "core/save/win/ReplaceWriter.h"
#include "core/save/win/StreamWriter.h"
#include "core/save/win/SystemText.h"
#include "core/system/NativePath.h"
#include "core/system/win/DeviceName.h"
#include "core/system/win/Handle.h"

#include <windows.h>

namespace quorvane
{

std::unique_ptr<SaveWay> ChooseSaveWay(const std::string& path, SaveSource& source)
{
    // A device answers to its name in any folder, and no file can be put in its place: it is
    // written into. Opened shared every way, so that a file's other users are not disturbed.
    win::Handle existing(CreateFileW(NativePath(path).c_str(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const DWORD openError = GetLastError();
    if (existing && GetFileType(existing.Get()) != FILE_TYPE_DISK)
        return std::make_unique<win::StreamWriter>(path, std::move(existing), source);
    // Nor is a new file ever put in place of a device that does not open (CON in a program
    // without a console, a printer port with nothing behind it).
    if (!existing && win::NamesDevice(NativePath(path).native()))
        throw WriteError("cannot write to the device " + path + ": " + win::SystemText(openError) +
                         ". Nothing was written.");
    existing.Reset();
    // A file with other hard links: a new file in its place would leave them the old bytes. Its
    // links are counted through an open that asks for no access, which no holder refuses.
    BY_HANDLE_FILE_INFORMATION info{};
    win::Handle look(CreateFileW(NativePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const bool linked = look && GetFileInformationByHandle(look.Get(), &info) &&
                        info.nNumberOfLinks > 1 &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    look.Reset();
    if (!linked)
        return std::make_unique<win::ReplaceWriter>(path, source);
    win::Handle file(CreateFileW(NativePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
    {
        const DWORD error = GetLastError();
        if (win::HeldByAnotherProgram(error))
            throw WriteError("File is in use, or you do not have write permission: " + path + "." +
                             kOldFileUnchanged);
        throw WriteError("cannot write " + path + ": " + win::SystemText(error) + "." +
                         kOldFileUnchanged);
    }
    return std::make_unique<win::InPlaceWriter>(path, std::move(file), source);
}

} // namespace quorvane
