#include "core/WinReplaceWriter.h"

#include "core/NativePath.h"
#include "core/SafeFileWriter.h"
#include "core/WinFileOps.h"

#include <cryptopp/files.h>

#include <algorithm>
#include <limits>
#include <random>

namespace quorvane::win
{

namespace fs = std::filesystem;

std::size_t WinReplaceWriter::HandleBuffer::WriteSome(const char* bytes, std::size_t size)
{
    DWORD written = 0;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30));
    if (!WriteFile(m_file, bytes, piece, &written, nullptr) || written == 0)
        m_error = GetLastError();
    return written;
}

WinReplaceWriter::WinReplaceWriter(const std::string& path, std::string_view data)
    : m_path(path), m_target(NativePath(path)), m_data(data)
{
    m_attributes = GetFileAttributesW(m_target.c_str());
    m_exists = m_attributes != INVALID_FILE_ATTRIBUTES;
    if (m_exists && (m_attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw CryptoPP::FileSink::OpenErr(path);
    OpenTemporary();
    m_buffer = HandleBuffer(m_file);
    m_stream.rdbuf(&m_buffer);
    m_source = std::make_unique<CryptoPP::StringSource>(
        reinterpret_cast<const CryptoPP::byte*>(m_data.data()), m_data.size(), false,
        new CryptoPP::FileSink(m_stream));
}

WinReplaceWriter::~WinReplaceWriter()
{
    m_source.reset();
    Discard();
}

void WinReplaceWriter::OpenTemporary()
{
    std::random_device random;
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

void WinReplaceWriter::Pump(std::size_t bytes)
{
    try
    {
        if (bytes == std::numeric_limits<std::size_t>::max())
            m_source->PumpAll(); // and ends the message, which flushes the stream
        else
            m_written += m_source->Pump(bytes);
    }
    catch (const CryptoPP::Exception& e)
    {
        const DWORD error = m_buffer.Error();
        throw WriteError(e.GetWhat() + ": " + m_path +
                         (error ? ": " + SystemText(error) : std::string()) + "." + Unchanged());
    }
}

bool WinReplaceWriter::Step(std::size_t bytes)
{
    if (!m_source || m_written >= m_data.size())
        return true;
    Pump(std::min<std::size_t>(std::max<std::size_t>(bytes, 1), m_data.size() - m_written));
    return m_written >= m_data.size();
}

void WinReplaceWriter::Commit()
{
    Pump(std::numeric_limits<std::size_t>::max());
    m_source.reset();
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
        const DWORD error = GetLastError();
        if (m_exists && HeldByAnotherProgram(error))
            throw WriteError("File is in use, or you do not have write permission: " + m_path +
                             "." + Unchanged());
        throw WriteError("cannot put the new " + m_path + " in place: " + SystemText(error) + "." +
                         Unchanged());
    }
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
