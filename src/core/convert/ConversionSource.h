#pragma once

#include "core/convert/ConversionWorkers.h"
#include "core/convert/Converter.h"
#include "core/save/SaveSource.h"
#include "core/system/FileIdentity.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <fstream>
#include <string>

namespace quorvane
{

// A file converted while its result is written, on every core: the file is read in pieces cut
// where each converts on its own to exactly its share of the one-pass result (encoders: whole
// groups of three bytes and whole lines; decoders: whole groups of four alphabet characters),
// the pieces are converted by workers, and their results are given in order. Only the pieces
// in flight are held, and only the result's first bytes are kept, for the window to show.
class ConversionSource final : public SaveSource
{
public:
    // Opens the file as SteppedConversion does; `preview` is how many first bytes are kept.
    // `workers`: 0 for one per core the process may use; `pieceBytes`: 0 for a size that keeps
    // every piece in flight within a few MiB together.
    ConversionSource(const Converter& converter, const std::string& path, std::size_t preview,
                     unsigned workers = 0, std::size_t pieceBytes = 0);

    bool Next(std::size_t bytes, std::string_view& piece) override;
    std::uintmax_t SizeBound() const override { return m_bound; }
    std::uintmax_t Done() const override;
    std::uintmax_t Total() const override { return m_before.size; }
    std::optional<FileIdentity> ReadsFrom() const override { return m_before; }

    // The first bytes of the result, once all of it has been given. The file was checked when
    // the last piece was made, so a save over the file itself still has them.
    std::string TakePreview() { return std::move(m_preview); }

private:
    // Reads and queues pieces until enough are in flight or the file ends.
    void Fill();
    // Where a decoder's piece ends: after the last whole group of four alphabet characters.
    std::size_t DecoderCut(const std::string& bytes) const;
    // The file read whole and unchanged: it is let go.
    void Finish();

    std::string m_path;
    std::ifstream m_file;
    FileIdentity m_before;
    std::uintmax_t m_bound;
    std::size_t m_pieceBytes;
    std::size_t m_inFlight;
    bool m_decoding = false;
    std::array<bool, 256> m_alphabet{}; // a decoder's: the characters it does not skip
    ConversionWorkers m_workers;
    // Read, but past the last whole group: only its alphabet characters (three at most), so that
    // a file with few of them is not carried, and read again, whole.
    std::string m_carry;
    std::size_t m_carrySkipped = 0;  // the input bytes the carry stands for beyond its own
    std::deque<std::size_t> m_sizes; // the input bytes of each piece in flight
    std::string m_current;           // the result being handed out, in slices
    std::size_t m_given = 0;         // how much of it
    std::size_t m_currentInput = 0;
    std::string m_preview;
    std::size_t m_keep;
    std::uintmax_t m_done = 0; // input bytes of the results handed out whole
    bool m_queued = false;
    bool m_end = false;
};

} // namespace quorvane
