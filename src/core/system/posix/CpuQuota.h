#pragma once

#include <string>

namespace quorvane::posix
{

// How many cores the CPU quota of the process's control groups lets it use, rounded up (half a
// core is one), the tightest of its group and the groups above it; 0 where none is set. Read
// from the files named, which are the process's own (/proc/self/cgroup, /proc/self/mountinfo)
// unless a test gives others; cgroup v2's cpu.max and v1's cpu.cfs_quota_us alike.
unsigned CoresByQuota(const std::string& groupsFile = "/proc/self/cgroup",
                      const std::string& mountsFile = "/proc/self/mountinfo");

} // namespace quorvane::posix
