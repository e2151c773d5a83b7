#include "core/convert/SteppedConversion.h"

#include "core/convert/ResultMemory.h"
#include "core/convert/SourceFile.h"

#include <cryptopp/files.h>
#include <cryptopp/simple.h>

#include <algorithm>

namespace quorvane
{

namespace
{

// The end of the pipeline: hands every byte to the conversion's output.
class OutputSink : public CryptoPP::Bufferless<CryptoPP::Sink>
{
public:
    explicit OutputSink(SteppedConversion::Output& output) : m_output(output) {}
    std::size_t Put2(const CryptoPP::byte* bytes, std::size_t length, int, bool) override
    {
        m_output.Add(reinterpret_cast<const char*>(bytes), length);
        return 0;
    }

private:
    SteppedConversion::Output& m_output;
};

} // namespace

void SteppedConversion::Output::Add(const char* bytes, std::size_t length)
{
    if (kept.size() < keep)
        kept.append(bytes,
                    static_cast<std::size_t>(std::min<std::uintmax_t>(length, keep - kept.size())));
    size += length;
}

SteppedConversion::SteppedConversion(const Converter& converter, const std::string& path,
                                     std::uintmax_t keep)
    : m_path(path)
{
    m_output.keep = keep;

    m_before = SourceFile::Open(path, m_file);
    // Reserving the exact size avoids the sink's regrowth.
    m_output.kept.reserve(static_cast<std::size_t>(
        std::min<std::uintmax_t>(keep, converter.ResultCapacity(m_before.size))));
    m_source = std::make_unique<CryptoPP::FileSource>(
        m_file, false, converter.NewFilter(new OutputSink(m_output)));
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
        // What the encoders and decoders have given out is final: a whole conversion's first
        // bytes are these too.
        if (m_stopOnceKept && m_output.kept.size() >= m_output.keep)
        {
            m_done = true;
            break;
        }
    }
    return m_done;
}

void SteppedConversion::CheckUnchanged() const
{
    SourceFile::CheckUnchanged(m_path, m_before);
}

void SteppedConversion::Finish()
{
    m_source.reset();
    m_file.close();
    CheckUnchanged();
    m_finished = true;
}

std::string SteppedConversion::TakeResult()
{
    try
    {
        if (!m_finished)
            Finish();
    }
    catch (const ReadError&)
    {
        Release(m_output.kept);
        throw;
    }
    return std::move(m_output.kept);
}

} // namespace quorvane
