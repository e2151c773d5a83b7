#include "core/system/Cores.h"

#include "core/system/posix/CpuQuota.h"

#include <algorithm>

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
    const unsigned cores = count > 0 ? static_cast<unsigned>(count) : 1;
    // A quota of CPU time (a container's, a service's) runs more workers than it allows only
    // more slowly.
    const unsigned allowed = posix::CoresByQuota();
    return allowed > 0 ? std::min(cores, allowed) : cores;
}

} // namespace quorvane
