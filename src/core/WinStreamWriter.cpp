#include "core/WinStreamWriter.h"

#include "core/SafeFileWriter.h"
#include "core/WinFileOps.h"

#include <cryptopp/files.h>

#include <algorithm>
#include <limits>

namespace quorvane::win
{

WinStreamWriter::WinStreamWriter(const std::string& path, HANDLE device, std::string_view data)
    : m_path(path), m_device(device), m_data(data)
{
}

WinStreamWriter::~WinStreamWriter()
{
    CloseHandle(m_device);
}

bool WinStreamWriter::Step(std::size_t bytes)
{
    if (m_written >= m_data.size())
        return true;
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(
        {std::max<std::size_t>(bytes, 1), m_data.size() - m_written, std::size_t{1} << 30}));
    DWORD written = 0;
    if (!WriteFile(m_device, m_data.data() + m_written, piece, &written, nullptr) || written == 0)
    {
        const DWORD error = GetLastError();
        // The library's words, as a file sink would say them, and why.
        throw WriteError(CryptoPP::FileSink::WriteErr().GetWhat() + ": " + m_path + ": " +
                         SystemText(error) + ".");
    }
    m_written += written;
    return m_written >= m_data.size();
}

void WinStreamWriter::Commit()
{
    while (!Step(std::numeric_limits<std::size_t>::max()))
    {
    }
}

} // namespace quorvane::win
