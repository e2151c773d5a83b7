// Save File's conversion on several workers: pieces cut anywhere near their size give exactly
// the bytes of one pass over the whole file.
#include "core/convert/ConversionSource.h"

#include "core/convert/Converter.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

using quorvane::Converter;

constexpr std::size_t kPreview = 10000;

std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Everything the source gives for `path`, piece by piece; its preview in `preview`.
std::string Drain(const Converter& converter, const std::string& path, unsigned workers,
                  std::size_t pieceBytes, std::string* preview = nullptr)
{
    quorvane::ConversionSource source(converter, path, kPreview, workers, pieceBytes);
    std::string all;
    std::string_view piece;
    bool last = false;
    while (!last)
    {
        last = source.Next(4096, piece);
        all.append(piece);
    }
    EXPECT_EQ(source.Done(), source.Total());
    if (preview)
        *preview = source.TakePreview();
    return all;
}

// Sizes around one and two pieces, and the smallest.
std::vector<std::size_t> SizesAround(std::size_t piece)
{
    return {0,
            1,
            2,
            3,
            piece - 1,
            piece,
            piece + 1,
            2 * piece - 1,
            2 * piece,
            2 * piece + 1,
            7 * piece + 5};
}

TEST(ConversionSourceTest, EncodedPiecesCutAnywhereGiveTheOnePassBytes)
{
    const ScratchDir dir;
    // 456 bytes: whole groups and whole 76-character lines; for 64-character lines the pieces
    // are cut down to 432.
    constexpr std::size_t kPiece = 456;
    for (const auto& [type, lines] :
         {std::pair{quorvane::ToBase64, 0}, std::pair{quorvane::ToBase64, 64},
          std::pair{quorvane::ToBase64, 76}, std::pair{quorvane::ToBase64URL, 0}})
    {
        const Converter converter(type, lines);
        for (const std::size_t size : SizesAround(kPiece))
        {
            for (const unsigned workers : {1u, 3u})
            {
                SCOPED_TRACE(std::to_string(type) + "/" + std::to_string(lines) + ", " +
                             std::to_string(size) + " bytes, " + std::to_string(workers) +
                             " workers");
                const std::string bytes = RandomBytes(size, static_cast<unsigned>(size));
                const std::string path = dir.Write("input.bin", bytes);
                const std::string expected = converter.ConvertBytes(bytes);
                std::string preview;
                EXPECT_TRUE(Drain(converter, path, workers, kPiece, &preview) == expected);
                EXPECT_TRUE(preview == expected.substr(0, kPreview));
            }
        }
    }
}

TEST(ConversionSourceTest, DecodedPiecesCutAnywhereGiveTheOnePassBytes)
{
    // Line breaks, spaces, "=" and the other alphabet's two characters land right at the cuts
    // and everywhere else; Base64URL comes without padding too.
    const ScratchDir dir;
    constexpr std::size_t kPiece = 500;
    for (const auto& [type, others] :
         {std::pair{quorvane::FromBase64, "-_"}, std::pair{quorvane::FromBase64URL, "+/"}})
    {
        const Converter decoder(type, 0);
        const Converter encoder(type == quorvane::FromBase64 ? quorvane::ToBase64
                                                             : quorvane::ToBase64URL,
                                type == quorvane::FromBase64 ? 2 : 0);
        for (const std::size_t size : SizesAround(kPiece))
        {
            for (const bool noise : {false, true})
            {
                SCOPED_TRACE(std::to_string(type) + ", " + std::to_string(size) + " bytes" +
                             (noise ? ", noisy" : ""));
                std::string text =
                    encoder.ConvertBytes(RandomBytes(size, static_cast<unsigned>(size) + 1));
                if (noise)
                {
                    const std::string stray = std::string(" \n=\r") + others;
                    std::string noisy;
                    for (std::size_t at = 0; at < text.size(); ++at)
                    {
                        // Near every cut, and now and then elsewhere.
                        const std::size_t near = at % kPiece;
                        if (near < 3 || near > kPiece - 3 || at % 37 == 0)
                            noisy += stray[at % stray.size()];
                        noisy += text[at];
                    }
                    text = noisy;
                }
                const std::string path = dir.Write("input.b64", text);
                const std::string expected = decoder.ConvertBytes(text);
                for (const unsigned workers : {1u, 3u})
                {
                    std::string preview;
                    EXPECT_TRUE(Drain(decoder, path, workers, kPiece, &preview) == expected)
                        << workers << " workers";
                    EXPECT_TRUE(preview == expected.substr(0, kPreview));
                }
            }
        }
    }
}

// `size` bytes outside the Base64 alphabet (zeros, as in a disk image), with one of its
// characters every `every` bytes, or where `at` says.
std::string SparseText(std::size_t size, std::size_t every, const std::vector<std::size_t>& at = {})
{
    std::string text(size, '\0');
    for (std::size_t i = every > 0 ? every - 1 : size; i < size; i += every)
        text[i] = "QUJD"[i % 4];
    for (const std::size_t i : at)
        text[i] = "QUJD"[i % 4];
    return text;
}

TEST(ConversionSourceTest, FewAlphabetCharactersAreDecodedAsOnePassWithNothingLost)
{
    // Pieces made of skipped bytes, with a group of four spread over many of them: far more
    // input than is ever in flight, and the progress still counts every byte.
    const ScratchDir dir;
    constexpr std::size_t kPiece = 1000;
    constexpr std::size_t kSize = 600 * kPiece + 7;
    const Converter decoder(quorvane::FromBase64, 0);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"none", SparseText(kSize, 0)},
        {"one", SparseText(kSize, 0, {kSize / 2})},
        {"two", SparseText(kSize, 0, {0, kSize - 1})},
        {"three", SparseText(kSize, 0, {1, 2, kSize - 1})},
        {"four, first and last", SparseText(kSize, 0, {0, 1, 2, kSize - 1})},
        {"one a piece", SparseText(kSize, kPiece)},
        {"one in four pieces", SparseText(kSize, 4 * kPiece)},
        {"one in sixteen pieces", SparseText(kSize, 16 * kPiece + 3)},
        {"all of it", SparseText(kSize, 1)},
    };
    for (const auto& [name, text] : cases)
    {
        const std::string path = dir.Write("input.b64", text);
        const std::string expected = decoder.ConvertBytes(text);
        for (const unsigned workers : {1u, 3u})
            EXPECT_TRUE(Drain(decoder, path, workers, kPiece) == expected)
                << name << ", " << workers << " workers";
    }
}

TEST(ConversionSourceTest, AFileLargerThanEveryPieceInFlightIsWholeAndInOrder)
{
    // Far more pieces than are ever in flight at once, on more workers than cores here.
    const ScratchDir dir;
    const std::string bytes = RandomBytes(3 << 20, 7);
    const std::string path = dir.Write("input.bin", bytes);
    const Converter encoder(quorvane::ToBase64, 76);
    const std::string encoded = encoder.ConvertBytes(bytes);
    EXPECT_TRUE(Drain(encoder, path, 8, 64 << 10) == encoded);
    const std::string text = dir.Write("input.b64", encoded);
    EXPECT_TRUE(Drain(Converter(quorvane::FromBase64, 0), text, 8, 64 << 10) == bytes);
    // And with the sizes it picks itself.
    EXPECT_TRUE(Drain(encoder, path, 0, 0) == encoded);
}

TEST(ConversionSourceTest, GivenUpMidWayItStopsItsWorkers)
{
    // Left after a few pieces, as a Cancel leaves it: the workers end with it, and nothing of
    // what they held is waited for longer than the piece under way.
    const ScratchDir dir;
    const std::string path = dir.Write("input.bin", RandomBytes(8 << 20, 9));
    for (int given = 0; given < 4; ++given)
    {
        quorvane::ConversionSource source(Converter(quorvane::ToBase64, 0), path, kPreview, 4,
                                          256 << 10);
        std::string_view piece;
        for (int i = 0; i < given; ++i)
            EXPECT_FALSE(source.Next(1 << 30, piece)); // a whole piece each
        EXPECT_EQ(source.Done(), std::uintmax_t(given) * ((256 << 10) / 3 * 3));
    }
}

} // namespace
