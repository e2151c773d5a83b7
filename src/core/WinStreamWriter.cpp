/*
 * Pulls pieces from a save source and writes them in order to an already open device handle, which
 * the destructor closes. Step handles one piece and returns whether it was the last; Commit
 * repeats it to the end, and progress is whatever the source reports.
 */
#include "core/WinStreamWriter.h"

#include "core/SafeFileWriter.h"
#include "core/SaveSource.h"
#include "core/WinFileOps.h"

#include <cryptopp/files.h>

#include <algorithm>

namespace quorvane::win
{

WinStreamWriter::WinStreamWriter(const std::string& path, HANDLE device, SaveSource& source)
    : m_path(path), m_device(device), m_source(source)
{
}

std::uintmax_t WinStreamWriter::Done() const
{
    return m_source.Done();
}

std::uintmax_t WinStreamWriter::Total() const
{
    return m_source.Total();
}

WinStreamWriter::~WinStreamWriter()
{
    CloseHandle(m_device);
}

bool WinStreamWriter::Step(std::size_t bytes)
{
    if (m_last)
        return true;
    std::string_view piece;
    m_last = m_source.Next(bytes, piece);
    while (!piece.empty())
    {
        DWORD written = 0;
        // WriteFile counts in a DWORD, so one call gets at most 1 GiB and the loop sends what is
        // left.
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(piece.size(), 1 << 30));
        // Zero bytes written counts as failure, since the loop would otherwise never end.
        if (!WriteFile(m_device, piece.data(), size, &written, nullptr) || written == 0)
        {
            // The library's words, as a file sink would say them, and why.
            throw WriteError(CryptoPP::FileSink::WriteErr().GetWhat() + ": " + m_path + ": " +
                             SystemText(GetLastError()) + ".");
        }
        piece.remove_prefix(written);
    }
    return m_last;
}

void WinStreamWriter::Commit()
{
    while (!Step(SafeFileWriter::kStepBytes))
    {
    }
}

} // namespace quorvane::win
