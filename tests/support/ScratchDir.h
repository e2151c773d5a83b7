#pragma once

#include <cstddef>
#include <string>

// A private folder for a test's files, removed with everything in it. Names and paths are the
// file system's bytes (UTF-8 here); names may reach into sub-folders.
class ScratchDir
{
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // The folder itself for an empty name.
    std::string Path(const std::string& name = std::string()) const;
    // Writes bytes to name inside the folder and returns its full path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // How many files and folders its top level holds: a leftover temporary file shows here.
    std::size_t Entries() const;

private:
    std::string m_dir;
};

// Every byte of a file; empty when it cannot be read.
std::string ReadBytes(const std::string& path);
