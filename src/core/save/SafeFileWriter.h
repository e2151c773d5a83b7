#pragma once

#include "core/save/SaveWay.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace quorvane
{

class BytesSource;
class SaveSource;

// A failure of our own while saving, with a text for the user.
class WriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;

    // Bytes that did not reach `path`, in the library's words as its file sink would say them,
    // then why, then `tail`.
    static WriteError NotWritten(const std::string& path, const std::string& why,
                                 const std::string& tail = "");
};

// Writes every byte of a result to a file without ever leaving a half-written one. The target
// is opened as a plain write would open it, so the system's rules on links and shared folders
// apply. Then one way is chosen for it:
// - a file that a new one can stand in for exactly (ours, one link, its group and attributes
//   ours to give) is replaced: the bytes go to a new file in its folder, which is renamed over
//   it once they are all on disk;
// - any other file is rewritten in place, and only after a whole copy of its old content is
//   kept beside it (or in the user's state folder), to put back after a failure or Cancel;
// - a pipe or a device is written as a stream, a step at a time.
//
// All of the work is done in steps, so that a program can stay responsive and stop between
// them.
class SafeFileWriter
{
public:
    static constexpr std::size_t kStepBytes = SaveWay::kStepBytes;

    // path holds the file-system bytes of the name (UTF-8 on Windows). The writer takes the
    // bytes and holds them until TakeData(), so nothing else can free or change them under it;
    // if the constructor throws, data is left with the caller. Nothing is written until Step()
    // or Commit().
    SafeFileWriter(const std::string& path, std::string&& data);
    // The bytes `source` makes, piece by piece, as the steps go: a file's result is never held
    // whole. The source must outlive the writer.
    SafeFileWriter(const std::string& path, SaveSource& source);
    // Without Commit() or Cancel(), as Cancel() but silent: a copy of old content that could not
    // be put back stays where it is.
    ~SafeFileWriter();

    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Does up to about `bytes` more of the work; true once all of it before Commit() is done. A
    // pipe that takes nothing makes a step wait a moment and return with nothing done. Also
    // throws what the source throws, the target as it was.
    bool Step(std::size_t bytes = kStepBytes);
    // How far the work is, and how much there is (bytes of the source, and of any old content
    // that is kept first).
    std::uintmax_t Done() const;
    std::uintmax_t Total() const;

    // Does what is left and puts the file in place. Throws CryptoPP::Exception when the file
    // cannot be opened for writing (or a device refuses bytes), WriteError for the rest; the
    // target is as it was after either, unless the message says otherwise.
    void Commit();
    // Gives the work up and leaves the target as it was. Throws WriteError when its old content
    // could not be put back; the message names the file that holds it.
    void Cancel();

    // The bytes back, once the writer has finished with them or is given up.
    std::string TakeData();

    // All of it in one go.
    static void Write(const std::string& path, std::string data);

private:
    std::string m_data;
    std::unique_ptr<BytesSource> m_bytes;
    std::unique_ptr<SaveWay> m_way;
};

} // namespace quorvane
