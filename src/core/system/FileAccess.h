#pragma once

#include <string>

namespace quorvane
{

// What a name leads to, looked at the way files are opened: any name, in folders of any depth.
enum class FileKind
{
    Missing,
    File, // a plain file
    Folder,
    Other, // a pipe, device or socket: it opens, but may never end
};

// path: the file-system bytes of a name (UTF-8 on Windows).
FileKind KindOf(const std::string& path);

// Whether the system would let this process read, or write, what the name leads to (a file, or
// a folder to make files in), as far as it says without opening it.
bool MayRead(const std::string& path);
bool MayWrite(const std::string& path);

} // namespace quorvane
