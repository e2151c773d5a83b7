#include "core/save/SaveWay.h"

#include "core/save/SafeFileWriter.h"
#include "core/save/win/FileOps.h"
#include "core/save/win/InPlaceWriter.h"
#include "core/save/win/ReplaceWriter.h"
#include "core/save/win/StreamWriter.h"
#include "core/system/NativePath.h"
#include "core/system/win/DeviceName.h"

#include <windows.h>

namespace quorvane
{

std::unique_ptr<SaveWay> ChooseSaveWay(const std::string& path, SaveSource& source)
{
    // A device answers to its name in any folder, and no file can be put in its place: it is
    // written into. Opened shared every way, so that a file's other users are not disturbed.
    const HANDLE existing = CreateFileW(NativePath(path).c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD openError = GetLastError();
    if (existing != INVALID_HANDLE_VALUE)
    {
        if (GetFileType(existing) != FILE_TYPE_DISK)
            return std::make_unique<win::StreamWriter>(path, existing, source);
        CloseHandle(existing);
    }
    // Nor is a new file ever put in place of a device that does not open (CON in a program
    // without a console, a printer port with nothing behind it).
    else if (win::NamesDevice(NativePath(path).native()))
        throw WriteError("cannot write to the device " + path + ": " + win::SystemText(openError) +
                         ". Nothing was written.");
    // A file with other hard links: a new file in its place would leave them the old bytes. Its
    // links are counted through an open that asks for no access, which no holder refuses.
    BY_HANDLE_FILE_INFORMATION info{};
    const HANDLE look = CreateFileW(NativePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool linked = look != INVALID_HANDLE_VALUE && GetFileInformationByHandle(look, &info) &&
                        info.nNumberOfLinks > 1 &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (look != INVALID_HANDLE_VALUE)
        CloseHandle(look);
    if (!linked)
        return std::make_unique<win::ReplaceWriter>(path, source);
    const HANDLE file = CreateFileW(NativePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        const DWORD error = GetLastError();
        if (win::HeldByAnotherProgram(error))
            throw WriteError("File is in use, or you do not have write permission: " + path +
                             ". The old file is unchanged.");
        throw WriteError("cannot write " + path + ": " + win::SystemText(error) +
                         ". The old file is unchanged.");
    }
    return std::make_unique<win::InPlaceWriter>(path, file, source);
}

} // namespace quorvane
