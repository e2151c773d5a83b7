/*
 * Counts the processors in the calling thread's affinity mask, and falls back to 1 when the mask
 * cannot be read.
 */
#include "core/Cores.h"

#include <sched.h>

namespace quorvane
{

unsigned CoresForThisProcess()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 1;
}

} // namespace quorvane
