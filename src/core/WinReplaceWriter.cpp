/*
 * Saves by pulling pieces from a SaveSource into a temporary file beside the target, which takes
 * the target's place only in Commit(). The constructor notes whether the target exists and its
 * attributes, which later decide how the file is placed and what it ends up with. Step() may be
 * called any number of times first, since Commit() runs whatever steps are left. A writer
 * destroyed before the file is placed deletes its temporary.
 */
#include "core/WinReplaceWriter.h"

#include "core/NativePath.h"
#include "core/SafeFileWriter.h"
#include "core/SaveSource.h"
#include "core/WinFileOps.h"

#include <cryptopp/files.h>

#include <algorithm>
#include <random>

namespace quorvane::win
{

namespace fs = std::filesystem;

WinReplaceWriter::WinReplaceWriter(const std::string& path, SaveSource& source)
    : m_path(path), m_target(NativePath(path)), m_source(source)
{
    m_attributes = GetFileAttributesW(m_target.c_str());
    m_exists = m_attributes != INVALID_FILE_ATTRIBUTES;
    if (m_exists && (m_attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw CryptoPP::FileSink::OpenErr(path);
    // Comes last because the destructor does not run if the constructor throws: nothing after it
    // can fail and leave the temporary behind.
    OpenTemporary();
}

WinReplaceWriter::~WinReplaceWriter()
{
    Discard();
}

void WinReplaceWriter::OpenTemporary()
{
    std::random_device random;
    // The target's own folder keeps both files on one volume, which ReplaceFileW requires and
    // MoveFileExW needs here, as it is not allowed to copy.
    const fs::path folder = m_target.parent_path();
    const std::wstring stem = m_target.filename().wstring().substr(0, 200);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::wstring tag = std::to_wstring(random() % 1000000);
        const fs::path temp = folder / (L"." + stem + L".quorvane-" + tag);
        // A plain file, as any new file: the attributes it ends with are set when it is placed.
        m_file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_file != INVALID_HANDLE_VALUE)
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

std::uintmax_t WinReplaceWriter::Done() const
{
    return m_source.Done();
}

std::uintmax_t WinReplaceWriter::Total() const
{
    return m_source.Total();
}

bool WinReplaceWriter::Step(std::size_t bytes)
{
    if (m_last)
        return true;
    std::string_view piece;
    m_last = m_source.Next(bytes, piece);
    // The last piece may hold bytes too, so it is written before the end is reported.
    WriteAll(m_file, piece, m_path, Unchanged());
    return m_last;
}

void WinReplaceWriter::Commit()
{
    while (!Step(SafeFileWriter::kStepBytes))
    {
    }
    if (!FlushFileBuffers(m_file))
        throw WriteError("cannot write " + m_path + " to disk: " + SystemText(GetLastError()) +
                         "." + Unchanged());
    CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    const bool placed = m_exists
                            ? ReplaceFileW(m_target.c_str(), m_temp.c_str(), nullptr,
                                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                            : MoveFileExW(m_temp.c_str(), m_target.c_str(),
                                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!placed)
    {
        // Read before any message is built, since other calls could overwrite it.
        const DWORD error = GetLastError();
        if (m_exists && HeldByAnotherProgram(error))
            throw WriteError("File is in use, or you do not have write permission: " + m_path +
                             "." + Unchanged());
        throw WriteError("cannot put the new " + m_path + " in place: " + SystemText(error) + "." +
                         Unchanged());
    }
    // The temporary's name is gone now, so Discard() must have nothing left to delete.
    m_temp.clear();
    // The replaced file's own attributes (hidden, not indexed...), whatever the system kept.
    if (m_exists && GetFileAttributesW(m_target.c_str()) != m_attributes)
        SetFileAttributesW(m_target.c_str(), m_attributes);
}

void WinReplaceWriter::Discard() noexcept
{
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    if (!m_temp.empty())
        DeleteFileW(m_temp.c_str());
    m_temp.clear();
}

} // namespace quorvane::win
