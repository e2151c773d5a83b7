// Compares the core with coreutils' base64 and basenc, byte for byte, in both directions.
#include "core/convert/ConversionSource.h"
#include "core/convert/Converter.h"
#include "core/convert/SteppedConversion.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace
{

using quorvane::Converter;

std::string RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "<popen failed>";
    char buffer[65536];
    std::size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    if (pclose(pipe) != 0)
        ADD_FAILURE() << "command failed: " << command;
    return output;
}

std::string RandomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

struct Setting
{
    int type;
    int lineLength;
    const char* command; // coreutils' encoder for the same result; FILE is the input
};

const Setting kEncoders[] = {
    {quorvane::ToBase64, 0, "base64 -w 0 FILE"},
    {quorvane::ToBase64, 64, "base64 -w 64 FILE"},
    {quorvane::ToBase64, 76, "base64 FILE"},
    // basenc pads; the URL encoder does not.
    {quorvane::ToBase64URL, 0, "basenc --base64url -w 0 FILE | tr -d ="},
};

// All that Save File's conversion gives for `path`, on three workers.
std::string Drain(const Converter& converter, const std::string& path)
{
    quorvane::ConversionSource source(converter, path, 0, 3, 64 << 10);
    std::string all;
    std::string_view piece;
    for (bool last = false; !last;)
    {
        last = source.Next(1 << 20, piece);
        all.append(piece);
    }
    return all;
}

std::string WithFile(std::string command, const std::string& path)
{
    return command.replace(command.find("FILE"), 4, path);
}

class CoreutilsOracle : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(CoreutilsOracle, EncodesAndDecodesLikeCoreutils)
{
    const std::size_t size = GetParam();
    const std::string input = RandomBytes(size, static_cast<unsigned>(size) + 7);
    const ScratchDir dir;
    const std::string inputPath = dir.Write("input.bin", input);

    for (const Setting& setting : kEncoders)
    {
        SCOPED_TRACE(setting.command);
        const Converter encoder(setting.type, setting.lineLength);
        std::string expected = RunCommand(WithFile(setting.command, inputPath));
        // coreutils writes nothing at all for empty input; the line-breaking encoder ends
        // every result, the empty one too, with a line feed.
        if (size == 0 && encoder.LineLength() != 0)
            expected = "\n";
        const std::string fromFile = encoder.ConvertFile(inputPath);
        EXPECT_TRUE(fromFile == expected) << "file encode differs, size " << size;
        EXPECT_TRUE(encoder.ConvertBytes(input) == expected) << "string encode differs";
        // In steps that split Base64 quanta and lines, as the window reads files.
        quorvane::SteppedConversion stepped(encoder, inputPath);
        while (!stepped.Step(65537))
        {
        }
        EXPECT_TRUE(stepped.TakeResult() == expected) << "stepped encode differs";
        // On three workers in pieces of about 64 KiB, as Save File converts a file.
        EXPECT_TRUE(Drain(encoder, inputPath) == expected) << "encode on workers differs";

        // And back: coreutils' text through our decoder, ours through coreutils'.
        const std::string encodedPath = dir.Write("encoded.b64", fromFile);
        const bool url = setting.type == quorvane::ToBase64URL;
        const Converter decoder(url ? quorvane::FromBase64URL : quorvane::FromBase64, 0);
        EXPECT_TRUE(decoder.ConvertFile(encodedPath) == input) << "decode differs";
        EXPECT_TRUE(Drain(decoder, encodedPath) == input) << "decode on workers differs";
        if (!url)
        {
            EXPECT_TRUE(RunCommand("base64 -d " + encodedPath) == input);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AwkwardSizes, CoreutilsOracle,
                         ::testing::Values(0, 1, 2, 3, 57, 64 * 3, 65535, 65536, 65537,
                                           3 * 1024 * 1024 + 1));

} // namespace
