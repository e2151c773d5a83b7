#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace CryptoPP
{
class BufferedTransformation;
}

namespace quorvane
{

// Values of the window's conversion-type setting.
enum ConversionType : int
{
    ToBase64 = 0,
    ToBase64URL = 1,
    FromBase64 = 2,
    FromBase64URL = 3,
};

class SteppedConversion;

// One conversion setting: the encoder or decoder and its line length. Runs byte strings or
// whole files through the matching Crypto++ pipeline; library failures surface as
// CryptoPP::Exception.
class Converter
{
public:
    // lineLength: the characters of each line of "to Base64" (0: no line breaks); the other
    // types have none.
    Converter(int conversionType, int lineLength);

    bool IsEncoding() const
    {
        return m_conversionType == ToBase64 || m_conversionType == ToBase64URL;
    }
    int Type() const { return m_conversionType; }
    int LineLength() const { return m_lineLength; }

    // The exact result size for the encoders, an upper bound for the decoders.
    std::uintmax_t ResultCapacity(std::uintmax_t inputSize) const;

    std::string ConvertBytes(const std::string& input) const;
    // The same into `result`, whose room is kept: a buffer used again costs no new memory.
    void ConvertBytes(const std::string& input, std::string& result) const;
    // path holds the file-system bytes of the name; the file is read in binary mode, in one
    // step (SteppedConversion reads it in several). Throws ReadError for anything but a
    // regular file (a pipe or device may have no end) and for a file whose size, time or
    // identity changed while it was read.
    std::string ConvertFile(const std::string& path) const;

private:
    friend class SteppedConversion;

    // A new filter of this setting writing into sink, which it owns; the caller's source
    // takes ownership of the filter.
    CryptoPP::BufferedTransformation* NewFilter(CryptoPP::BufferedTransformation* sink) const;

    int m_conversionType;
    int m_lineLength;
};

} // namespace quorvane
