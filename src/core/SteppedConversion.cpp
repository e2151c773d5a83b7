#include "core/SteppedConversion.h"

#include <cryptopp/files.h>

#include <algorithm>

namespace quorvane
{

namespace
{

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

} // namespace

SteppedConversion::SteppedConversion(const Converter& converter, const std::string& path)
    : m_path(path)
{
    // A name that cannot be opened is left to the library, which says so in its own words.
    if (stat(path.c_str(), &m_before) == 0)
    {
        if (!S_ISREG(m_before.st_mode))
            throw ReadError(
                "Not a regular file (a pipe, device or socket may never end), so it cannot be "
                "converted");
        // Reserving the exact size avoids the sink's regrowth.
        m_result.reserve(converter.ResultCapacity(static_cast<std::uintmax_t>(m_before.st_size)));
    }
    m_source = std::make_unique<CryptoPP::FileSource>(path.c_str(), false,
                                                      converter.NewFilter(m_result), true);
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
    struct stat after
    {
    };
    if (stat(m_path.c_str(), &after) != 0 || !SameFile(m_before, after))
    {
        Release(m_result);
        throw ReadError("The file changed while it was being read, so no result was kept");
    }
    return std::move(m_result);
}

} // namespace quorvane
