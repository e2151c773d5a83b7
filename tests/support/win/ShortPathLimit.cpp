/*
 * Makes the program's own file calls fail on paths past MAX_PATH, as on a system without long path
 * support. Constructing a ShortPathLimit installs one ImportPatch for each row of a table, which
 * leads an import to its Limited function. That function asks TooLong first, then either fails the
 * way the real call does or hands the arguments on to the system's function. Destroying the object
 * drops the patches and so restores the imports, and InForce tells whether all of them took hold.
 */
#include "support/ShortPathLimit.h"

#include "support/win/ImportPatch.h"

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <windows.h>

namespace
{

// The system's own functions, reached without the program's import table.
template <typename Function> Function Original(const char* library, const char* name)
{
    // GetProcAddress reads the library's exports, which the patches do not touch; calling through
    // the import would lead a replacement back into itself. GetModuleHandleA loads nothing, so the
    // library must already be in the process.
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(library), name)));
}

// A plain name whose whole path, as the system completes it, passes the old limit.
bool TooLong(const wchar_t* name)
{
    if (name == nullptr || std::wstring_view(name).starts_with(L"\\\\?\\"))
        return false;
    // The size asked for counts the final NUL: 260 and more fail.
    return GetFullPathNameW(name, 0, nullptr, nullptr) > MAX_PATH;
}

// Callers arrive through the import slot, so each replacement must keep the parameters and calling
// convention of the function it replaces.
HANDLE WINAPI LimitedCreateFile(LPCWSTR name, DWORD access, DWORD share,
                                LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                HANDLE from)
{
    // Looked up on the first call and kept for later ones.
    static const auto original = Original<decltype(&CreateFileW)>("kernel32.dll", "CreateFileW");
    if (TooLong(name))
    {
        // Callers learn the reason from GetLastError, so it is set along with the failure value.
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return original(name, access, share, security, disposition, flags, from);
}

DWORD WINAPI LimitedGetFileAttributes(LPCWSTR name)
{
    static const auto original =
        Original<decltype(&GetFileAttributesW)>("kernel32.dll", "GetFileAttributesW");
    if (TooLong(name))
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        // The same value a missing file gives, so an existing file with too long a path looks
        // absent.
        return INVALID_FILE_ATTRIBUTES;
    }
    return original(name);
}

HANDLE WINAPI LimitedFindFirstFile(LPCWSTR name, LPWIN32_FIND_DATAW found)
{
    static const auto original =
        Original<decltype(&FindFirstFileW)>("kernel32.dll", "FindFirstFileW");
    // The search pattern counts too: a folder path of 258 characters passes by itself, but with
    // "\\*" added it has 260 and fails.
    if (TooLong(name))
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return original(name, found);
}

BOOL WINAPI LimitedDeleteFile(LPCWSTR name)
{
    static const auto original = Original<decltype(&DeleteFileW)>("kernel32.dll", "DeleteFileW");
    if (TooLong(name))
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return original(name);
}

BOOL WINAPI LimitedMoveFileEx(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    static const auto original = Original<decltype(&MoveFileExW)>("kernel32.dll", "MoveFileExW");
    // One long end is enough to refuse the move, and the refusal comes before anything is touched.
    if (TooLong(from) || TooLong(to))
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return original(from, to, flags);
}

BOOL WINAPI LimitedReplaceFile(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags,
                               LPVOID exclude, LPVOID reserved)
{
    static const auto original = Original<decltype(&ReplaceFileW)>("kernel32.dll", "ReplaceFileW");
    // The backup name is optional; TooLong lets a null through, so leaving it out does not fail
    // the call.
    if (TooLong(replaced) || TooLong(replacement) || TooLong(backup))
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return original(replaced, replacement, backup, flags, exclude, reserved);
}

// The C library's: it passes the name to the same system calls, from its own imports.
int __cdecl LimitedAccess(const wchar_t* name, int mode)
{
    static const auto original =
        Original<int(__cdecl*)(const wchar_t*, int)>("msvcrt.dll", "_waccess");
    if (TooLong(name))
    {
        // The C library's functions report through errno, not through GetLastError.
        errno = ENOENT;
        return -1;
    }
    return original(name, mode);
}

FILE* __cdecl LimitedOpenStream(const wchar_t* name, const wchar_t* mode)
{
    static const auto original =
        Original<FILE*(__cdecl*)(const wchar_t*, const wchar_t*)>("msvcrt.dll", "_wfopen");
    if (TooLong(name))
    {
        errno = ENOENT;
        return nullptr;
    }
    return original(name, mode);
}

int __cdecl LimitedOpen(const wchar_t* name, int flags, int permissions)
{
    // The real function is variadic and reads the permissions only when _O_CREAT is given. With
    // __cdecl the caller clears the stack, so a fixed third parameter fits calls with two
    // arguments as well.
    static const auto original =
        Original<int(__cdecl*)(const wchar_t*, int, ...)>("msvcrt.dll", "_wopen");
    if (TooLong(name))
    {
        errno = ENOENT;
        return -1;
    }
    return original(name, flags, permissions);
}

int __cdecl LimitedStat(const wchar_t* name, struct _stat64* status)
{
    static const auto original =
        Original<int(__cdecl*)(const wchar_t*, struct _stat64*)>("msvcrt.dll", "_wstat64");
    if (TooLong(name))
    {
        errno = ENOENT;
        return -1;
    }
    return original(name, status);
}

} // namespace

struct ShortPathLimit::Patches
{
    // Held by pointer because an ImportPatch can be neither copied nor moved; destroying the
    // vector's elements restores the imports.
    std::vector<std::unique_ptr<ImportPatch>> all;
};

ShortPathLimit::ShortPathLimit() : m_patches(std::make_unique<Patches>())
{
    const struct
    {
        const char* library;
        const char* function;
        void* replacement;
    } limited[] = {
        {"kernel32.dll", "CreateFileW", reinterpret_cast<void*>(&LimitedCreateFile)},
        {"kernel32.dll", "GetFileAttributesW", reinterpret_cast<void*>(&LimitedGetFileAttributes)},
        {"kernel32.dll", "FindFirstFileW", reinterpret_cast<void*>(&LimitedFindFirstFile)},
        {"kernel32.dll", "DeleteFileW", reinterpret_cast<void*>(&LimitedDeleteFile)},
        {"kernel32.dll", "MoveFileExW", reinterpret_cast<void*>(&LimitedMoveFileEx)},
        {"kernel32.dll", "ReplaceFileW", reinterpret_cast<void*>(&LimitedReplaceFile)},
        {"msvcrt.dll", "_waccess", reinterpret_cast<void*>(&LimitedAccess)},
        {"msvcrt.dll", "_wfopen", reinterpret_cast<void*>(&LimitedOpenStream)},
        {"msvcrt.dll", "_wopen", reinterpret_cast<void*>(&LimitedOpen)},
        {"msvcrt.dll", "_wstat64", reinterpret_cast<void*>(&LimitedStat)},
    };
    // A function the program does not import still gets its patch object here, an inactive one,
    // which makes InForce false.
    for (const auto& [library, function, replacement] : limited)
        m_patches->all.push_back(std::make_unique<ImportPatch>(library, function, replacement));
}

// Defaulted here, where Patches is complete, since deleting it needs its full definition.
ShortPathLimit::~ShortPathLimit() = default;

bool ShortPathLimit::SystemHasOne()
{
    return true;
}

bool ShortPathLimit::InForce() const
{
    // The calls the window's checks and the file work go through must all be limited.
    for (const auto& patch : m_patches->all)
        if (!patch->Active())
            return false;
    return true;
}
