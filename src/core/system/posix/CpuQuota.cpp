#include "core/system/posix/CpuQuota.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace quorvane::posix
{

namespace
{

namespace fs = std::filesystem;

// A control group hierarchy the process is in: where it is mounted here, and the process's
// group in it.
struct Hierarchy
{
    fs::path mountPoint;
    fs::path mountRoot; // the part of the hierarchy the mount shows
    fs::path group;
    bool version2 = false;
};

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        parts.push_back(part);
    return parts;
}

// Where the hierarchy with the cpu controller (v1) or the unified one (v2) is mounted.
std::vector<Hierarchy> CpuHierarchies(const std::string& groupsFile, const std::string& mountsFile)
{
    std::vector<Hierarchy> found;
    std::ifstream groups(groupsFile);
    for (std::string line; std::getline(groups, line);)
    {
        // "ID:controllers:path"; the path itself may hold colons.
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::vector<std::string> controllers =
            Split(line.substr(first + 1, second - first - 1), ',');
        const bool version2 = line.compare(0, second + 1, "0::") == 0;
        if (!version2 &&
            std::find(controllers.begin(), controllers.end(), "cpu") == controllers.end())
            continue;
        Hierarchy hierarchy;
        hierarchy.group = line.substr(second + 1);
        hierarchy.version2 = version2;
        found.push_back(hierarchy);
    }
    std::ifstream mounts(mountsFile);
    for (std::string line; std::getline(mounts, line);)
    {
        // "ID parent major:minor root mount-point options [optional...] - type source super".
        const std::vector<std::string> fields = Split(line, ' ');
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 5 || dash == fields.end() || dash + 3 > fields.end())
            continue;
        const std::string& type = *(dash + 1);
        const std::vector<std::string> options = Split(*(dash + 3), ',');
        for (Hierarchy& hierarchy : found)
        {
            const bool matches = hierarchy.version2
                                     ? type == "cgroup2"
                                     : type == "cgroup" && std::find(options.begin(), options.end(),
                                                                     "cpu") != options.end();
            if (matches && hierarchy.mountPoint.empty())
            {
                hierarchy.mountRoot = fields[3];
                hierarchy.mountPoint = fields[4];
            }
        }
    }
    return found;
}

// The cores one group's quota allows; 0 for none.
unsigned GroupCores(const fs::path& folder, bool version2)
{
    long long quota = -1;
    long long period = 0;
    if (version2)
    {
        std::ifstream max(folder / "cpu.max");
        std::string limit;
        if (!(max >> limit >> period) || limit == "max")
            return 0;
        quota = std::atoll(limit.c_str());
    }
    else
    {
        std::ifstream(folder / "cpu.cfs_quota_us") >> quota;
        std::ifstream(folder / "cpu.cfs_period_us") >> period;
    }
    if (quota <= 0 || period <= 0)
        return 0;
    return static_cast<unsigned>(std::max<long long>(1, (quota + period - 1) / period));
}

} // namespace

unsigned CoresByQuota(const std::string& groupsFile, const std::string& mountsFile)
{
    unsigned tightest = 0;
    for (const Hierarchy& hierarchy : CpuHierarchies(groupsFile, mountsFile))
    {
        if (hierarchy.mountPoint.empty())
            continue;
        // The group as the mount shows it: a container sees its own group as the root.
        fs::path group = hierarchy.group.lexically_relative(hierarchy.mountRoot);
        if (group.empty() || *group.begin() == "..")
            group = hierarchy.group.relative_path();
        // The group and every group above it, up to the mount.
        for (fs::path at = group;; at = at.parent_path())
        {
            const unsigned cores = GroupCores(hierarchy.mountPoint / at, hierarchy.version2);
            if (cores > 0)
                tightest = tightest == 0 ? cores : std::min(tightest, cores);
            if (at.empty() || at == at.parent_path())
                break;
        }
    }
    return tightest;
}

} // namespace quorvane::posix
