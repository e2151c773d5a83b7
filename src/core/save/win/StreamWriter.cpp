#include "core/save/win/StreamWriter.h"

#include "core/save/SafeFileWriter.h"
#include "core/save/SaveSource.h"
#include "core/save/win/FileOps.h"

namespace quorvane::win
{

StreamWriter::StreamWriter(const std::string& path, HANDLE device, SaveSource& source)
    : m_path(path), m_device(device), m_source(source)
{
}

std::uintmax_t StreamWriter::Done() const
{
    return m_source.Done();
}

std::uintmax_t StreamWriter::Total() const
{
    return m_source.Total();
}

StreamWriter::~StreamWriter()
{
    CloseHandle(m_device);
}

bool StreamWriter::Step(std::size_t bytes)
{
    if (m_last)
        return true;
    std::string_view piece;
    m_last = m_source.Next(bytes, piece);
    WriteAll(m_device, piece, m_path, "");
    return m_last;
}

void StreamWriter::Commit()
{
    while (!Step(SafeFileWriter::kStepBytes))
    {
    }
}

} // namespace quorvane::win
