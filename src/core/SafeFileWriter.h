#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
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
// existing target keeps its group, permissions, extended attributes and access lists. A file
// whose identity matters, or that cannot be replaced (other hard links, another owner, a group
// we cannot give, a mount of its own, a folder that takes no file of ours), is written in place,
// after room for the new bytes has been taken and a copy of its old content put aside to
// restore it from. A device is written into directly, and a pipe only while something reads it,
// never waiting on it for longer than a step.
//
// All of the work is done in steps, so that a program can stay responsive and stop between
// them.
class SafeFileWriter
{
public:
    static constexpr std::size_t kStepBytes = 4 << 20;

    // path holds the file-system bytes of the name. The writer takes the bytes and holds them
    // until TakeData(), so nothing else can free or change them under it; if the constructor
    // throws, data is left with the caller. Nothing is written until Step() or Commit(); a writer
    // destroyed before Commit() leaves the target as it was and no file of its own behind.
    SafeFileWriter(const std::string& path, std::string&& data);
    ~SafeFileWriter();

    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Does up to about `bytes` more of the work; true once all of it before Commit() is done. A
    // pipe that takes nothing makes a step wait a moment and return with nothing done.
    bool Step(std::size_t bytes = kStepBytes);
    // How far the work is, in bytes, and how much there is.
    std::uintmax_t Done() const { return m_saved + m_written; }
    std::uintmax_t Total() const { return (m_backup ? m_oldSize : 0) + m_data.size(); }

    // Does what is left and puts the file in place. Throws CryptoPP::Exception when the file
    // cannot be opened for writing (or a device refuses bytes), WriteError for the rest; the
    // target is as it was after either, unless the message says otherwise.
    void Commit();

    // The bytes back, once the writer has finished with them or is given up.
    std::string TakeData();

    // All of it in one go.
    static void Write(const std::string& path, std::string data);

    // The file a path finally names, following symbolic links (even dangling ones).
    static std::string ResolveLinks(const std::string& path);

private:
    class TempFile;
    class Descriptor;
    class DescriptorStream;
    enum class Way
    {
        Replace, // a temporary file renamed over the target
        InPlace,
        Device,
        Pipe,
    };

    void OpenInPlace();
    // Starts the copy of the old content afresh where temporary files go; false when there is
    // no such place left to try.
    bool MoveBackup();
    bool StepInPlace(std::size_t bytes);
    // Takes the room the new bytes need; false when the file system has none.
    bool ReserveInPlace(int& error);
    // Puts the old bytes back after a failure and throws `what` with the outcome.
    [[noreturn]] void FailInPlace(const std::string& what, int error);
    bool RestoreInPlace() noexcept;
    void CommitInPlace();
    // A pipe or a device, written without ever waiting for long.
    bool StepStream(std::size_t bytes);
    // Pumps up to `bytes` into the temporary file; all of them, message end included, for
    // the largest size_t.
    void PumpReplace(std::size_t bytes);
    void CommitReplace();
    // " The old file is unchanged." where there is one.
    std::string Unchanged() const;

    std::filesystem::path m_target;
    std::string m_data;
    bool m_exists = false;
    Way m_way = Way::Replace;
    struct stat m_old
    {
    };
    std::unique_ptr<TempFile> m_temp;
    std::unique_ptr<DescriptorStream> m_stream;
    std::unique_ptr<CryptoPP::StringSource> m_source;
    std::unique_ptr<Descriptor> m_file;
    std::size_t m_written = 0;
    bool m_committed = false;

    // In place: the old content, put aside before the first new byte goes in.
    std::unique_ptr<TempFile> m_backup;
    std::filesystem::path m_spareFolder;
    std::uintmax_t m_oldSize = 0;
    std::uintmax_t m_saved = 0;
    bool m_touched = false;
};

} // namespace quorvane
