// Workers for the cores a CPU quota allows: a container or service given half a core runs one
// worker, not one per processor it may be scheduled on.
#include "core/system/posix/CpuQuota.h"

#include "core/system/Cores.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// Each case writes a small imitation of a cgroup mount, with the two /proc texts that describe it,
// and passes their paths to CoresByQuota, so the machine's own groups play no part.
TEST(CpuQuotaTest, TheTightestQuotaOfTheGroupAndThoseAboveItCountsRoundedUp)
{
    struct Case
    {
        const char* name;
        const char* groups;    // /proc/self/cgroup
        const char* mountRoot; // what the mount shows of the hierarchy
        bool version2;
        std::vector<std::pair<const char*, const char*>> files; // under the mount: name, text
        // Quota divided by period, rounded up: 150000 / 100000 is 1.5 and gives 2. Zero stands for
        // no quota.
        unsigned cores;
    };
    const std::vector<Case> cases = {
        {"v2, half a core", "0::/app\n", "/", true, {{"app/cpu.max", "50000 100000\n"}}, 1},
        {"v2, one and a half", "0::/app\n", "/", true, {{"app/cpu.max", "150000 100000\n"}}, 2},
        {"v2, none", "0::/app\n", "/", true, {{"app/cpu.max", "max 100000\n"}}, 0},
        {"v2, the parent's",
         "0::/a/b\n",
         "/",
         true,
         {{"a/cpu.max", "100000 100000\n"}, {"a/b/cpu.max", "max 100000\n"}},
         1},
        {"v2, a container's own group as its root",
         "0::/\n",
         "/ctr",
         true,
         {{"cpu.max", "200000 100000\n"}},
         2},
        {"v1, one core",
         "4:memory:/x\n3:cpu,cpuacct:/svc\n",
         "/",
         false,
         {{"svc/cpu.cfs_quota_us", "100000\n"}, {"svc/cpu.cfs_period_us", "100000\n"}},
         1},
        {"v1, none",
         "3:cpu:/svc\n",
         "/",
         false,
         {{"svc/cpu.cfs_quota_us", "-1\n"}, {"svc/cpu.cfs_period_us", "100000\n"}},
         0},
        {"no cpu controller", "4:memory:/svc\n", "/", false, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ScratchDir dir;
        const std::string mount = dir.Path("mnt");
        fs::create_directories(mount);
        for (const auto& [name, text] : c.files)
        {
            // A name without a folder, such as "cpu.max", leaves the mount itself here, and
            // create_directories accepts a directory that exists.
            fs::create_directories(fs::path(mount) / fs::path(name).parent_path());
            // The temporary stream closes at the end of the statement, so the text is on file
            // before CoresByQuota reads it.
            std::ofstream(fs::path(mount) / name) << text;
        }
        // One line in mountinfo's format: root and mount point come before the dash, the file
        // system type and its options after it. For version 1 the options name the controllers.
        const std::string mounts =
            std::string("30 20 0:25 ") + c.mountRoot + " " + mount + " rw,relatime - " +
            (c.version2 ? "cgroup2 cgroup2 rw" : "cgroup cgroup rw,cpu,cpuacct") + "\n";
        EXPECT_EQ(quorvane::posix::CoresByQuota(dir.Write("cgroup", c.groups),
                                                dir.Write("mountinfo", mounts)),
                  c.cores);
    }
}

TEST(CpuQuotaTest, AProcessUnderAQuotaOfOneCoreStartsOneWorker)
{
    // A real group of the kernel's, with the process moved into it as a service manager would.
    if (quorvane::CoresForThisProcess() < 2)
        GTEST_SKIP() << "one processor here: a quota of one changes nothing";
    std::string hierarchy;
    for (const char* candidate : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"})
        if (fs::exists(fs::path(candidate) / "cpu.cfs_quota_us"))
            hierarchy = candidate;
    const fs::path group = hierarchy + "/quorvane-test-" + std::to_string(getpid());
    std::error_code error;
    // The empty check comes first, so that no directory is created when no hierarchy was found.
    if (hierarchy.empty() || !fs::create_directory(group, error))
        GTEST_SKIP() << "no CPU group of our own here (it needs root and cgroup v1's cpu)";
    std::ofstream(group / "cpu.cfs_period_us") << 100000;
    std::ofstream(group / "cpu.cfs_quota_us") << 100000;
    // Only the child joins the group; the test process keeps its own limits.
    const pid_t child = fork();
    if (child == 0)
    {
        std::ofstream(group / "cgroup.procs") << getpid() << std::flush;
        // The count travels back as the exit status. _exit skips the exit handlers and buffers
        // inherited from the parent.
        _exit(static_cast<int>(quorvane::CoresForThisProcess()));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The kernel refuses to remove a group that still has a process in it, so this waits for the
    // child first and then retries for about a second. It comes before the assertions, which could
    // leave the test early.
    for (int attempt = 0; attempt < 50 && !fs::remove(group, error); ++attempt)
        usleep(20000);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

} // namespace
