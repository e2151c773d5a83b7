#include "BenchPlatform.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

namespace bench
{

namespace
{

PROCESS_MEMORY_COUNTERS Counters()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}

} // namespace

long ResidentKiB()
{
    return static_cast<long>(Counters().WorkingSetSize / 1024);
}

long PeakKiB()
{
    return static_cast<long>(Counters().PeakWorkingSetSize / 1024);
}

std::FILE* OpenCommand(const std::string& command)
{
    return _popen(command.c_str(), "r");
}

void CloseCommand(std::FILE* output)
{
    _pclose(output);
}

bool HasCoreutils()
{
    return false;
}

void SettleDisk()
{
    // Flushing a whole volume takes administrator rights there; under Wine only the ratios
    // count, and both sides of each see the same disk.
}

} // namespace bench
