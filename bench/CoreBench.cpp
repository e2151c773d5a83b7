// Throughput of the core's file conversions against the bare Crypto++ pipeline, the naive form
// (unreserved sink, then a copy) and coreutils, all on one generated file in one run; then the
// peak resident memory of a 1 GiB conversion, and of CONVERT then Save File of it, each measured
// in a child process of its own (--memory-only runs just these).
//
//   quorvane_bench [--size-mib N] [--dir DIR] [--rss-mib N] [--memory-only]
#include "core/Converter.h"
#include "core/SafeFileWriter.h"
#include "core/SteppedConversion.h"

#include <cryptopp/base64.h>
#include <cryptopp/files.h>
#include <cryptopp/filters.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;

CryptoPP::BufferedTransformation* NewFilter(int type, int lineLength, std::string& sink)
{
    auto* s = new CryptoPP::StringSink(sink);
    switch (type)
    {
    case quorvane::ToBase64:
        return new CryptoPP::Base64Encoder(s, lineLength != 0, lineLength ? lineLength : 72);
    case quorvane::ToBase64URL:
        return new CryptoPP::Base64URLEncoder(s);
    case quorvane::FromBase64:
        return new CryptoPP::Base64Decoder(s);
    default:
        return new CryptoPP::Base64URLDecoder(s);
    }
}

// Best of `runs` wall-clock times, in seconds.
double Time(const std::function<void()>& work, int runs = 3)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i)
    {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void WriteFile(const std::string& path, std::uint64_t bytes)
{
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 random(42);
    std::vector<std::uint64_t> block(1 << 17);
    for (std::uint64_t written = 0; written < bytes;)
    {
        for (auto& word : block)
            word = random();
        const std::uint64_t n = std::min<std::uint64_t>(bytes - written, block.size() * 8);
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        written += n;
    }
}

struct Row
{
    const char* name;
    int type;
    int lineChoice;
    const char* coreutils; // FILE is replaced by the input
};

std::string WithFile(std::string command, const std::string& path)
{
    return command.replace(command.find("FILE"), 4, path);
}

int PeakRssChild(const std::string& path)
{
    const quorvane::Converter converter(quorvane::ToBase64, 2);
    const std::string result = converter.ConvertFile(path);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%zu %ld\n", result.size(), usage.ru_maxrss);
    return 0;
}

// Resident memory now, in KiB.
long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// What the window does for CONVERT and then Save File: each conversion first gives the last
// result's memory back (with --keep-capacity it only clears it, as the window once did), and
// the save writes the result it holds.
int SaveRssChild(const std::string& path, const std::string& out, bool keepCapacity)
{
    const quorvane::Converter converter(quorvane::ToBase64, 2);
    std::string result;
    const long before = ResidentKiB();
    for (int command = 0; command < 2; ++command)
    {
        if (keepCapacity)
            result.clear();
        else
            quorvane::Release(result);
        result = converter.ConvertFile(path);
    }
    const std::size_t size = result.size();
    quorvane::SafeFileWriter::Write(out, std::move(result));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%zu %ld %ld\n", size, before, usage.ru_maxrss);
    return 0;
}

// The peak memory of one large encode, and of CONVERT then Save File of it, each in a fresh
// process so that nothing else counts.
int MemoryBench(const std::string& self, const std::string& dir, std::uint64_t rssMiB)
{
    const std::string big = dir + "/quorvane-bench-rss.bin";
    WriteFile(big, rssMiB << 20);
    std::string command = self;
    command.append(" --peak-rss-child ").append(big);
    FILE* child = popen(command.c_str(), "r");
    std::size_t resultBytes = 0;
    long peakKiB = 0;
    const bool read = child && std::fscanf(child, "%zu %ld", &resultBytes, &peakKiB) == 2;
    if (child)
        pclose(child);
    std::remove(big.c_str());
    if (!read)
    {
        std::printf("peak memory: the child process failed\n");
        return 1;
    }
    const double resultMiB = static_cast<double>(resultBytes) / (1 << 20);
    const double peakMiB = static_cast<double>(peakKiB) / 1024;
    const double limitMiB = 1.05 * resultMiB + 32;
    std::printf("\npeak memory, %llu MiB file to Base64 (76): result %.0f MiB, peak RSS %.0f MiB "
                "(%.3f x result), limit %.0f MiB: %s\n",
                static_cast<unsigned long long>(rssMiB), resultMiB, peakMiB, peakMiB / resultMiB,
                limitMiB, peakMiB <= limitMiB ? "met" : "NOT met");

    // CONVERT, then Save File, as the window runs them.
    WriteFile(big, rssMiB << 20);
    const std::string saved = dir + "/quorvane-bench-saved.b64";
    for (const char* mode : {"keep", "release"})
    {
        const std::string save = self + " --save-rss-child " + big + " " + saved + " " + mode;
        FILE* saver = popen(save.c_str(), "r");
        long beforeKiB = 0;
        const bool got =
            saver && std::fscanf(saver, "%zu %ld %ld", &resultBytes, &beforeKiB, &peakKiB) == 3;
        if (saver)
            pclose(saver);
        std::remove(saved.c_str());
        if (!got)
        {
            std::printf("Save File memory: the child process failed\n");
            std::remove(big.c_str());
            return 1;
        }
        const double result = static_cast<double>(resultBytes) / (1 << 20);
        const double over = static_cast<double>(peakKiB - beforeKiB) / 1024;
        const double limit = 1.05 * result + 32;
        const bool met = over <= limit;
        std::printf("Save File after CONVERT, %llu MiB file, %s: result %.0f MiB, peak %.0f MiB "
                    "over the start (%.3f x result), limit %.0f MiB: %s\n",
                    static_cast<unsigned long long>(rssMiB),
                    std::string(mode) == "keep" ? "old result only cleared (before)"
                                                : "old result given back (now)",
                    result, over, over / result, limit, met ? "met" : "NOT met");
    }
    std::remove(big.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::uint64_t sizeMiB = 256;
    std::uint64_t rssMiB = 1024;
    std::string dir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    bool memoryOnly = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--peak-rss-child" && i + 1 < argc)
            return PeakRssChild(argv[i + 1]);
        if (arg == "--save-rss-child" && i + 3 < argc)
            return SaveRssChild(argv[i + 1], argv[i + 2], std::string(argv[i + 3]) == "keep");
        if (arg == "--memory-only")
            memoryOnly = true;
        if (arg == "--size-mib" && i + 1 < argc)
            sizeMiB = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--rss-mib" && i + 1 < argc)
            rssMiB = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--dir" && i + 1 < argc)
            dir = argv[++i];
    }

    if (memoryOnly)
        return MemoryBench(argv[0], dir, rssMiB);

    const std::string input = dir + "/quorvane-bench-input.bin";
    const std::string encoded = dir + "/quorvane-bench-input.b64";
    const std::string encodedUrl = dir + "/quorvane-bench-input.b64url";
    // coreutils decodes only padded text.
    const std::string encodedUrlPadded = dir + "/quorvane-bench-input-padded.b64url";
    std::printf("Generating a %llu MiB file in %s ...\n", static_cast<unsigned long long>(sizeMiB),
                dir.c_str());
    WriteFile(input, sizeMiB << 20);
    {
        std::string text = quorvane::Converter(quorvane::ToBase64, 2).ConvertFile(input);
        std::ofstream(encoded, std::ios::binary) << text;
        text = quorvane::Converter(quorvane::ToBase64URL, 0).ConvertFile(input);
        std::ofstream(encodedUrl, std::ios::binary) << text;
        text.append((4 - text.size() % 4) % 4, '=');
        std::ofstream(encodedUrlPadded, std::ios::binary) << text;
    }

    const Row rows[] = {
        {"encode Base64, None", quorvane::ToBase64, 0, "base64 -w 0 FILE"},
        {"encode Base64, 64", quorvane::ToBase64, 1, "base64 -w 64 FILE"},
        {"encode Base64, 76", quorvane::ToBase64, 2, "base64 FILE"},
        {"encode Base64URL", quorvane::ToBase64URL, 0, "basenc --base64url -w 0 FILE"},
        {"decode Base64", quorvane::FromBase64, 0, "base64 -d FILE"},
        {"decode Base64URL", quorvane::FromBase64URL, 0, "basenc --base64url -d FILE"},
    };

    std::printf("\n%-22s %9s %9s %9s %9s %9s   %s %s %s %s\n", "MiB/s of input", "core", "stepped",
                "bare", "naive", "coreutils", "core/bare", "stepped/bare", "core/naive",
                "core/coreutils");
    bool met = true;
    for (const Row& row : rows)
    {
        const std::string& file = row.type == quorvane::FromBase64      ? encoded
                                  : row.type == quorvane::FromBase64URL ? encodedUrl
                                                                        : input;
        std::ifstream probe(file, std::ios::binary | std::ios::ate);
        const double mib = static_cast<double>(probe.tellg()) / (1 << 20);
        const quorvane::Converter converter(row.type, row.lineChoice);
        const int lineLength = converter.LineLength();

        const std::size_t resultSize = converter.ConvertFile(file).size();
        std::string sink;
        const std::vector<std::function<void()>> variants = {
            [&] { sink = converter.ConvertFile(file); },
            [&]
            {
                std::string result;
                result.reserve(resultSize);
                CryptoPP::FileSource(file.c_str(), true, NewFilter(row.type, lineLength, result),
                                     true);
                sink = std::move(result);
            },
            [&]
            {
                std::string result;
                CryptoPP::FileSource(file.c_str(), true, NewFilter(row.type, lineLength, result),
                                     true);
                sink = result;
            },
            // As the window reads files: 4 MiB a step.
            [&]
            {
                quorvane::SteppedConversion stepped(converter, file);
                while (!stepped.Step())
                {
                }
                sink = stepped.TakeResult();
            },
        };
        // Interleaved, so that drift in the machine's speed touches all of them alike.
        std::vector<double> best(variants.size(), 1e30);
        for (int run = 0; run < 3; ++run)
            for (std::size_t v = 0; v < variants.size(); ++v)
            {
                best[v] = std::min(best[v], Time(variants[v], 1));
                sink = std::string();
            }
        const double core = best[0], bare = best[1], naive = best[2], stepped = best[3];
        const std::string command =
            WithFile(row.coreutils, file == encodedUrl ? encodedUrlPadded : file) + " > /dev/null";
        const double coreutils = Time([&] { (void)std::system(command.c_str()); });

        std::printf("%-22s %9.0f %9.0f %9.0f %9.0f %9.0f   %9.2f %12.2f %10.2f %14.2f\n", row.name,
                    mib / core, mib / stepped, mib / bare, mib / naive, mib / coreutils,
                    bare / core, bare / stepped, naive / core, coreutils / core);
        met = met && bare / core >= 0.95 && bare / stepped >= 0.97 && naive / core >= 1.8;
    }
    std::remove(encoded.c_str());
    std::remove(encodedUrl.c_str());
    std::remove(encodedUrlPadded.c_str());
    std::remove(input.c_str());
    std::printf("targets (core >= 0.95 x bare, stepped >= 0.97 x bare, core >= 1.8 x naive): %s\n",
                met ? "met" : "NOT met");

    return MemoryBench(argv[0], dir, rssMiB);
}
