// File work in bounded memory: a file's result is converted while it is written, or only its
// first bytes kept, so that a result larger than the memory there is still saves whole.
#include "core/convert/ConversionSource.h"
#include "core/convert/Converter.h"
#include "core/convert/SourceFile.h"
#include "core/convert/SteppedConversion.h"
#include "core/save/SafeFileWriter.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <linux/magic.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using quorvane::Converter;

constexpr std::size_t kPreview = 10000;

// Runs `work` in a child process that the kernel kills once it uses more than `bytes` of
// memory (a memory group of its own); its exit code, 77 where no such group can be had, 137
// when it was killed.
int UnderMemoryLimit(std::uintmax_t bytes, const std::function<int()>& work)
{
    const fs::path group = "/sys/fs/cgroup/memory/quorvane-test-" + std::to_string(getpid());
    std::error_code error;
    if (!fs::create_directory(group, error))
        return 77;
    std::ofstream(group / "memory.limit_in_bytes") << bytes;
    std::ofstream(group / "memory.memsw.limit_in_bytes") << bytes; // no swap either, if it counts
    const pid_t child = fork();
    if (child == 0)
    {
        std::ofstream procs(group / "cgroup.procs");
        procs << getpid() << std::flush;
        if (!procs)
            _exit(77);
        _exit(work());
    }
    int status = 0;
    waitpid(child, &status, 0);
    for (int attempt = 0; attempt < 50 && !fs::remove(group, error); ++attempt)
        usleep(20000);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// Writes `size` random bytes to `path` a MiB at a time.
void WriteRandomFile(const std::string& path, std::size_t size)
{
    std::mt19937_64 random(size);
    std::ofstream out(path, std::ios::binary);
    std::string block(1 << 20, '\0');
    for (std::size_t written = 0; written < size; written += block.size())
    {
        for (std::size_t i = 0; i + 8 <= block.size(); i += 8)
        {
            const std::uint64_t value = random();
            std::memcpy(&block[i], &value, 8);
        }
        out.write(block.data(),
                  static_cast<std::streamsize>(std::min(block.size(), size - written)));
    }
}

// Whether the folder's files are in memory (tmpfs), where they count against a memory group.
bool InMemory(const ScratchDir& dir)
{
    struct statfs where
    {
    };
    return statfs(dir.Path().c_str(), &where) == 0 && where.f_type == TMPFS_MAGIC;
}

// Whether two files hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b)
{
    return std::system(("cmp -s '" + a + "' '" + b + "'").c_str()) == 0;
}

TEST(StreamedFileWorkTest, AResultLargerThanTheMemoryThereIsSavesWholeAndPreviews)
{
    // 48 MiB of input, 65 MiB of Base64, in a process that may use 40 MiB: holding the result
    // whole, once, is more than it has.
    const ScratchDir dir;
    if (InMemory(dir))
        GTEST_SKIP() << "the scratch folder is in memory (tmpfs): its files count against the "
                        "limit";
    const std::string input = dir.Path("input.bin");
    WriteRandomFile(input, 48u << 20);
    ASSERT_EQ(std::system(("base64 '" + input + "' > '" + dir.Path("expected.b64") + "'").c_str()),
              0);
    dir.Write("linked.b64", "old");
    fs::create_hard_link(dir.Path("linked.b64"), dir.Path("other-link.b64"));
    setenv("XDG_STATE_HOME", dir.Path("state").c_str(), 1);

    const int code = UnderMemoryLimit(
        40u << 20,
        [&]
        {
            const Converter converter(quorvane::ToBase64, 76);
            // Save File, by each way a file can be written: a new file, one written in place
            // (it has another link), and a device.
            for (const std::string& target :
                 {dir.Path("saved.b64"), dir.Path("linked.b64"), std::string("/dev/null")})
            {
                // On two workers whatever the machine has: the pieces in flight come to the
                // same few MiB for any number of workers, but under a sanitizer each thread
                // brings memory of its own, which on a machine of many cores is more than the
                // limit.
                quorvane::ConversionSource source(converter, input, kPreview, 2);
                quorvane::SafeFileWriter writer(target, source);
                while (!writer.Step())
                {
                }
                writer.Commit();
                std::ofstream(dir.Path("preview-" + fs::path(target).filename().string()))
                    << source.TakePreview();
            }
            // CONVERT: every byte converted, the box's share kept.
            quorvane::SteppedConversion conversion(converter, input, kPreview);
            while (!conversion.Step())
            {
            }
            std::ofstream(dir.Path("converted-size")) << conversion.ResultSize();
            std::ofstream(dir.Path("preview-convert")) << conversion.TakeResult();
            return 0;
        });
    if (code == 77)
        GTEST_SKIP() << "no memory group of our own here (it needs root and cgroup v1's memory)";
    ASSERT_EQ(code, 0) << "137: killed for using more memory than the limit";
    // The limit is real: the result held whole, as one string, is more than it allows.
    EXPECT_EQ(UnderMemoryLimit(40u << 20,
                               [&]
                               {
                                   const std::string whole =
                                       Converter(quorvane::ToBase64, 76).ConvertFile(input);
                                   return whole.empty() ? 1 : 0;
                               }),
              128 + SIGKILL);

    const std::string expected = ReadBytes(dir.Path("expected.b64"));
    EXPECT_TRUE(SameBytes(dir.Path("saved.b64"), dir.Path("expected.b64")));
    EXPECT_TRUE(SameBytes(dir.Path("other-link.b64"), dir.Path("expected.b64")));
    EXPECT_TRUE(fs::equivalent(dir.Path("linked.b64"), dir.Path("other-link.b64")));
    for (const char* preview :
         {"preview-saved.b64", "preview-linked.b64", "preview-null", "preview-convert"})
        EXPECT_TRUE(ReadBytes(dir.Path(preview)) == expected.substr(0, kPreview)) << preview;
    EXPECT_EQ(ReadBytes(dir.Path("converted-size")), std::to_string(expected.size()));
    EXPECT_TRUE(!fs::exists(dir.Path("state/quorvane")) ||
                fs::is_empty(dir.Path("state/quorvane")));
}

// The bytes of files this process's memory group holds that are not on the disk yet: dirty, or
// being written.
std::uintmax_t BytesWaitingForTheDisk()
{
    std::ifstream groups("/proc/self/cgroup");
    std::string line;
    std::string group;
    while (std::getline(groups, line))
        if (const std::size_t at = line.find(":memory:"); at != std::string::npos)
            group = line.substr(at + 8);
    std::ifstream stat("/sys/fs/cgroup/memory" + group + "/memory.stat");
    std::string field;
    std::uintmax_t value = 0;
    std::uintmax_t waiting = 0;
    while (stat >> field >> value)
        if (field == "dirty" || field == "writeback")
            waiting += value;
    return waiting;
}

TEST(StreamedFileWorkTest, ASaveLeavesFewOfItsBytesWaitingForTheDisk)
{
    // 65 MiB saved as a new file and in place over 48 MiB whose copy is kept first: at no step,
    // and not at the end before the final sync, do more than a few MiB of it wait in memory for
    // the disk. Left to the kernel they would wait for its own writeback (seconds later, and a
    // share of all the memory), and a process in a memory-limited group may be killed for them.
    const ScratchDir dir;
    if (InMemory(dir))
        GTEST_SKIP() << "the scratch folder is in memory (tmpfs): it has no disk to wait for";
    const std::string input = dir.Path("input.bin");
    WriteRandomFile(input, 48u << 20);
    WriteRandomFile(dir.Path("linked.b64"), 48u << 20);
    fs::create_hard_link(dir.Path("linked.b64"), dir.Path("other-link.b64"));
    setenv("XDG_STATE_HOME", dir.Path("state").c_str(), 1);
    const std::vector<std::string> targets = {"saved.b64", "linked.b64"};

    // A group of its own only to count its pages; its limit is far above what it uses.
    const int code =
        UnderMemoryLimit(1u << 30,
                         [&]
                         {
                             const Converter converter(quorvane::ToBase64, 76);
                             for (const std::string& target : targets)
                             {
                                 quorvane::ConversionSource source(converter, input, kPreview, 2);
                                 quorvane::SafeFileWriter writer(dir.Path(target), source);
                                 std::uintmax_t most = 0;
                                 while (!writer.Step())
                                     most = std::max(most, BytesWaitingForTheDisk());
                                 most = std::max(most, BytesWaitingForTheDisk());
                                 writer.Commit();
                                 std::ofstream(dir.Path("waiting-" + target)) << (most >> 20);
                             }
                             return 0;
                         });
    if (code == 77)
        GTEST_SKIP() << "no memory group of our own here (it needs root and cgroup v1's memory)";
    ASSERT_EQ(code, 0);
    for (const std::string& target : targets)
        // At most 8 MiB on its way, the window sent last and the piece after it (a step's piece
        // is about 5.4 MiB); unbounded, 64 of the new file, and 44 of the old file's copy.
        EXPECT_LE(std::stoi(ReadBytes(dir.Path("waiting-" + target))), 24)
            << "MiB of " << target << " waited in memory for the disk at once";
    EXPECT_TRUE(SameBytes(dir.Path("saved.b64"), dir.Path("other-link.b64")));
}

TEST(StreamedFileWorkTest, DecodingSkipsWhatIsOutsideTheAlphabetAcrossEveryStep)
{
    // Line breaks, spaces and stray characters everywhere, steps of every odd size: the same
    // bytes as one pass over the whole text.
    std::mt19937 random(29);
    std::string bytes(300000, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    const std::string encoded = Converter(quorvane::ToBase64, 0).ConvertBytes(bytes);
    std::string noisy;
    for (std::size_t at = 0; at < encoded.size(); ++at)
    {
        noisy += encoded[at];
        if (random() % 7 == 0)
            noisy += " \n\r\t*!~"[random() % 7];
    }
    const ScratchDir dir;
    const std::string input = dir.Write("noisy.b64", noisy);
    const Converter decoder(quorvane::FromBase64, 0);
    ASSERT_TRUE(decoder.ConvertBytes(noisy) == bytes);
    for (const std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{4093},
                                   std::size_t{65537}, std::size_t{1} << 20})
    {
        SCOPED_TRACE(step);
        quorvane::ConversionSource source(decoder, input, kPreview);
        EXPECT_GE(source.SizeBound(), bytes.size());
        quorvane::SafeFileWriter writer(dir.Path("decoded.bin"), source);
        while (!writer.Step(step))
        {
        }
        writer.Commit();
        EXPECT_TRUE(ReadBytes(dir.Path("decoded.bin")) == bytes);
        EXPECT_TRUE(source.TakePreview() == bytes.substr(0, kPreview));
    }
}

TEST(StreamedFileWorkTest, FewAlphabetCharactersDecodeInFlatMemory)
{
    // Files of skipped bytes (a disk image, a binary file chosen by mistake) with the alphabet
    // at every density: each is far more than the pieces in flight and more than the memory
    // group, so only a save whose held bytes do not grow with the file gets through. (Not run
    // under ThreadSanitizer, whose own memory is more than the group; ConversionSourceTest
    // checks the workers there.)
    const ScratchDir dir;
    if (InMemory(dir))
        GTEST_SKIP() << "the scratch folder is in memory (tmpfs): its files count against the "
                        "limit";
    constexpr std::uintmax_t kSize = 48u << 20;
    constexpr std::uintmax_t kMiB = 1u << 20;
    struct Density
    {
        const char* name;
        std::uintmax_t every; // one alphabet character every this many bytes; 0 for none
        std::vector<std::uintmax_t> at;
    };
    const std::vector<Density> densities = {
        {"none", 0, {}},
        {"one", 0, {kSize / 2}},
        {"two", 0, {0, kSize - 1}},
        {"three", 0, {0, 1, kSize - 1}},
        {"four, first and last", 0, {0, 1, 2, kSize - 1}},
        {"one a MiB", kMiB, {}},
        {"one in 4 MiB", 4 * kMiB, {}},
        {"one in 16 MiB", 16 * kMiB, {}},
        {"all of it", 1, {}},
    };
    std::vector<std::string> inputs;
    for (const Density& density : densities)
    {
        // Sparse where it can be: its zeros take no memory or disk.
        const std::string path = dir.Path("input-" + std::to_string(inputs.size()) + ".b64");
        std::ofstream(path, std::ios::binary).close();
        fs::resize_file(path, kSize);
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        if (density.every == 1)
            for (std::uintmax_t written = 0; written < kSize; written += kMiB)
                file.write(std::string(kMiB, 'Q').data(), kMiB);
        for (std::uintmax_t at = density.every > 1 ? density.every - 1 : kSize; at < kSize;
             at += density.every)
            file.seekp(static_cast<std::streamoff>(at)).put('Q');
        for (const std::uintmax_t at : density.at)
            file.seekp(static_cast<std::streamoff>(at)).put("QUJD"[at % 4]);
        inputs.push_back(path);
    }

    const Converter decoder(quorvane::FromBase64, 0);
    const int code =
        UnderMemoryLimit(40u << 20,
                         [&]
                         {
                             for (std::size_t i = 0; i < inputs.size(); ++i)
                             {
                                 quorvane::ConversionSource source(decoder, inputs[i], kPreview);
                                 quorvane::SafeFileWriter writer(inputs[i] + ".bin", source);
                                 writer.Commit();
                             }
                             return 0;
                         });
    if (code == 77)
        GTEST_SKIP() << "no memory group of our own here (it needs root and cgroup v1's memory)";
    ASSERT_EQ(code, 0) << "137: killed for using more memory than the limit";
    for (std::size_t i = 0; i < inputs.size(); ++i)
        EXPECT_TRUE(ReadBytes(inputs[i] + ".bin") == decoder.ConvertFile(inputs[i]))
            << densities[i].name;
}

// Bytes this process has read from files so far, as the kernel counts them.
std::uintmax_t BytesReadByUs()
{
    std::ifstream io("/proc/self/io");
    std::string field;
    std::uintmax_t value = 0;
    while (io >> field >> value)
        if (field == "rchar:")
            return value;
    return 0;
}

TEST(StreamedFileWorkTest, APreviewReadsOnlyAsFarAsItShows)
{
    // Only the kept bytes wanted: they are a whole conversion's first bytes, for every way of
    // converting, and the file is read no further than they need.
    std::mt19937 random(35);
    std::string bytes(200000, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    const ScratchDir dir;
    const std::string plain = dir.Write("plain.bin", bytes);
    const std::string lines =
        dir.Write("lines.b64", Converter(quorvane::ToBase64, 76).ConvertBytes(bytes));
    std::string url = Converter(quorvane::ToBase64URL, 0).ConvertBytes(bytes);
    url.erase(url.find_last_not_of('=') + 1); // Base64URL is often given without padding
    const std::string unpadded = dir.Write("unpadded.b64url", url);
    struct Row
    {
        int type;
        int lines;
        std::string input;
    };
    for (const Row& row :
         {Row{quorvane::ToBase64, 0, plain}, Row{quorvane::ToBase64, 64, plain},
          Row{quorvane::ToBase64, 76, plain}, Row{quorvane::ToBase64URL, 0, plain},
          Row{quorvane::FromBase64, 0, lines}, Row{quorvane::FromBase64URL, 0, unpadded}})
    {
        SCOPED_TRACE(std::to_string(row.type) + " " + std::to_string(row.lines));
        const Converter converter(row.type, row.lines);
        quorvane::SteppedConversion conversion(converter, row.input, kPreview);
        conversion.StopOnceKept();
        while (!conversion.Step(4096))
        {
        }
        const std::string whole = converter.ConvertBytes(ReadBytes(row.input));
        EXPECT_LT(conversion.BytesRead(), conversion.TotalBytes() / 4);
        EXPECT_TRUE(conversion.TakeResult() == whole.substr(0, kPreview));
    }

    // Four gibibytes, read as far as the preview needs, in whatever pieces the library reads by.
    const std::string huge = dir.Path("huge.bin");
    std::ofstream(huge).close();
    fs::resize_file(huge, std::uintmax_t{4} << 30);
    const std::uintmax_t before = BytesReadByUs();
    quorvane::SteppedConversion conversion(Converter(quorvane::ToBase64, 0), huge, kPreview);
    conversion.StopOnceKept();
    while (!conversion.Step())
    {
    }
    EXPECT_EQ(conversion.TakeResult(), std::string(kPreview, 'A'));
    if (before > 0)
    {
        EXPECT_LT(BytesReadByUs() - before, std::uintmax_t{1} << 20);
    }

    // A decode of a file with none of its alphabet reads it all, and keeps nothing.
    const std::string zeros = dir.Path("zeros.bin");
    std::ofstream(zeros).close();
    fs::resize_file(zeros, 8 << 20);
    quorvane::SteppedConversion decode(Converter(quorvane::FromBase64, 0), zeros, kPreview);
    decode.StopOnceKept();
    while (!decode.Step())
    {
    }
    EXPECT_EQ(decode.BytesRead(), 8u << 20);
    EXPECT_EQ(decode.TakeResult(), "");
}

TEST(StreamedFileWorkTest, SizesPastFourGibibytesAreCountedWhole)
{
    // A sparse file of 5 GiB: its size, its result's size, and the progress of a save in place
    // over it, none cut to 32 bits.
    const ScratchDir dir;
    const std::uintmax_t size = 5ull << 30;
    const std::string big = dir.Write("big.bin", "");
    fs::resize_file(big, size);
    const Converter encoder(quorvane::ToBase64, 0);
    quorvane::ConversionSource source(encoder, big, kPreview);
    EXPECT_EQ(source.Total(), size);
    EXPECT_EQ(source.SizeBound(), size / 3 * 4 + 4);

    const std::string old = dir.Write("old.bin", "");
    fs::resize_file(old, size);
    fs::create_hard_link(old, dir.Path("link.bin"));
    setenv("XDG_STATE_HOME", dir.Path("state").c_str(), 1);
    quorvane::SafeFileWriter writer(old, source);
    EXPECT_EQ(writer.Total(), size + size);
    writer.Cancel();
    EXPECT_EQ(fs::file_size(old), size);
}

TEST(StreamedFileWorkTest, AFileThatChangesWhileSavedLeavesTheTargetAsItWas)
{
    const ScratchDir dir;
    const std::string input = dir.Write("input.bin", std::string(3 << 20, 'i'));
    const Converter encoder(quorvane::ToBase64, 0);
    for (const bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace);
        dir.Write("out.b64", "the old file");
        if (inPlace)
            fs::create_hard_link(dir.Path("out.b64"), dir.Path("link.b64"));
        quorvane::ConversionSource source(encoder, input, kPreview);
        quorvane::SafeFileWriter writer(dir.Path("out.b64"), source);
        ASSERT_FALSE(writer.Step(1 << 20));
        std::ofstream(input, std::ios::app) << "more";
        try
        {
            while (!writer.Step(1 << 20))
            {
            }
            writer.Commit();
            ADD_FAILURE() << "saved a result of a file that changed";
        }
        catch (const quorvane::ReadError& e)
        {
            EXPECT_EQ(std::string(e.what()),
                      "The file changed while it was being read, so no result was kept");
        }
        EXPECT_EQ(ReadBytes(dir.Path("out.b64")), "the old file");
        fs::remove(dir.Path("link.b64"));
        std::ofstream(input, std::ios::trunc) << std::string(3 << 20, 'i');
    }
    EXPECT_EQ(dir.Entries(), 2u);
}

TEST(StreamedFileWorkTest, SavedOverItsOwnInputTheResultIsWholeOrNothingIsWritten)
{
    // Replaced, the file is read through to its end before its new content takes its name: the
    // save and the preview both stand. Rewritten in place (another link), its bytes would be
    // written over before they are read: refused before anything is written.
    const ScratchDir dir;
    const std::string bytes(3 << 20, '\x5a');
    const Converter encoder(quorvane::ToBase64, 0);
    const std::string encoded = encoder.ConvertBytes(bytes);
    for (const bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace);
        const std::string path = dir.Write("data.bin", bytes);
        if (inPlace)
            fs::create_hard_link(path, dir.Path("link.bin"));
        quorvane::ConversionSource source(encoder, path, kPreview);
        std::string error;
        try
        {
            quorvane::SafeFileWriter writer(path, source);
            writer.Commit();
        }
        catch (const quorvane::WriteError& e)
        {
            error = e.what();
        }
        if (inPlace)
        {
            EXPECT_EQ(error, "cannot save over " + path +
                                 ": it is the file being converted, and it must be rewritten in "
                                 "place, which would write over the bytes still to be read. Save "
                                 "to another file. It is unchanged.");
            EXPECT_TRUE(ReadBytes(path) == bytes);
        }
        else
        {
            EXPECT_EQ(error, "");
            EXPECT_TRUE(ReadBytes(path) == encoded);
            EXPECT_EQ(source.TakePreview(), encoded.substr(0, kPreview));
        }
        fs::remove(dir.Path("link.bin"));
    }
    EXPECT_EQ(dir.Entries(), 1u);
}

} // namespace
