/*
 * Feeds a save's content from its source straight into an open device, one piece per step, so
 * nothing needs placing afterwards.
 */
#include "core/save/win/StreamWriter.h"

#include "core/save/SafeFileWriter.h"
#include "core/save/SaveSource.h"
#include "core/save/win/FileWrites.h"

namespace quorvane::win
{

StreamWriter::StreamWriter(const std::string& path, Handle device, SaveSource& source)
    : SaveWay(source), m_path(path), m_device(std::move(device))
{
}

bool StreamWriter::Step(std::size_t bytes)
{
    // Once the source has given its last piece, further steps write nothing.
    if (m_last)
        return true;
    std::string_view piece;
    m_last = m_source.Next(bytes, piece);
    WriteAll(m_device.Get(), piece, m_path, "");
    return m_last;
}

void StreamWriter::Commit()
{
    StepToEnd();
}

} // namespace quorvane::win
