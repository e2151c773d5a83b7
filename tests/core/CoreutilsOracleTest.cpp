// Compares the core with coreutils' base64 and basenc, byte for byte, in both directions.
#include "Converter.h"
#include "SteppedConversion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{

using quorvane::Converter;

class TempFile
{
public:
    explicit TempFile(const std::string& bytes)
    {
        char name[] = "/tmp/quorvane-oracle-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        m_path = name;
        std::ofstream(m_path, std::ios::binary) << bytes;
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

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
    int lineChoice;
    const char* command; // coreutils' encoder for the same result; FILE is the input
};

const Setting kEncoders[] = {
    {quorvane::ToBase64, 0, "base64 -w 0 FILE"},
    {quorvane::ToBase64, 1, "base64 -w 64 FILE"},
    {quorvane::ToBase64, 2, "base64 FILE"},
    // basenc pads; the URL encoder does not.
    {quorvane::ToBase64URL, 0, "basenc --base64url -w 0 FILE | tr -d ="},
};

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
    const TempFile inputFile(input);

    for (const Setting& setting : kEncoders)
    {
        SCOPED_TRACE(setting.command);
        const Converter encoder(setting.type, setting.lineChoice);
        std::string expected = RunCommand(WithFile(setting.command, inputFile.Path()));
        // coreutils writes nothing at all for empty input; the line-breaking encoder ends
        // every result, the empty one too, with a line feed.
        if (size == 0 && encoder.LineLength() != 0)
            expected = "\n";
        const std::string fromFile = encoder.ConvertFile(inputFile.Path());
        EXPECT_TRUE(fromFile == expected) << "file encode differs, size " << size;
        EXPECT_TRUE(encoder.ConvertBytes(input) == expected) << "string encode differs";
        // In steps that split Base64 quanta and lines, as the window reads files.
        quorvane::SteppedConversion stepped(encoder, inputFile.Path());
        while (!stepped.Step(65537))
        {
        }
        EXPECT_TRUE(stepped.TakeResult() == expected) << "stepped encode differs";

        // And back: coreutils' text through our decoder, ours through coreutils'.
        const TempFile encodedFile(fromFile);
        const bool url = setting.type == quorvane::ToBase64URL;
        const Converter decoder(url ? quorvane::FromBase64URL : quorvane::FromBase64, 0);
        EXPECT_TRUE(decoder.ConvertFile(encodedFile.Path()) == input) << "decode differs";
        if (!url)
        {
            EXPECT_TRUE(RunCommand("base64 -d " + encodedFile.Path()) == input);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AwkwardSizes, CoreutilsOracle,
                         ::testing::Values(0, 1, 2, 3, 57, 64 * 3, 3 * 1024 * 1024 + 1));

} // namespace
