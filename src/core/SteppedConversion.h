#pragma once

#include "core/Converter.h"
#include "core/FileIdentity.h"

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
// progress and stop between steps. Its result is byte for byte the one-step conversion's.
class SteppedConversion
{
public:
    static constexpr std::size_t kStepBytes = 4 << 20;

    // Opens the file (path: its file-system bytes). Throws ReadError for anything but a
    // regular file, CryptoPP::Exception when the library cannot open it.
    SteppedConversion(const Converter& converter, const std::string& path);
    ~SteppedConversion();

    // Converts up to `bytes` more of the file; true once all of it is converted.
    bool Step(std::size_t bytes = kStepBytes);

    std::uintmax_t BytesRead() const { return m_read; }
    std::uintmax_t TotalBytes() const { return m_before.size; }

    // The result, once Step() has returned true. Throws ReadError when the file's size, time
    // or identity changed while it was read.
    std::string TakeResult();

private:
    std::string m_path;
    FileIdentity m_before;
    std::string m_result;
    std::ifstream m_file;
    std::unique_ptr<CryptoPP::FileSource> m_source;
    std::uintmax_t m_read = 0;
    bool m_done = false;
};

} // namespace quorvane
