/*
 * Measures this process through procfs and getrusage, and runs commands through the shell.
 */
#include "BenchPlatform.h"

#include <cstdlib>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

namespace bench
{

long ResidentKiB()
{
    // strtol skips the blanks after the six-character label and stops at the unit.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

long PeakKiB()
{
    // Linux counts ru_maxrss in KiB, and it never falls.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::FILE* OpenCommand(const std::string& command)
{
    return popen(command.c_str(), "r");
}

void CloseCommand(std::FILE* output)
{
    pclose(output);
}

bool HasCoreutils()
{
    return true;
}

void SettleDisk()
{
    // Linux waits here for the writes; POSIX only promises to schedule them.
    sync();
}

} // namespace bench
