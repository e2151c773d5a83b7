/*
 * Forwards each call to the one save way picked at construction, which does the actual writing. A
 * writer given a string first wraps it in a source of its own, and Write does the whole job in a
 * single call.
 */
#include "core/save/SafeFileWriter.h"

#include "core/save/BytesSource.h"
#include "core/save/SaveWay.h"

#include <cryptopp/files.h>

namespace quorvane
{

WriteError WriteError::NotWritten(const std::string& path, const std::string& why,
                                  const std::string& tail)
{
    // The tail follows the full stop directly, so it has to bring its own leading space.
    return WriteError(CryptoPP::FileSink::WriteErr().GetWhat() + ": " + path + ": " + why + "." +
                      tail);
}

// m_data is declared before m_bytes, so the source is built on the string already held here.
SafeFileWriter::SafeFileWriter(const std::string& path, std::string&& data)
    : m_data(std::move(data)), m_bytes(std::make_unique<BytesSource>(m_data))
{
    try
    {
        m_way = ChooseSaveWay(path, *m_bytes);
    }
    catch (...)
    {
        // The source reads m_data, so it goes before the bytes return to the caller.
        m_bytes.reset();
        data = std::move(m_data);
        throw;
    }
}

SafeFileWriter::SafeFileWriter(const std::string& path, SaveSource& source)
    : m_way(ChooseSaveWay(path, source))
{
}

SafeFileWriter::~SafeFileWriter() = default;

bool SafeFileWriter::Step(std::size_t bytes)
{
    return m_way->Step(bytes);
}

std::uintmax_t SafeFileWriter::Done() const
{
    return m_way->Done();
}

std::uintmax_t SafeFileWriter::Total() const
{
    return m_way->Total();
}

void SafeFileWriter::Commit()
{
    m_way->Commit();
}

void SafeFileWriter::Cancel()
{
    m_way->Cancel();
}

std::string SafeFileWriter::TakeData()
{
    m_way.reset(); // it reads the bytes until it goes
    m_bytes.reset();
    return std::move(m_data);
}

void SafeFileWriter::Write(const std::string& path, std::string data)
{
    SafeFileWriter writer(path, std::move(data));
    writer.Commit();
}

} // namespace quorvane
