#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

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

    // path holds the file-system bytes of the name (UTF-8 on Windows). The writer takes the
    // bytes and holds them until TakeData(), so nothing else can free or change them under it;
    // if the constructor throws, data is left with the caller. Nothing is written until Step()
    // or Commit(); a writer destroyed before Commit() leaves the target as it was and no file
    // of its own behind.
    SafeFileWriter(const std::string& path, std::string&& data);
    ~SafeFileWriter();

    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Does up to about `bytes` more of the work; true once all of it before Commit() is done. A
    // pipe that takes nothing makes a step wait a moment and return with nothing done.
    bool Step(std::size_t bytes = kStepBytes);
    // How far the work is, in bytes, and how much there is.
    std::uintmax_t Done() const;
    std::uintmax_t Total() const;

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

    // Each platform's own.
    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace quorvane
