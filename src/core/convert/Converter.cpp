/*
 * Maps a conversion setting to a Crypto++ filter and a result size. Byte strings run through a
 * source, filter and sink in one go, into a buffer reserved beforehand, while files are handed to
 * a stepped conversion that uses the same filters.
 */
#include "core/convert/Converter.h"

#include "core/convert/SteppedConversion.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>

#include <limits>

namespace quorvane
{

Converter::Converter(int conversionType, int lineLength)
    : m_conversionType(conversionType),
      // Only the standard encoder breaks lines; the others ignore the setting.
      m_lineLength(conversionType == ToBase64 ? lineLength : 0)
{
}

std::uintmax_t Converter::ResultCapacity(std::uintmax_t inputSize) const
{
    const std::uintmax_t n = inputSize;
    switch (m_conversionType)
    {
    case ToBase64:
    {
        // Each started group of three bytes gives four characters: 4 bytes give 6 / 3 * 4 = 8.
        const std::uintmax_t chars = (n + 2) / 3 * 4;
        if (m_lineLength == 0)
            return chars;
        // A line feed ends every line, and an empty result still gets one.
        const std::uintmax_t lines = chars == 0 ? 1 : (chars + m_lineLength - 1) / m_lineLength;
        // For example, 100 bytes at 76 characters a line give 136 characters and 2 line feeds, 138
        // in all.
        return chars + lines;
    }
    case ToBase64URL:
        return (n * 4 + 2) / 3; // unpadded
    default:
        // Decoders skip whatever is outside their alphabet, so this only bounds the result.
        return n / 4 * 3 + 3;
    }
}

CryptoPP::BufferedTransformation* Converter::NewFilter(CryptoPP::BufferedTransformation* sink) const
{
    switch (m_conversionType)
    {
    case ToBase64:
        return new CryptoPP::Base64Encoder(sink, m_lineLength != 0,
                                           m_lineLength != 0 ? m_lineLength : 72);
    case ToBase64URL:
        return new CryptoPP::Base64URLEncoder(sink);
    case FromBase64:
        return new CryptoPP::Base64Decoder(sink);
    case FromBase64URL:
        return new CryptoPP::Base64URLDecoder(sink);
    default:
        // The sink is owned from the call on, so it is freed before throwing.
        delete sink;
        throw CryptoPP::InvalidArgument("unknown conversion type");
    }
}

std::string Converter::ConvertBytes(const std::string& input) const
{
    std::string result;
    ConvertBytes(input, result);
    return result;
}

void Converter::ConvertBytes(const std::string& input, std::string& result) const
{
    // Input and result must be different strings, or this would empty the input.
    result.clear();
    result.reserve(static_cast<std::size_t>(ResultCapacity(input.size())));
    // With true, the constructor pumps everything through, end of message included, so the result
    // is complete once it returns.
    CryptoPP::StringSource source(input, true, NewFilter(new CryptoPP::StringSink(result)));
}

std::string Converter::ConvertFile(const std::string& path) const
{
    SteppedConversion conversion(*this, path);
    conversion.Step(std::numeric_limits<std::size_t>::max());
    return conversion.TakeResult();
}

} // namespace quorvane
