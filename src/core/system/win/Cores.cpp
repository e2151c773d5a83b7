/*
 * Counts the set bits of the process's affinity mask: a mask of binary 1011 gives 3 cores.
 */
#include "core/system/Cores.h"

#include <bit>

#include <windows.h>

namespace quorvane
{

unsigned CoresForThisProcess()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0)
        return 1;
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
}

} // namespace quorvane
