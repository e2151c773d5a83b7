/*
 * Saves a result held in memory on Windows by filling a temporary file beside the target and then
 * swapping it in. The constructor opens the temporary and chains a StringSource over the bytes to
 * a FileSink, a stream and a buffer that calls WriteFile. Step() pumps some bytes down that chain;
 * Commit() pumps the rest, flushes, closes the handle and places the file. Until then the
 * destructor deletes the temporary. TakeData() ends the chain, so it comes last.
 */
#include "core/NativePath.h"
#include "core/SafeFileWriterImpl.h"
#include "core/UnbufferedOutput.h"

#include <cryptopp/files.h>
#include <cryptopp/filters.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <ostream>
#include <random>
#include <streambuf>

#include <windows.h>

namespace quorvane
{

namespace
{

namespace fs = std::filesystem;

// The system's words for an error code.
std::string SystemText(DWORD error)
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result;
    if (text)
    {
        const std::u8string utf8 = fs::path(text).u8string();
        result.assign(utf8.begin(), utf8.end());
        LocalFree(text);
    }
    // Callers add their own full stop, so "Access is denied.\r\n" becomes "Access is denied"; a
    // code the system has no text for, say 99999, gives "error 99999".
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                               result.back() == ' ' || result.back() == '.'))
        result.pop_back();
    return result.empty() ? "error " + std::to_string(error) : result;
}

// An unbuffered stream onto a file handle we keep, so that the library's file sink writes our
// file and the bytes reach the disk through the same handle.
class HandleBuffer : public UnbufferedOutput
{
public:
    explicit HandleBuffer(HANDLE file) : m_file(file) {}
    DWORD Error() const { return m_error; }

protected:
    std::size_t WriteSome(const char* bytes, std::size_t size) override
    {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 30));
        // A call that succeeds but takes nothing counts as a failure too: returning 0 makes
        // xsputn() stop short, where it would otherwise loop for ever.
        if (!WriteFile(m_file, bytes, piece, &written, nullptr) || written == 0)
            m_error = GetLastError();
        return written;
    }

private:
    HANDLE m_file;
    DWORD m_error = 0;
};

// A share violation or a lock: another program holds the file.
bool HeldByAnotherProgram(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

// The Windows writer: a temporary file beside the target, flushed, then put in its place by
// ReplaceFileW (which keeps the file's identity, access list and attributes) or, for a new
// file, MoveFileExW.
class WinWriter final : public SafeFileWriter::Impl
{
public:
    WinWriter(const std::string& path, std::string&& data) : m_path(path), m_data(std::move(data))
    {
        try
        {
            m_target = NativePath(path);
            const DWORD attributes = GetFileAttributesW(m_target.c_str());
            m_exists = attributes != INVALID_FILE_ATTRIBUTES;
            if (m_exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                throw CryptoPP::FileSink::OpenErr(path);
            OpenTemporary();
            m_buffer = HandleBuffer(m_file);
            // Giving the stream its buffer also clears the bad state it has had since it was built
            // on a null one.
            m_stream.rdbuf(&m_buffer);
            m_source = std::make_unique<CryptoPP::StringSource>(m_data, false,
                                                                new CryptoPP::FileSink(m_stream));
        }
        catch (...)
        {
            // The destructor does not run when a constructor throws, so the temporary is removed
            // here and the bytes go back to the caller.
            Discard();
            data = std::move(m_data);
            throw;
        }
    }

    ~WinWriter() override
    {
        m_source.reset();
        Discard();
    }

    bool Step(std::size_t bytes) override
    {
        if (!m_source || m_written >= m_data.size())
            return true;
        // At least one byte is asked for, so Step(0) still moves on, and never more than is left:
        // 10 MiB in steps of 4 MiB goes as 4, 4 and 2. The count thus never reaches the maximum
        // that tells Pump() to finish the message, which is left to Commit().
        Pump(std::min<std::size_t>(std::max<std::size_t>(bytes, 1), m_data.size() - m_written));
        return m_written >= m_data.size();
    }
    std::uintmax_t Done() const override { return m_written; }
    std::uintmax_t Total() const override { return m_data.size(); }

    void Commit() override
    {
        Pump(std::numeric_limits<std::size_t>::max());
        m_source.reset();
        if (!FlushFileBuffers(m_file))
            throw WriteError("cannot write " + m_path + " to disk: " + SystemText(GetLastError()) +
                             "." + Unchanged());
        // The temporary was opened with no sharing, so it cannot be renamed while this handle is
        // open. Marking the handle invalid keeps Discard() from closing it again.
        CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
        // ReplaceFileW needs a target that exists, so a new file is moved instead; the move also
        // replaces a file that has appeared under that name since the constructor looked.
        const bool placed =
            m_exists ? ReplaceFileW(m_target.c_str(), m_temp.c_str(), nullptr,
                                    REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                     : MoveFileExW(m_temp.c_str(), m_target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        if (!placed)
        {
            const DWORD error = GetLastError();
            if (m_exists && HeldByAnotherProgram(error))
                throw WriteError("File is in use, or you do not have write permission: " + m_path +
                                 "." + Unchanged());
            throw WriteError("cannot put the new " + m_path + " in place: " + SystemText(error) +
                             "." + Unchanged());
        }
        m_temp.clear();
    }

    std::string TakeData() override
    {
        m_source.reset();
        return std::move(m_data);
    }

private:
    // ".<name>.quorvane-XXXXXX" beside the target, hidden, new.
    void OpenTemporary()
    {
        std::random_device random;
        const fs::path folder = m_target.parent_path();
        // The cut keeps the longest name at 1 + 200 + 10 + 6 = 217 characters, within the 255 that
        // NTFS allows. For report.txt and tag 4821 the name is ".report.txt.quorvane-4821".
        const std::wstring stem = m_target.filename().wstring().substr(0, 200);
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const std::wstring tag = std::to_wstring(random() % 1000000);
            const fs::path temp = folder / (L"." + stem + L".quorvane-" + tag);
            m_file =
                CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, nullptr);
            if (m_file != INVALID_HANDLE_VALUE)
            {
                m_temp = temp;
                return;
            }
            // Only a name already taken is worth another tag; any other error would come back for
            // each of them.
            if (GetLastError() != ERROR_FILE_EXISTS)
                break;
        }
        // The folder takes no new file: as a plain write would fail.
        throw CryptoPP::FileSink::OpenErr(m_path);
    }

    void Pump(std::size_t bytes)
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
            // The code comes from the buffer, which saved it right after WriteFile; the thread's
            // last error may have changed on the way up through the stream and sink.
            const DWORD error = m_buffer.Error();
            throw WriteError(e.GetWhat() + ": " + m_path +
                             (error ? ": " + SystemText(error) : std::string()) + "." +
                             Unchanged());
        }
    }

    // Leaves no file of ours behind.
    void Discard() noexcept
    {
        // Closed first, since a file open without sharing cannot be deleted. Both members are
        // reset, so a second call does nothing.
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
        if (!m_temp.empty())
            DeleteFileW(m_temp.c_str());
        m_temp.clear();
    }

    std::string Unchanged() const { return m_exists ? " The old file is unchanged." : ""; }

    std::string m_path;
    fs::path m_target;
    fs::path m_temp;
    std::string m_data;
    bool m_exists = false;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HandleBuffer m_buffer{INVALID_HANDLE_VALUE};
    std::ostream m_stream{nullptr};
    // Reads m_data in place and owns the sink that writes to m_stream. Declared after both, it is
    // destroyed before them, and it must be reset before m_data is moved away.
    std::unique_ptr<CryptoPP::StringSource> m_source;
    std::size_t m_written = 0;
};

} // namespace

std::unique_ptr<SafeFileWriter::Impl> SafeFileWriter::Impl::Create(const std::string& path,
                                                                   std::string&& data)
{
    return std::make_unique<WinWriter>(path, std::move(data));
}

} // namespace quorvane
