#include "core/SteppedConversion.h"

#include "core/NativePath.h"

#include <cryptopp/files.h>

#include <algorithm>

namespace quorvane
{

SteppedConversion::SteppedConversion(const Converter& converter, const std::string& path)
    : m_path(path)
{
    // A name that cannot be opened gets the library's own words.
    if (const std::optional<FileIdentity> identity = IdentifyFile(path))
    {
        m_before = *identity;
        if (!m_before.regular)
            throw ReadError(
                "Not a regular file (a pipe, device or socket may never end), so it cannot be "
                "converted");
        // Reserving the exact size avoids the sink's regrowth.
        m_result.reserve(converter.ResultCapacity(m_before.size));
    }
    // Opened by the system's own name for it, so that any name opens.
    m_file.open(NativePath(path), std::ios::in | std::ios::binary);
    if (!m_file.is_open())
        throw CryptoPP::FileStore::OpenErr(path);
    m_source = std::make_unique<CryptoPP::FileSource>(m_file, false, converter.NewFilter(m_result));
}

SteppedConversion::~SteppedConversion() = default;

bool SteppedConversion::Step(std::size_t bytes)
{
    if (m_done)
        return true;
    // In pieces the size the library reads by when it pumps a whole file: one large piece
    // would pass through a buffer of that size, out of the processor's cache.
    constexpr std::size_t kPiece = 64 << 10;
    std::size_t left = bytes;
    while (left > 0)
    {
        const std::size_t piece = std::min(left, kPiece);
        const CryptoPP::lword pumped = m_source->Pump(piece);
        m_read += pumped;
        left -= static_cast<std::size_t>(pumped);
        if (pumped < piece || m_source->SourceExhausted())
        {
            // The end of the file: the rest goes through and the encoder adds its padding.
            m_source->PumpAll();
            m_done = true;
            break;
        }
    }
    return m_done;
}

std::string SteppedConversion::TakeResult()
{
    m_source.reset();
    m_file.close();
    if (IdentifyFile(m_path) != m_before)
    {
        Release(m_result);
        throw ReadError("The file changed while it was being read, so no result was kept");
    }
    return std::move(m_result);
}

} // namespace quorvane
