#include "core/convert/ConversionSource.h"

#include "core/convert/SourceFile.h"
#include "core/convert/SteppedConversion.h"
#include "core/system/Cores.h"

#include <cryptopp/files.h>

#include <algorithm>

namespace quorvane
{

namespace
{

// What all the pieces in flight may hold of the input together; their results are about a
// third more.
constexpr std::size_t kInFlightBytes = 4 << 20;

unsigned WorkersFor(unsigned asked)
{
    return asked > 0 ? asked : CoresForThisProcess();
}

} // namespace

ConversionSource::ConversionSource(const Converter& converter, const std::string& path,
                                   std::size_t preview, unsigned workers, std::size_t pieceBytes)
    : m_path(path), m_before(SourceFile::Open(path, m_file)),
      m_bound(converter.ResultCapacity(m_before.size)),
      // Two pieces a worker: one being made, one waiting, so that none waits for the reader.
      m_inFlight(2 * std::size_t{WorkersFor(workers)}), m_workers(converter, WorkersFor(workers)),
      m_keep(preview)
{
    std::size_t bytes =
        pieceBytes > 0 ? pieceBytes
                       : std::clamp<std::size_t>(kInFlightBytes / m_inFlight, 64 << 10, 4 << 20);
    if (converter.IsEncoding())
    {
        // Whole groups of three bytes and whole lines: every piece but the last ends where the
        // one-pass result would have a group, and a line, end.
        const std::size_t line = converter.LineLength() / 4 * 3;
        const std::size_t unit = line > 0 ? line : 3;
        bytes = std::max(unit, bytes / unit * unit);
    }
    else
    {
        // The decoders skip every other character: "=", line breaks, the other alphabet's two.
        const std::string letters =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (const char c : letters + (converter.Type() == FromBase64URL ? "-_" : "+/"))
            m_alphabet[static_cast<unsigned char>(c)] = true;
        m_decoding = true;
    }
    m_pieceBytes = bytes;
}

std::size_t ConversionSource::DecoderCut(const std::string& bytes) const
{
    std::size_t count = 0;
    for (const char byte : bytes)
        count += m_alphabet[static_cast<unsigned char>(byte)] ? 1 : 0;
    // Back over the characters past the last whole group: the cut goes before the first.
    std::size_t over = count % 4;
    std::size_t cut = bytes.size();
    while (over > 0 && cut > 0)
        if (m_alphabet[static_cast<unsigned char>(bytes[--cut])])
            --over;
    return cut;
}

void ConversionSource::Fill()
{
    while (!m_end && m_workers.Pending() < m_inFlight)
    {
        std::string piece = m_workers.Spare();
        piece.assign(m_carry);
        const std::size_t had = piece.size();
        piece.resize(had + m_pieceBytes);
        m_file.read(piece.data() + had, static_cast<std::streamsize>(m_pieceBytes));
        if (m_file.bad())
            throw CryptoPP::FileStore::ReadErr();
        piece.resize(had + static_cast<std::size_t>(m_file.gcount()));
        m_end = m_file.eof();
        const std::size_t cut = m_end || !m_decoding ? piece.size() : DecoderCut(piece);
        // What the piece stands for in the file: its bytes, and those an earlier carry skipped.
        const std::size_t input = cut + m_carrySkipped;
        // The decoders skip all but the alphabet, so the carry keeps only that; the rest of
        // the bytes it skips count with the piece that takes it.
        m_carry.clear();
        for (std::size_t at = cut; at < piece.size(); ++at)
            if (m_alphabet[static_cast<unsigned char>(piece[at])])
                m_carry += piece[at];
        m_carrySkipped = piece.size() - cut - m_carry.size();
        piece.resize(cut);
        // An empty file still has a result (an encoder's line feed), from one empty piece.
        if (piece.empty() && (m_queued || !m_end))
        {
            m_carrySkipped += input;
            m_workers.GiveBack(std::move(piece));
            continue;
        }
        m_queued = true;
        m_sizes.push_back(input);
        m_workers.Give(std::move(piece));
    }
}

void ConversionSource::Finish()
{
    m_file.close();
    SourceFile::CheckUnchanged(m_path, m_before);
}

std::uintmax_t ConversionSource::Done() const
{
    // A result handed out in slices counts as far as they have gone.
    if (m_current.empty())
        return m_done + m_currentInput;
    return m_done + static_cast<std::uintmax_t>(static_cast<long double>(m_currentInput) * m_given /
                                                m_current.size());
}

bool ConversionSource::Next(std::size_t bytes, std::string_view& piece)
{
    if (m_given >= m_current.size())
    {
        m_done += m_currentInput;
        m_currentInput = 0;
        m_given = 0;
        m_workers.GiveBack(std::move(m_current));
        m_current.clear();
        Fill();
        if (m_workers.Pending() > 0)
        {
            m_current = m_workers.Take();
            m_currentInput = m_sizes.front();
            m_sizes.pop_front();
            if (m_preview.size() < m_keep)
                m_preview.append(m_current, 0, m_keep - m_preview.size());
            // The workers go on while the writer writes this one.
            Fill();
        }
    }
    // The writer's steps stay as small as it asks.
    piece = std::string_view(m_current).substr(m_given, std::max<std::size_t>(bytes, 1));
    m_given += piece.size();
    // A result from a file that changed on the way is no result: never the last piece. Once
    // read and checked, the file is let go, so that the save may put a new file in its place.
    const bool last = m_end && m_workers.Pending() == 0 && m_given >= m_current.size();
    if (last)
        Finish();
    return last;
}

} // namespace quorvane
