#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <sys/types.h>

namespace CryptoPP
{
class StringSource;
}

namespace quorvane
{

// A failure of our own while saving, with a text for the user.
class WriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Writes every byte of a result to a file without ever leaving a half-written one: the bytes go
// to a temporary file in the target's folder, which replaces the target only once all of them
// are on disk. A target that is a symbolic link has the file it points to replaced, and an
// existing target keeps its permissions. A file whose identity matters (other hard links,
// another owner, or a folder that refuses the replacement) is written in place instead. A
// device is written into directly, and a pipe only while something reads it.
class SafeFileWriter
{
public:
    static constexpr std::size_t kStepBytes = 4 << 20;

    // path holds the file-system bytes of the name; data must outlive the writer. Nothing is
    // written until Step() or Commit(); a writer destroyed before Commit() leaves the target
    // as it was and no temporary file behind.
    SafeFileWriter(const std::string& path, const std::string& data);
    ~SafeFileWriter();

    // Writes up to `bytes` more into the temporary file; true once all are written. The other
    // ways (a pipe, a device, in place) have nothing to do here and write at Commit().
    bool Step(std::size_t bytes = kStepBytes);
    std::size_t Written() const { return m_written; }

    // Writes what is left and puts the file in place. Throws CryptoPP::Exception when the
    // library cannot write, WriteError for the steps around it; the target is untouched after
    // either, unless it is written in place.
    void Commit();

    // All of it in one go.
    static void Write(const std::string& path, const std::string& data);

    // The file a path finally names, following symbolic links (even dangling ones).
    static std::string ResolveLinks(const std::string& path);

private:
    class TempFile;
    enum class Way
    {
        Replace, // a temporary file renamed over the target
        InPlace,
        Device,
        Pipe,
    };

    std::filesystem::path m_target;
    const std::string& m_data;
    bool m_exists = false;
    Way m_way = Way::Replace;
    mode_t m_mode = 0;
    std::unique_ptr<TempFile> m_temp;
    std::unique_ptr<CryptoPP::StringSource> m_source;
    std::size_t m_written = 0;
};

} // namespace quorvane
