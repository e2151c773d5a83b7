#pragma once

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
// existing target keeps its permissions. A file whose identity matters (other hard links,
// another owner, or a folder that refuses the replacement) is written in place instead. A
// device is written into directly, and a pipe only while something reads it.
class SafeFileWriter
{
public:
    // path holds the file-system bytes of the name. Throws CryptoPP::Exception when the library
    // cannot write, WriteError for the steps around it; the target is untouched after either.
    static void Write(const std::string& path, const std::string& data);

    // The file a path finally names, following symbolic links (even dangling ones).
    static std::string ResolveLinks(const std::string& path);
};

} // namespace quorvane
