#include "core/WinStreamWriter.h"

#include "core/SafeFileWriter.h"
#include "core/SaveSource.h"
#include "core/WinFileOps.h"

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
    WriteAll(m_device, piece, m_path, "");
    return m_last;
}

void WinStreamWriter::Commit()
{
    while (!Step(SafeFileWriter::kStepBytes))
    {
    }
}

} // namespace quorvane::win
