#pragma once

#include "core/system/FileIdentity.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace quorvane
{

// An input file that cannot give a whole, stable result; what() is a sentence for the user.
class ReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// An input file, read only while it stays the file it was when it was opened.
class SourceFile
{
public:
    SourceFile() = delete;

    // Opens a file to convert (path: its file-system bytes) and looks at it first: throws
    // ReadError for anything but a regular file, CryptoPP::Exception when the library cannot
    // open it.
    static FileIdentity Open(const std::string& path, std::ifstream& file);
    // Throws ReadError when the file's size, time or identity is no longer `before`.
    static void CheckUnchanged(const std::string& path, const FileIdentity& before);
};

} // namespace quorvane
