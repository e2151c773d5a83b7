#include "core/save/win/ReplaceWriter.h"

#include "core/save/SafeFileWriter.h"
#include "core/save/SaveNames.h"
#include "core/save/SaveSource.h"
#include "core/save/win/FileWrites.h"
#include "core/save/win/Names.h"
#include "core/save/win/SystemText.h"
#include "core/system/NativePath.h"

#include <cryptopp/files.h>

#include <algorithm>
#include <optional>
#include <random>

namespace quorvane::win
{

namespace fs = std::filesystem;

namespace
{

const std::wstring kTag(kNewFileTag.begin(), kNewFileTag.end());
const std::wstring kOldTag(kOldCopyTag.begin(), kOldCopyTag.end());

// The target's name, for a name our saves give their new files: ".<target>.quorvane-<six
// digits>". Nothing for any other name, or for one whose target was cut to the limit and so
// is not known.
std::optional<std::wstring> TargetOfTemporary(const std::wstring& name)
{
    const std::size_t ours = kTag.size() + kNumberDigits;
    if (name.size() <= 1 + ours || name[0] != L'.')
        return std::nullopt;
    const std::size_t tag = name.size() - ours;
    if (name.compare(tag, kTag.size(), kTag) != 0 ||
        name.find_first_not_of(L"0123456789", tag + kTag.size()) != std::wstring::npos)
        return std::nullopt;
    std::wstring target = name.substr(1, tag - 1);
    if (target.size() >= kStemLimit)
        return std::nullopt;
    return target;
}

bool SameName(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

} // namespace

ReplaceWriter::ReplaceWriter(const std::string& path, SaveSource& source)
    : SaveWay(source), m_path(path), m_target(NativePath(path))
{
    // "name:stream" names a stream of the file "name": a new file beside it would be made under
    // that file's name and left there.
    if (m_target.filename().wstring().find(L':') != std::wstring::npos)
        throw WriteError("cannot save to " + path +
                         ": a name with a colon is a stream inside another file, which cannot be "
                         "replaced safely. Choose a name without a colon.");
    m_attributes = GetFileAttributesW(m_target.c_str());
    m_exists = m_attributes != INVALID_FILE_ATTRIBUTES;
    if (m_exists && (m_attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw CryptoPP::FileSink::OpenErr(path);
    OpenTemporary();
    RemoveLeftovers();
}

void ReplaceWriter::RemoveLeftovers() const
{
    // Only what a save that was ended mid-way certainly left: our name; its target still there
    // (with the target gone, it may hold the only new content: a save ended between
    // ReplaceFileW's two renames leaves the old content under a backup name and the new under
    // this one); not this save's target; our temporary mark, where the file system keeps it;
    // and open in no process (an exclusive open fails while a save still writes it). Never the
    // old content a save kept.
    const DWORD own = GetFileAttributesW(m_temp.c_str());
    const bool marksKept = own != INVALID_FILE_ATTRIBUTES && (own & FILE_ATTRIBUTE_TEMPORARY) != 0;
    const fs::path folder = m_target.parent_path();
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder / (L".*" + kTag + L"*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::optional<std::wstring> target = TargetOfTemporary(found.cFileName);
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
                0 ||
            !target || SameName(found.cFileName, m_target.filename().wstring()) ||
            (marksKept && (found.dwFileAttributes & FILE_ATTRIBUTE_TEMPORARY) == 0))
            continue;
        const DWORD targetAttributes = GetFileAttributesW((folder / *target).c_str());
        if (targetAttributes == INVALID_FILE_ATTRIBUTES ||
            (targetAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        // Gone once closed, at the end of this turn.
        const Handle leftover(
            CreateFileW((folder / found.cFileName).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

ReplaceWriter::~ReplaceWriter()
{
    Discard();
}

void ReplaceWriter::OpenTemporary()
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const fs::path temp = FreeNameBeside(m_target, kTag);
        if (temp.empty())
            break;
        // Marked temporary, so that what a killed save leaves is known for ours and safe to
        // remove; the attributes it ends with are set when it is placed.
        m_file.Reset(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY, nullptr));
        if (m_file)
        {
            m_temp = temp;
            return;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    // The folder takes no new file: as a plain write would fail.
    throw CryptoPP::FileSink::OpenErr(m_path);
}

bool ReplaceWriter::Step(std::size_t bytes)
{
    if (m_last)
        return true;
    std::string_view piece;
    m_last = m_source.Next(bytes, piece);
    WriteAll(m_file.Get(), piece, m_path, Unchanged());
    return m_last;
}

void ReplaceWriter::Commit()
{
    StepToEnd();
    if (!FlushFileBuffers(m_file.Get()))
        throw WriteError("cannot write " + m_path + " to disk: " + SystemText(GetLastError()) +
                         "." + Unchanged());
    m_file.Reset();
    if (m_exists)
        Replace();
    else if (!MoveFileExW(m_temp.c_str(), m_target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw WriteError("cannot put the new " + m_path +
                         " in place: " + SystemText(GetLastError()) + ".");
    m_temp.clear();
    // Its own attributes (hidden, not indexed...) for a replaced file, whatever the system
    // kept; for a new one, what a plain create gives, without the temporary mark.
    const DWORD now = GetFileAttributesW(m_target.c_str());
    DWORD wanted = m_exists ? m_attributes : now & ~DWORD{FILE_ATTRIBUTE_TEMPORARY};
    if (wanted == 0)
        wanted = FILE_ATTRIBUTE_NORMAL;
    if (now != INVALID_FILE_ATTRIBUTES && now != wanted)
        SetFileAttributesW(m_target.c_str(), wanted);
}

void ReplaceWriter::Replace()
{
    // With a backup name, every way ReplaceFileW can fail part-way leaves the old file under
    // one of two names we know; without one, some leave it nowhere.
    const fs::path backup = FreeNameBeside(m_target, kOldTag);
    if (backup.empty())
        throw WriteError("cannot put the new " + m_path +
                         " in place: there is no free name beside it for its old content." +
                         Unchanged());
    if (ReplaceFileW(m_target.c_str(), m_temp.c_str(), backup.c_str(),
                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
    {
        DeleteFileW(backup.c_str());
        return;
    }
    const DWORD error = GetLastError();
    const bool targetThere = GetFileAttributesW(m_target.c_str()) != INVALID_FILE_ATTRIBUTES;
    const bool backupThere = GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES;
    // The old file moved to the backup name, and the new one could not take its place: the old
    // one goes back.
    if (!targetThere && backupThere && MoveFileExW(backup.c_str(), m_target.c_str(), 0))
        SetFileAttributesW(m_target.c_str(), m_attributes);
    else if (!targetThere)
    {
        // Both are kept, and the message says where.
        const std::string newBytes = DisplayName(m_temp);
        m_temp.clear();
        throw WriteError("cannot put the new " + m_path + " in place: " + SystemText(error) +
                         ". The new content is in " + newBytes +
                         (backupThere ? ", the old content in " + DisplayName(backup) : "") + ".");
    }
    if (HeldByAnotherProgram(error))
        throw WriteError("File is in use, or you do not have write permission: " + m_path + "." +
                         Unchanged());
    throw WriteError("cannot put the new " + m_path + " in place: " + SystemText(error) + "." +
                     Unchanged());
}

void ReplaceWriter::Discard() noexcept
{
    m_file.Reset();
    if (!m_temp.empty())
        DeleteFileW(m_temp.c_str());
    m_temp.clear();
}

} // namespace quorvane::win
