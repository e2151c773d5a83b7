#pragma once

#include "core/convert/Converter.h"
#include "core/system/FileIdentity.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace CryptoPP
{
class FileSource;
}

namespace quorvane
{

// A file conversion done a few MiB at a time, so that a program can stay responsive, show
// progress and stop between steps. Its result is byte for byte the one-step conversion's, but
// only as much of it is held as the caller asks for: all of it, or its first bytes (a preview).
class SteppedConversion
{
public:
    static constexpr std::size_t kStepBytes = 4 << 20;
    static constexpr std::uintmax_t kAll = UINTMAX_MAX;

    // Opens the file (path: its file-system bytes). Throws ReadError for anything but a
    // regular file, CryptoPP::Exception when the library cannot open it. `keep`: how many of
    // the result's first bytes TakeResult() gives; the rest is only counted.
    SteppedConversion(const Converter& converter, const std::string& path,
                      std::uintmax_t keep = kAll);
    ~SteppedConversion();

    // Converts up to `bytes` more of the file; true once all of it is converted, or, after
    // StopOnceKept(), once the kept bytes are all made.
    bool Step(std::size_t bytes = kStepBytes);
    // Only the kept bytes are wanted: the rest of the file is neither read nor converted, and
    // its size is not counted. The kept bytes are the same as a whole conversion's first ones.
    void StopOnceKept() { m_stopOnceKept = true; }

    std::uintmax_t BytesRead() const { return m_read; }
    std::uintmax_t TotalBytes() const { return m_before.size; }
    // How many result bytes the steps so far have made.
    std::uintmax_t ResultSize() const { return m_output.size; }

    // Throws ReadError when the file's size, time or identity changed since it was opened.
    void CheckUnchanged() const;

    // Once Step() has returned true: checks the file and closes it. What happens to the file
    // afterwards does not touch the result.
    void Finish();
    // The kept result, once Step() has returned true; finishes first, if not yet done.
    std::string TakeResult();

    // Where the library's output goes.
    struct Output
    {
        std::string kept;
        std::uintmax_t keep = kAll;
        std::uintmax_t size = 0;

        void Add(const char* bytes, std::size_t length);
    };

private:
    std::string m_path;
    FileIdentity m_before;
    Output m_output;
    std::ifstream m_file;
    std::unique_ptr<CryptoPP::FileSource> m_source;
    std::uintmax_t m_read = 0;
    bool m_done = false;
    bool m_finished = false;
    bool m_stopOnceKept = false;
};

} // namespace quorvane
