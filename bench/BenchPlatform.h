#pragma once

#include <cstdio>
#include <string>

// What the benchmark needs of the system it runs on.
namespace bench
{

// The process's resident memory now, and at its peak, in KiB.
long ResidentKiB();
long PeakKiB();

// A command's standard output to read, or nullptr; closed by CloseCommand.
std::FILE* OpenCommand(const std::string& command);
void CloseCommand(std::FILE* output);

// Returns once every file written so far is on disk, so that the system's writing of them does
// not slow what is measured next.
void SettleDisk();

// Whether coreutils' base64 and basenc are there to compare with.
bool HasCoreutils();

} // namespace bench
