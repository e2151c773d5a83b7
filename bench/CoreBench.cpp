// Throughput of the core's file conversions against the bare Crypto++ pipeline, the naive form
// (unreserved sink, then a copy) and coreutils, all on one generated file in one run, and of
// Save File streamed against converting first and writing after; then the peak memory of
// CONVERT and of Save File over the idle process for files of 1 and 4 GiB, each measured in a
// child process of its own, and Save File decoding such files of zero bytes with four alphabet
// characters in them (--memory-only runs just these).
//
//   quorvane_bench [--size-mib N] [--dir DIR] [--rss-mib N,N...] [--memory-only]
#include "BenchPlatform.h"
#include "core/convert/ConversionSource.h"
#include "core/convert/Converter.h"
#include "core/convert/SteppedConversion.h"
#include "core/display/DisplayText.h"
#include "core/save/SafeFileWriter.h"
#include "core/system/Cores.h"

#include <cryptopp/base64.h>
#include <cryptopp/files.h>
#include <cryptopp/filters.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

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

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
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
    int lineLength;
    const char* coreutils; // FILE is replaced by the input
};

std::string WithFile(std::string command, const std::string& path)
{
    return command.replace(command.find("FILE"), 4, path);
}

using bench::PeakKiB;
using bench::ResidentKiB;

// CONVERT of a file, as the window runs it: read and converted only as far as the box's share
// of the result goes. Prints that share's size, the memory, and the seconds it took.
int ConvertRssChild(const std::string& path)
{
    const long before = ResidentKiB();
    const auto start = Clock::now();
    quorvane::SteppedConversion conversion(quorvane::Converter(quorvane::ToBase64, 76), path,
                                           quorvane::kFileDisplayLimit);
    conversion.StopOnceKept();
    while (!conversion.Step())
    {
    }
    const std::uintmax_t size = conversion.TakeResult().size();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%ju %ld %ld %f\n", size, before, PeakKiB(), seconds);
    return 0;
}

// Save File of a file, as the window runs it: converted while it is written ("to Base64" with
// 76-character lines, or `type`).
int SaveRssChild(const std::string& path, const std::string& out, int type = quorvane::ToBase64)
{
    const long before = ResidentKiB();
    const auto start = Clock::now();
    const quorvane::Converter converter(type, 76);
    quorvane::ConversionSource source(converter, path, quorvane::kFileDisplayLimit);
    quorvane::SafeFileWriter writer(out, source);
    while (!writer.Step())
    {
    }
    writer.Commit();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::ifstream saved(out, std::ios::binary | std::ios::ate);
    std::printf("%ju %ld %ld %f\n", static_cast<std::uintmax_t>(saved.tellg()), before, PeakKiB(),
                seconds);
    return 0;
}

struct ChildFigures
{
    std::uintmax_t resultBytes = 0;
    double overMiB = 0; // peak memory over the idle process
    double seconds = 0;
};

// Runs one of the children above; false when it failed.
bool RunChild(const std::string& command, ChildFigures& figures)
{
    FILE* child = bench::OpenCommand(command);
    long beforeKiB = 0;
    long peakKiB = 0;
    const bool got = child && std::fscanf(child, "%ju %ld %ld %lf", &figures.resultBytes,
                                          &beforeKiB, &peakKiB, &figures.seconds) == 4;
    if (child)
        bench::CloseCommand(child);
    figures.overMiB = static_cast<double>(peakKiB - beforeKiB) / 1024;
    return got;
}

// Save File "from Base64" of a file of zero bytes (a disk image, a binary file chosen by
// mistake) with four alphabet characters in it, one group split between its first bytes and
// its last, against the same file with none: the decoder skips what is around them, so it
// must take about as long and as little memory, whatever the size.
bool FewAlphabetBench(const std::string& self, const std::string& dir,
                      const std::vector<std::uint64_t>& sizesMiB)
{
    const std::string input = dir + "/quorvane-bench-sparse.b64";
    const std::string saved = dir + "/quorvane-bench-sparse.bin";
    constexpr double kLimitMiB = 64;
    constexpr double kTimesZeros = 3;
    bool met = true;
    std::printf("\n%-38s %9s %9s %16s %14s\n", "Save File, from Base64", "MiB/s", "seconds",
                "peak over idle", "x zero bytes");
    for (const std::uint64_t mib : sizesMiB)
    {
        double zerosSeconds = 0;
        for (const bool letters : {false, true})
        {
            // Sparse: its zeros cost no disk and come back at once.
            std::remove(input.c_str());
            std::ofstream(input, std::ios::binary) << (letters ? "QUJ" : "");
            std::filesystem::resize_file(input, mib << 20);
            if (letters)
                std::fstream(input, std::ios::binary | std::ios::in | std::ios::out)
                    .seekp(static_cast<std::streamoff>((mib << 20) - 1))
                    .put('D');
            ChildFigures figures;
            const bool got = RunChild(self + " --save-rss-child " + input + " " + saved + " " +
                                          std::to_string(quorvane::FromBase64),
                                      figures);
            std::remove(saved.c_str());
            const std::string name =
                std::to_string(mib) + " MiB, " + (letters ? "four alphabet characters" : "none");
            if (!got)
            {
                std::printf("%-38s the child process failed\n", name.c_str());
                met = false;
                continue;
            }
            if (!letters)
                zerosSeconds = figures.seconds;
            const double times = figures.seconds / zerosSeconds;
            const bool rowMet = figures.overMiB < kLimitMiB && (!letters || times <= kTimesZeros);
            met = met && rowMet;
            char timesText[16] = "";
            if (letters)
                std::snprintf(timesText, sizeof timesText, "%.2f", times);
            std::printf("%-38s %9.0f %9.2f %12.1f MiB %14s %s\n", name.c_str(),
                        static_cast<double>(mib) / figures.seconds, figures.seconds,
                        figures.overMiB, timesText, rowMet ? "met" : "NOT met");
        }
    }
    std::remove(input.c_str());
    std::printf("few alphabet characters (under 64 MiB over idle, at most 3 x the time of zero "
                "bytes): %s\n",
                met ? "met" : "NOT met");
    return met;
}

// The memory CONVERT and Save File take over the idle process, for files of each size, each
// in a fresh process so that nothing else counts: it must not grow with the file.
int MemoryBench(const std::string& self, const std::string& dir,
                const std::vector<std::uint64_t>& sizesMiB)
{
    const std::string big = dir + "/quorvane-bench-rss.bin";
    const std::string saved = dir + "/quorvane-bench-saved.b64";
    constexpr double kLimitMiB = 64;
    constexpr double kPreviewSeconds = 0.5;
    bool met = true;
    bool quick = true;
    std::printf("\n%-32s %12s %14s %16s\n", "to Base64 (76)", "result MiB", "peak over idle",
                "limit (64 MiB)");
    for (const std::uint64_t mib : sizesMiB)
    {
        WriteFile(big, mib << 20);
        for (const bool save : {false, true})
        {
            const std::string command = self + (save ? " --save-rss-child " + big + " " + saved
                                                     : " --convert-rss-child " + big);
            ChildFigures figures;
            const bool got = RunChild(command, figures);
            const double seconds = figures.seconds;
            std::remove(saved.c_str());
            if (!got)
            {
                std::printf("%s of %llu MiB: the child process failed\n",
                            save ? "Save File" : "CONVERT", static_cast<unsigned long long>(mib));
                met = false;
                continue;
            }
            const double over = figures.overMiB;
            met = met && over < kLimitMiB;
            std::printf(
                "%-32s %12.0f %11.1f MiB %16s\n",
                ((save ? "Save File, " : "CONVERT, ") + std::to_string(mib) + " MiB file").c_str(),
                static_cast<double>(figures.resultBytes) / (1 << 20), over,
                over < kLimitMiB ? "met" : "NOT met");
            if (!save)
            {
                // What it shows is all it reads: the time must not grow with the file.
                quick = quick && seconds < kPreviewSeconds;
                std::printf("%-32s %12.3f s %26s\n", "  its preview shown after", seconds,
                            seconds < kPreviewSeconds ? "met (under 0.5 s)" : "NOT met (0.5 s)");
            }
        }
        std::remove(big.c_str());
    }
    std::printf("memory target (under 64 MiB over idle at every size): %s\n",
                met ? "met" : "NOT met");
    std::printf("CONVERT's preview (under 0.5 s at every size): %s\n", quick ? "met" : "NOT met");
    const bool few = FewAlphabetBench(self, dir, sizesMiB);
    return met && quick && few ? 0 : 1;
}

// Save File of a file streamed against the window's former way, the whole result converted into
// memory and then written; interleaved, best of three. Target: at least 0.97 as fast.
bool SaveSpeedBench(const std::string& input, const std::string& dir)
{
    const std::string out = dir + "/quorvane-bench-save.out";
    std::ifstream probe(input, std::ios::binary | std::ios::ate);
    const double mib = static_cast<double>(probe.tellg()) / (1 << 20);
    std::printf("\n%-22s %14s %9s %7s\n", "Save File, MiB/s", "convert+write", "streamed", "ratio");
    bool met = true;
    for (const auto& [name, type, line] :
         {std::tuple{"encode Base64, 76", quorvane::ToBase64, 76},
          std::tuple{"encode Base64URL", quorvane::ToBase64URL, 0}})
    {
        const quorvane::Converter converter(type, line);
        const std::vector<std::function<void()>> variants = {
            [&]
            {
                quorvane::SteppedConversion conversion(converter, input);
                while (!conversion.Step())
                {
                }
                quorvane::SafeFileWriter::Write(out, conversion.TakeResult());
            },
            [&]
            {
                quorvane::ConversionSource source(converter, input, quorvane::kFileDisplayLimit);
                quorvane::SafeFileWriter writer(out, source);
                while (!writer.Step())
                {
                }
                writer.Commit();
            },
        };
        std::vector<double> best(variants.size(), 1e30);
        for (int run = 0; run < 3; ++run)
            for (std::size_t v = 0; v < variants.size(); ++v)
            {
                best[v] = std::min(best[v], Time(variants[v], 1));
                std::remove(out.c_str());
            }
        const double ratio = best[0] / best[1];
        met = met && ratio >= 0.97;
        std::printf("%-22s %14.0f %9.0f %7.2f\n", name, mib / best[0], mib / best[1], ratio);
    }
    std::printf("target (streamed >= 0.97 x convert+write): %s\n", met ? "met" : "NOT met");
    return met;
}

// Save File on one thread (the caller's, as on a one-core machine) against every core, the same
// run, interleaved, `runs` times each: the encoders, and the decoders on clean text and on text
// with a line break every 76 characters and noise. A shared machine's speed drifts by half from
// one minute to the next, so the ratio held to the target is the median of each pair of runs
// made one after the other (the drift touches both alike); the speeds printed are medians, and
// the lowest pair and the ratio of the two bests are printed beside it. Target: 0.9 of the one
// thread's speed more for each core, up to two (1.8 x on two cores).
bool SaveWorkersBench(const std::string& input, const std::string& dir, int runs)
{
    const std::string out = dir + "/quorvane-bench-workers.out";
    const std::string clean = dir + "/quorvane-bench-clean.b64";
    const std::string noisy = dir + "/quorvane-bench-noisy.b64";
    {
        const std::string text = quorvane::Converter(quorvane::ToBase64, 0).ConvertFile(input);
        std::ofstream(clean, std::ios::binary) << text;
        std::string mixed;
        mixed.reserve(text.size() + text.size() / 38);
        for (std::size_t at = 0; at < text.size(); at += 76)
            mixed.append(text, at, 76).append(at % 7 == 0 ? " =\n" : "\r\n");
        std::ofstream(noisy, std::ios::binary) << mixed;
    }
    // Three gibibytes just written would otherwise go to the disk during the first row.
    bench::SettleDisk();
    const unsigned cores = quorvane::CoresForThisProcess();
    const double target = 0.9 * std::min(cores, 2u);
    std::printf("\n%-28s %9s %9s %7s %7s %7s   (%u cores)\n", "Save File, MiB/s of input",
                "1 thread", "all", "ratio", "lowest", "bests", cores);
    bool met = true;
    for (const auto& [name, type, line, file] :
         {std::tuple{"encode Base64, None", quorvane::ToBase64, 0, &input},
          std::tuple{"encode Base64, 76", quorvane::ToBase64, 76, &input},
          std::tuple{"encode Base64URL", quorvane::ToBase64URL, 0, &input},
          std::tuple{"decode Base64, clean", quorvane::FromBase64, 0, &clean},
          std::tuple{"decode Base64, 76 + noise", quorvane::FromBase64, 0, &noisy}})
    {
        const quorvane::Converter converter(type, line);
        std::ifstream probe(*file, std::ios::binary | std::ios::ate);
        const double mib = static_cast<double>(probe.tellg()) / (1 << 20);
        const auto save = [&](unsigned workers)
        {
            quorvane::ConversionSource source(converter, *file, quorvane::kFileDisplayLimit,
                                              workers);
            quorvane::SafeFileWriter writer(out, source);
            writer.Commit();
        };
        std::vector<double> one;
        std::vector<double> all;
        std::vector<double> ratios;
        for (int run = 0; run < runs; ++run)
        {
            for (const unsigned workers : {1u, 0u})
            {
                (workers == 1 ? one : all).push_back(Time([&] { save(workers); }, 1));
                std::remove(out.c_str());
            }
            ratios.push_back(one.back() / all.back());
        }
        const double ratio = Median(ratios);
        met = met && ratio >= target;
        std::printf("%-28s %9.0f %9.0f %7.2f %7.2f %7.2f\n", name, mib / Median(one),
                    mib / Median(all), ratio, *std::min_element(ratios.begin(), ratios.end()),
                    *std::min_element(one.begin(), one.end()) /
                        *std::min_element(all.begin(), all.end()));
    }
    std::remove(clean.c_str());
    std::remove(noisy.c_str());
    std::printf("target (median ratio of every row >= %.1f x one thread): %s\n", target,
                met ? "met" : "NOT met");
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::uint64_t sizeMiB = 256;
    std::vector<std::uint64_t> rssMiB = {1024, 4096};
    std::string dir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    bool memoryOnly = false;
    bool workersOnly = false;
    int saveRuns = 5;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--convert-rss-child" && i + 1 < argc)
            return ConvertRssChild(argv[i + 1]);
        if (arg == "--save-rss-child" && i + 2 < argc)
            return SaveRssChild(argv[i + 1], argv[i + 2],
                                i + 3 < argc ? std::atoi(argv[i + 3]) : quorvane::ToBase64);
        if (arg == "--memory-only")
            memoryOnly = true;
        if (arg == "--workers-only")
            workersOnly = true;
        if (arg == "--save-runs" && i + 1 < argc)
            saveRuns = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--size-mib" && i + 1 < argc)
            sizeMiB = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--rss-mib" && i + 1 < argc)
        {
            // A list: --rss-mib 1024,4096
            rssMiB.clear();
            for (const char* at = argv[++i]; *at;)
            {
                char* end = nullptr;
                rssMiB.push_back(std::strtoull(at, &end, 10));
                at = *end == ',' ? end + 1 : end;
                if (end == at && *at)
                    break;
            }
        }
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
    if (workersOnly)
    {
        const bool met = SaveWorkersBench(input, dir, saveRuns);
        std::remove(input.c_str());
        return met ? 0 : 1;
    }
    {
        std::string text = quorvane::Converter(quorvane::ToBase64, 76).ConvertFile(input);
        std::ofstream(encoded, std::ios::binary) << text;
        text = quorvane::Converter(quorvane::ToBase64URL, 0).ConvertFile(input);
        std::ofstream(encodedUrl, std::ios::binary) << text;
        text.append((4 - text.size() % 4) % 4, '=');
        std::ofstream(encodedUrlPadded, std::ios::binary) << text;
    }
    bench::SettleDisk();

    const Row rows[] = {
        {"encode Base64, None", quorvane::ToBase64, 0, "base64 -w 0 FILE"},
        {"encode Base64, 64", quorvane::ToBase64, 64, "base64 -w 64 FILE"},
        {"encode Base64, 76", quorvane::ToBase64, 76, "base64 FILE"},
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
        const quorvane::Converter converter(row.type, row.lineLength);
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
        // Where there is none to compare with (Windows), its column says nothing.
        const double coreutils =
            bench::HasCoreutils() ? Time([&] { (void)std::system(command.c_str()); }) : 0.0 / 0.0;

        std::printf("%-22s %9.0f %9.0f %9.0f %9.0f %9.0f   %9.2f %12.2f %10.2f %14.2f\n", row.name,
                    mib / core, mib / stepped, mib / bare, mib / naive, mib / coreutils,
                    bare / core, bare / stepped, naive / core, coreutils / core);
        met = met && bare / core >= 0.95 && bare / stepped >= 0.97;
    }
    std::remove(encoded.c_str());
    std::remove(encodedUrl.c_str());
    std::remove(encodedUrlPadded.c_str());
    std::printf("targets (core >= 0.95 x bare, stepped >= 0.97 x bare): %s\n",
                met ? "met" : "NOT met");
    SaveSpeedBench(input, dir);
    SaveWorkersBench(input, dir, saveRuns);
    std::remove(input.c_str());

    return MemoryBench(argv[0], dir, rssMiB);
}
