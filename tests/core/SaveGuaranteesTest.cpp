// What a save promises at the edges: the kernel's rules in shared folders, the modes and
// attributes a file keeps or gets, a way back from every in-place write, and what a crash
// leaves.
#include "core/convert/ConversionSource.h"
#include "core/convert/Converter.h"
#include "core/save/SafeFileWriter.h"
#include "support/ScratchDir.h"
#include "support/posix/FileSizeLimit.h"
#include "support/posix/OwnMounts.h"

#include <cryptopp/cryptlib.h>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
int g_umaskCalls = 0;
bool g_failSync = false;
bool g_noUnnamedFiles = false;
// The mode each file of ours had at the moment it was made, by name.
std::vector<std::pair<std::string, mode_t>> g_madeModes;
} // namespace

// While g_noUnnamedFiles is set, no file is made without a name, as on vfat, NFS or FUSE
// mounts: the save names its new file from the start.
extern "C" int open(const char* path, int flags, ...)
{
    if (g_noUnnamedFiles && (flags & O_TMPFILE) == O_TMPFILE)
    {
        errno = EOPNOTSUPP;
        return -1;
    }
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
    {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    const int fd = static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
    struct stat made
    {
    };
    if (fd >= 0 && (flags & O_CREAT) != 0 && std::strstr(path, ".quorvane-") != nullptr &&
        fstat(fd, &made) == 0)
        g_madeModes.emplace_back(path, made.st_mode & 07777);
    return fd;
}

// Counts every change of the umask made in this program: a writer that set it to 0 for a
// moment would give files another thread creates meanwhile everyone's read and write.
extern "C" mode_t umask(mode_t mask)
{
    ++g_umaskCalls;
    return static_cast<mode_t>(syscall(SYS_umask, mask));
}

// Fails while g_failSync is set, as a disk that cannot keep what it was given.
extern "C" int fsync(int fd)
{
    if (g_failSync)
    {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace
{

namespace fs = std::filesystem;
using quorvane::SafeFileWriter;

constexpr uid_t kNobody = 65534;

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

mode_t ModeOf(const std::string& path)
{
    struct stat status
    {
    };
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

std::string Attribute(const std::string& path, const char* name)
{
    std::array<char, 512> value{};
    const ssize_t size = getxattr(path.c_str(), name, value.data(), value.size());
    return size < 0 ? std::string() : std::string(value.data(), static_cast<std::size_t>(size));
}

// The kernel's settings are the whole machine's: while a test changes some, no other test (in
// this run or another beside it) changes them, or one test's restore would switch them off
// under the other.
class KernelSettingsLock
{
public:
    KernelSettingsLock()
        : m_fd(open("/tmp/quorvane-kernel-settings.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0)
            flock(m_fd, LOCK_EX);
    }
    ~KernelSettingsLock()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    KernelSettingsLock(const KernelSettingsLock&) = delete;
    KernelSettingsLock& operator=(const KernelSettingsLock&) = delete;

private:
    int m_fd;
};

// Sets a kernel setting for as long as it lives; Active() is false where it cannot be set.
class Sysctl
{
public:
    Sysctl(std::string name, const std::string& value) : m_path("/proc/sys/fs/" + std::move(name))
    {
        m_old = ReadBytes(m_path);
        std::ofstream out(m_path);
        out << value;
        out.close();
        m_active = out.good() && ReadBytes(m_path).substr(0, value.size()) == value;
    }
    ~Sysctl()
    {
        if (m_active)
            std::ofstream(m_path) << m_old;
    }
    bool Active() const { return m_active; }

private:
    std::string m_path;
    std::string m_old;
    bool m_active = false;
};

// Marks a folder append-only or immutable (chattr +a, +i) for as long as it lives; Active() is
// false where the file system or our rights do not allow it.
class FolderFlag
{
public:
    // The kernel's FS_APPEND_FL and FS_IMMUTABLE_FL; <linux/fs.h> clashes with <sys/mount.h>.
    static constexpr int kAppendOnly = 0x20;
    static constexpr int kImmutable = 0x10;

    FolderFlag(const std::string& folder, int flag)
        : m_fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        int flags = 0;
        m_active = m_fd >= 0 && ioctl(m_fd, kGetFlags, &flags) == 0 &&
                   (flags |= flag, ioctl(m_fd, kSetFlags, &flags) == 0);
        m_flag = flag;
    }
    ~FolderFlag()
    {
        int flags = 0;
        if (m_active && ioctl(m_fd, kGetFlags, &flags) == 0)
        {
            flags &= ~m_flag;
            ioctl(m_fd, kSetFlags, &flags);
        }
        if (m_fd >= 0)
            close(m_fd);
    }
    FolderFlag(const FolderFlag&) = delete;
    FolderFlag& operator=(const FolderFlag&) = delete;
    bool Active() const { return m_active; }

private:
    static constexpr unsigned long kGetFlags = _IOR('f', 1, long);
    static constexpr unsigned long kSetFlags = _IOW('f', 2, long);
    int m_fd;
    int m_flag = 0;
    bool m_active = false;
};

// Every row twice: the new bytes held in memory (typed text), and streamed from a file decoded
// as it is written (Save File of a file).
class SaveGuaranteesTest : public ::testing::TestWithParam<bool>
{
protected:
    std::string Path(const std::string& name) const { return m_dir.Path(name); }

    // A writer of `bytes` to `path`, from either source.
    std::unique_ptr<SafeFileWriter> Writer(const std::string& path, const std::string& bytes)
    {
        if (!GetParam())
            return std::make_unique<SafeFileWriter>(path, std::string(bytes));
        const std::string input = m_inputs.Write("input" + std::to_string(m_sources.size()),
                                                 m_encoder.ConvertBytes(bytes));
        m_sources.push_back(std::make_unique<quorvane::ConversionSource>(m_decoder, input, 10000));
        return std::make_unique<SafeFileWriter>(path, *m_sources.back());
    }

    void Save(const std::string& path, const std::string& bytes) { Writer(path, bytes)->Commit(); }

    // What saving `bytes` to `path` throws, or "" when nothing is thrown.
    std::string SaveError(const std::string& path, const std::string& bytes)
    {
        try
        {
            Save(path, bytes);
        }
        catch (const std::exception& e)
        {
            return e.what();
        }
        return "";
    }

    // Saves `bytes` over `path` in a child process that waits for a word before each step, and
    // kills it with SIGKILL before step `killAt`.
    void SaveAndKill(const std::string& path, const std::string& bytes, int killAt);

    ScratchDir m_dir;
    ScratchDir m_inputs;
    const quorvane::Converter m_encoder{quorvane::ToBase64, 0};
    const quorvane::Converter m_decoder{quorvane::FromBase64, 0};
    std::vector<std::unique_ptr<quorvane::ConversionSource>> m_sources;
};

TEST_P(SaveGuaranteesTest, InAStickySharedFolderTheKernelsRulesDecide)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "planting another user's files needs root";
    // What a Debian desktop sets; these containers have them off.
    const KernelSettingsLock lock;
    const Sysctl links("protected_symlinks", "1");
    const Sysctl regular("protected_regular", "1");
    const Sysctl fifos("protected_fifos", "1");
    if (!links.Active() || !regular.Active() || !fifos.Active())
        GTEST_SKIP() << "the kernel's protections cannot be switched on here";

    // A /tmp-like folder of root's, where nobody has planted files for root to save over.
    fs::create_directory(Path("secret"));
    m_dir.Write("secret/config", "root's own");
    fs::create_directory(Path("shared"));
    chmod(Path("shared").c_str(), 01777);
    const auto plant = [&](const std::string& name)
    { ASSERT_EQ(lchown(Path(name).c_str(), kNobody, kNobody), 0); };
    fs::create_symlink(Path("secret/config"), Path("shared/report.b64"));
    plant("shared/report.b64");
    fs::create_symlink(Path("secret/planted"), Path("shared/dangling.b64"));
    plant("shared/dangling.b64");
    m_dir.Write("shared/leak.b64", "nobody's");
    chmod(Path("shared/leak.b64").c_str(), 0666);
    plant("shared/leak.b64");
    ASSERT_EQ(mkfifo(Path("shared/fifo.b64").c_str(), 0666), 0);
    plant("shared/fifo.b64");
    const int reader = open(Path("shared/fifo.b64").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    for (const char* name : {"report.b64", "dangling.b64", "leak.b64", "fifo.b64"})
    {
        SCOPED_TRACE(name);
        const std::string path = Path("shared/") + name;
        EXPECT_EQ(SaveError(path, "root's secret"),
                  "FileSink: error opening file for writing: " + path);
    }
    EXPECT_EQ(ReadBytes(Path("secret/config")), "root's own");
    EXPECT_FALSE(fs::exists(Path("secret/planted")));
    EXPECT_EQ(ReadBytes(Path("shared/leak.b64")), "nobody's");
    std::array<char, 16> got{};
    EXPECT_EQ(read(reader, got.data(), got.size()), 0) << "the pipe's reader got bytes";
    close(reader);

    // Root's own link there is followed, as the kernel follows it.
    fs::create_symlink(Path("secret/config"), Path("shared/own.b64"));
    EXPECT_EQ(SaveError(Path("shared/own.b64"), "through our link"), "");
    EXPECT_EQ(ReadBytes(Path("secret/config")), "through our link");
    EXPECT_EQ(Names(Path("secret")).size(), 1u);
}

TEST_P(SaveGuaranteesTest, ALoopOfLinksIsAnError)
{
    fs::create_symlink("b.b64", Path("a.b64"));
    fs::create_symlink("a.b64", Path("b.b64"));
    EXPECT_EQ(SaveError(Path("a.b64"), "x"),
              "cannot open " + Path("a.b64") + ": Too many levels of symbolic links.");
    EXPECT_TRUE(fs::is_symlink(Path("a.b64")));
    EXPECT_EQ(m_dir.Entries(), 2u);
}

TEST_P(SaveGuaranteesTest, ANewFileGetsWhatAPlainCreateGivesAndTheUmaskIsNeverChanged)
{
    // A folder whose default access list gives one other user read and write, and nobody else
    // anything: a new file follows it, whatever the umask says.
    fs::create_directory(Path("shared"));
    const std::string list("\x02\0\0\0"
                           "\x01\0\x06\0\xff\xff\xff\xff"
                           "\x02\0\x06\0\xfe\xff\0\0"
                           "\x04\0\0\0\xff\xff\xff\xff"
                           "\x10\0\x06\0\xff\xff\xff\xff"
                           "\x20\0\0\0\xff\xff\xff\xff",
                           44);
    const bool lists = setxattr(Path("shared").c_str(), "system.posix_acl_default", list.data(),
                                list.size(), 0) == 0;
    const int plain = open(Path("shared/plain.b64").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(plain, 0);
    close(plain);

    // Made without a name and then named, and named from the start (no unnamed files there).
    for (const bool named : {false, true})
    {
        SCOPED_TRACE(named);
        g_umaskCalls = 0;
        g_noUnnamedFiles = named;
        Save(Path("shared/saved.b64"), "new");
        g_noUnnamedFiles = false;
        EXPECT_EQ(g_umaskCalls, 0);
        EXPECT_EQ(ReadBytes(Path("shared/saved.b64")), "new");
        EXPECT_EQ(ModeOf(Path("shared/saved.b64")), ModeOf(Path("shared/plain.b64")));
        EXPECT_EQ(Attribute(Path("shared/saved.b64"), "system.posix_acl_access"),
                  Attribute(Path("shared/plain.b64"), "system.posix_acl_access"));
        if (lists)
        {
            EXPECT_EQ(ModeOf(Path("shared/saved.b64")), 0660u);
        }
        EXPECT_EQ(Names(Path("shared")).size(), 2u);
        fs::remove(Path("shared/saved.b64"));
    }
}

TEST_P(SaveGuaranteesTest, NoFileOfOursIsOpenToOthersBeforeItIsWhole)
{
    // A private file in a folder everyone may read: the new bytes in a named new file, or the
    // old ones in the copy kept while it is rewritten, are the owner's alone from the moment
    // the file is made, not only once its mode is set.
    chmod(m_dir.Path().c_str(), 0755);
    for (const bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace);
        m_dir.Write("secret.b64", std::string(50000, 'o'));
        chmod(Path("secret.b64").c_str(), 0600);
        if (inPlace)
            fs::create_hard_link(Path("secret.b64"), Path("link.b64"));
        g_madeModes.clear();
        g_noUnnamedFiles = true;
        const std::string error = SaveError(Path("secret.b64"), std::string(100000, 'n'));
        g_noUnnamedFiles = false;
        EXPECT_EQ(error, "");
        EXPECT_FALSE(g_madeModes.empty()) << "no named file of ours was made";
        for (const auto& [name, mode] : g_madeModes)
            EXPECT_EQ(mode & 0077, 0u) << name << " was open to others when it was made";
        EXPECT_EQ(ModeOf(Path("secret.b64")), 0600u);
        EXPECT_TRUE(ReadBytes(Path("secret.b64")) == std::string(100000, 'n'));
        EXPECT_EQ(m_dir.Entries(), inPlace ? 2u : 1u);
        fs::remove(Path("link.b64"));
    }
}

TEST_P(SaveGuaranteesTest, SetIdStickyBitsAndCapabilitiesAreKept)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "set-id bits of a group we are not in, and capabilities, need root";
    // Replaced, and written in place (another link), on top of the new bytes.
    for (const bool inPlace : {false, true})
    {
        for (const mode_t mode : {04755u, 02775u, 01644u, 06750u})
        {
            SCOPED_TRACE(std::to_string(inPlace) + " " + std::to_string(mode));
            m_dir.Write("tool", std::string(20000, 'o'));
            ASSERT_EQ(chmod(Path("tool").c_str(), mode), 0);
            if (inPlace)
                fs::create_hard_link(Path("tool"), Path("link"));
            Save(Path("tool"), std::string(30000, 'n'));
            EXPECT_EQ(ModeOf(Path("tool")), mode);
            EXPECT_EQ(ReadBytes(Path("tool")), std::string(30000, 'n'));
            fs::remove(Path("link"));
        }
    }

    // A file capability (version 2: the permitted set holds CAP_NET_BIND_SERVICE).
    const std::string capability("\x00\x00\x00\x02"
                                 "\x00\x04\x00\x00\x00\x00\x00\x00"
                                 "\x00\x00\x00\x00\x00\x00\x00\x00",
                                 20);
    if (setxattr(Path("tool").c_str(), "security.capability", capability.data(), capability.size(),
                 0) != 0)
        GTEST_SKIP() << "this file system keeps no capabilities: " << std::strerror(errno);
    for (const bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace);
        if (inPlace)
            fs::create_hard_link(Path("tool"), Path("link"));
        Save(Path("tool"), std::string(100, inPlace ? 'i' : 'r'));
        EXPECT_EQ(Attribute(Path("tool"), "security.capability"), capability);
        fs::remove(Path("link"));
    }
}

// The copy of old content a save left in `folder`, by its whole name; "" when there is none.
std::string KeptCopy(const std::string& folder)
{
    for (const std::string& name : Names(folder))
        if (name.find(".quorvane-old-") != std::string::npos &&
            name.find("-partial") == std::string::npos)
            return folder + "/" + name;
    return "";
}

TEST_P(SaveGuaranteesTest, AnInPlaceSaveWhoseUndoFailsNamesTheWholeCopy)
{
    const std::string old(200000, 'o');
    const std::string bytes(300000, 'n');
    // The new bytes fail half-way, and so does putting the old back; then a Cancel whose undo
    // fails the same way.
    for (const bool cancel : {false, true})
    {
        SCOPED_TRACE(cancel);
        m_dir.Write("one.bin", old);
        fs::create_hard_link(Path("one.bin"), Path("two.bin"));
        std::string error;
        {
            const auto writer = Writer(Path("one.bin"), std::string(bytes));
            while (writer->Done() <= old.size())
                ASSERT_FALSE(writer->Step(50000));
            const FileSizeLimit limit(150000);
            try
            {
                if (cancel)
                    writer->Cancel();
                else
                    writer->Commit();
            }
            catch (const quorvane::WriteError& e)
            {
                error = e.what();
            }
        }
        const std::string copy = KeptCopy(m_dir.Path());
        ASSERT_NE(copy, "");
        EXPECT_EQ(error, std::string(cancel ? "the save was cancelled, but the old content of " +
                                                  Path("one.bin") + " could not be put back"
                                            : "cannot write " + Path("one.bin")) +
                             ": File too large. Its old content is kept in " + copy + ".");
        EXPECT_TRUE(ReadBytes(copy) == old);
        EXPECT_EQ(m_dir.Entries(), 3u);
        fs::remove(copy);
        fs::remove(Path("two.bin"));
    }
}

TEST_P(SaveGuaranteesTest, InPlaceNeverGoesWithoutAWayBack)
{
    // A disk of its own with no inode left for a copy beside the file: the copy goes to the
    // user's state folder, and without one the save is refused with the file untouched.
    fs::create_directory(Path("small"));
    m_dir.Write("not-a-folder", "x");
    const std::string old = "precious";
    for (const bool stateFolder : {true, false})
    {
        SCOPED_TRACE(stateFolder);
        const int code = WithOwnMounts(
            [&]
            {
                if (mount("small", Path("small").c_str(), "tmpfs", 0, "size=1m,nr_inodes=3") != 0)
                    return 77;
                m_dir.Write("small/one.bin", old);
                fs::create_hard_link(Path("small/one.bin"), Path("small/two.bin"));
                for (int i = 0; std::ofstream(Path("small/fill" + std::to_string(i))); ++i)
                {
                }
                setenv("XDG_STATE_HOME",
                       (stateFolder ? Path("state") : Path("not-a-folder")).c_str(), 1);
                const std::string error = SaveError(Path("small/one.bin"), "new bytes");
                const std::string expected =
                    stateFolder ? ""
                                : "cannot keep a copy of " + Path("small/one.bin") +
                                      " beside it or in the state folder: Not a directory. It "
                                      "is unchanged.";
                if (error != expected)
                {
                    std::fprintf(stderr, "%s\n", error.c_str());
                    return 1;
                }
                return ReadBytes(Path("small/two.bin")) == (stateFolder ? "new bytes" : old) ? 0
                                                                                             : 2;
            });
        if (code == 77)
            GTEST_SKIP() << "no mounts of our own here (they need root and the right to mount)";
        EXPECT_EQ(code, 0) << "1: another outcome, 2: other bytes";
    }
    EXPECT_EQ(Names(Path("state/quorvane")).size(), 0u) << "the copy is gone once saved";
}

TEST_P(SaveGuaranteesTest, AFileThatChangesWhileItsOldContentIsKeptIsLeftAlone)
{
    const std::string old(100000, 'o');
    for (const bool grows : {true, false})
    {
        SCOPED_TRACE(grows);
        m_dir.Write("one.bin", old);
        fs::create_hard_link(Path("one.bin"), Path("two.bin"));
        std::string error;
        try
        {
            const auto writer = Writer(Path("one.bin"), std::string(1000, 'n'));
            ASSERT_FALSE(writer->Step(40000));
            // Another program writes to it meanwhile.
            if (grows)
                std::ofstream(Path("two.bin"), std::ios::app) << "appended";
            else
                fs::resize_file(Path("two.bin"), 50000);
            while (!writer->Step(40000))
            {
            }
        }
        catch (const quorvane::WriteError& e)
        {
            error = e.what();
        }
        EXPECT_NE(error.find(Path("one.bin") + (grows ? " changed" : " grew shorter")),
                  std::string::npos)
            << error;
        EXPECT_EQ(ReadBytes(Path("two.bin")), grows ? old + "appended" : old.substr(0, 50000));
        EXPECT_EQ(m_dir.Entries(), 2u);
        fs::remove(Path("two.bin"));
    }
}

void SaveGuaranteesTest::SaveAndKill(const std::string& path, const std::string& bytes, int killAt)
{
    int go[2];
    int done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    if (child == 0)
    {
        close(go[1]);
        close(done[0]);
        const auto writer = Writer(path, std::string(bytes));
        char word = 0;
        while (read(go[0], &word, 1) == 1 && !writer->Step(64 << 10))
            if (write(done[1], "s", 1) != 1)
                _exit(1);
        writer->Commit();
        _exit(0);
    }
    close(go[0]);
    close(done[1]);
    char word = 0;
    for (int step = 0; step < killAt; ++step)
        if (write(go[1], "g", 1) != 1 || read(done[0], &word, 1) != 1)
            break;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(go[1]);
    close(done[0]);
}

TEST_P(SaveGuaranteesTest, KilledAtAnyStepEveryLinkHoldsOldOrNewBytesOrAWholeCopyIsKept)
{
    const std::string old(300 << 10, 'o');
    const std::string bytes(500 << 10, 'n');
    for (const bool inPlace : {false, true})
    {
        for (const int killAt : {0, 1, 3, 5, 7, 9, 12})
        {
            SCOPED_TRACE(std::to_string(inPlace) + " step " + std::to_string(killAt));
            m_dir.Write("one.bin", old);
            chmod(Path("one.bin").c_str(), 04755);
            if (inPlace)
                fs::create_hard_link(Path("one.bin"), Path("two.bin"));
            SaveAndKill(Path("one.bin"), bytes, killAt);

            const std::string now = ReadBytes(Path("one.bin"));
            const std::string copy = KeptCopy(m_dir.Path());
            EXPECT_TRUE(now == old || now == bytes || (!copy.empty() && ReadBytes(copy) == old))
                << "a mixture with no whole copy of the old bytes";
            if (inPlace)
            {
                EXPECT_TRUE(ReadBytes(Path("two.bin")) == now);
            }
            for (const std::string& name : Names(m_dir.Path()))
            {
                const std::string path = Path(name);
                EXPECT_EQ(ModeOf(path) & 06000,
                          name == "one.bin" || name == "two.bin" ? 04000u : 0u)
                    << name << " carries set-id bits";
                if (!inPlace)
                {
                    EXPECT_TRUE(name == "one.bin" || name.find(".quorvane-") != std::string::npos)
                        << name;
                }
            }
            for (const std::string& name : Names(m_dir.Path()))
                if (name != "one.bin")
                    fs::remove(Path(name));
        }
    }
}

TEST_P(SaveGuaranteesTest, NothingIsPutInPlaceBeforeTheDiskHasIt)
{
    for (const bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace);
        m_dir.Write("one.bin", "old");
        if (inPlace)
            fs::create_hard_link(Path("one.bin"), Path("two.bin"));
        g_failSync = true;
        const std::string error = SaveError(Path("one.bin"), "new");
        g_failSync = false;
        EXPECT_EQ(error, inPlace ? "cannot keep a copy of " + Path("one.bin") +
                                       " while it is rewritten: Input/output error. It is "
                                       "unchanged."
                                 : "cannot write " + Path("one.bin") +
                                       " to disk: Input/output error. The old file is unchanged.");
        EXPECT_EQ(ReadBytes(Path("one.bin")), "old");
        EXPECT_EQ(m_dir.Entries(), inPlace ? 2u : 1u);
        fs::remove(Path("two.bin"));
    }
}

TEST_P(SaveGuaranteesTest, AttributesComeFromTheFileAsItWasOpened)
{
    m_dir.Write("report.b64", "old");
    m_dir.Write("decoy", "planted");
    if (setxattr(Path("report.b64").c_str(), "user.origin", "real", 4, 0) != 0 ||
        setxattr(Path("decoy").c_str(), "user.origin", "decoy", 5, 0) != 0)
        GTEST_SKIP() << "this file system keeps no extended attributes: " << std::strerror(errno);
    const auto writer = Writer(Path("report.b64"), std::string(100000, 'n'));
    ASSERT_FALSE(writer->Step(4096));
    // Renamed over the target while the save runs: the save's file is still the one it opened.
    fs::rename(Path("decoy"), Path("report.b64"));
    writer->Commit();
    EXPECT_EQ(Attribute(Path("report.b64"), "user.origin"), "real");
    EXPECT_EQ(m_dir.Entries(), 1u);
}

TEST_P(SaveGuaranteesTest, ASparseFileGetsRoomForEveryBlockFirst)
{
    // Large as it says, small on disk: the new bytes are fewer than it says but need more room
    // than the disk has, so the save stops before the first of them goes in.
    fs::create_directory(Path("small"));
    const int code = WithOwnMounts(
        [&]
        {
            if (mount("small", Path("small").c_str(), "tmpfs", 0, "size=1m") != 0)
                return 77;
            m_dir.Write("small/one.bin", "old start");
            fs::resize_file(Path("small/one.bin"), 8 << 20);
            fs::create_hard_link(Path("small/one.bin"), Path("small/two.bin"));
            setenv("XDG_STATE_HOME", Path("state").c_str(), 1);
            const std::string error = SaveError(Path("small/one.bin"), std::string(2 << 20, 'n'));
            if (error != "there is not enough room for " + Path("small/one.bin") +
                             ": No space left on device. The old file is unchanged.")
            {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            const std::string now = ReadBytes(Path("small/two.bin"));
            return now.size() == (8u << 20) && now.compare(0, 9, "old start") == 0 &&
                           Names(Path("small")).size() == 2 && Names(Path("state/quorvane")).empty()
                       ? 0
                       : 2;
        });
    if (code == 77)
        GTEST_SKIP() << "no mounts of our own here (they need root and the right to mount)";
    EXPECT_EQ(code, 0) << "1: another outcome, 2: other bytes or files left";
}

TEST_P(SaveGuaranteesTest, CancelKeepsWhatAnotherProgramAppended)
{
    const std::string old(100000, 'o');
    m_dir.Write("log.txt", old);
    fs::create_hard_link(Path("log.txt"), Path("link.txt"));
    const auto writer = Writer(Path("log.txt"), std::string(30000, 'n'));
    while (writer->Done() <= old.size())
        ASSERT_FALSE(writer->Step(20000));
    std::ofstream(Path("link.txt"), std::ios::app) << "theirs";
    writer->Cancel();
    EXPECT_TRUE(ReadBytes(Path("link.txt")) == old + "theirs");
    EXPECT_EQ(m_dir.Entries(), 2u);
}

TEST_P(SaveGuaranteesTest, ATargetDeletedMidSaveIsSavedAllTheSame)
{
    // Replaced: the new file takes the name again. In place: the file itself, still open,
    // gets the bytes, and its other name shows them.
    for (const bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace);
        m_dir.Write("one.bin", std::string(50000, 'o'));
        if (inPlace)
            fs::create_hard_link(Path("one.bin"), Path("two.bin"));
        const auto writer = Writer(Path("one.bin"), std::string(100000, 'n'));
        ASSERT_FALSE(writer->Step(8192));
        fs::remove(Path("one.bin"));
        while (!writer->Step(8192))
        {
        }
        writer->Commit();
        EXPECT_TRUE(ReadBytes(Path(inPlace ? "two.bin" : "one.bin")) == std::string(100000, 'n'));
        EXPECT_EQ(m_dir.Entries(), 1u);
        fs::remove(Path("one.bin"));
        fs::remove(Path("two.bin"));
    }
}

TEST_P(SaveGuaranteesTest, InAnAppendOnlyFolderNothingOfOursIsLeftBehind)
{
    // Files can be added there, never renamed or removed: a file of ours beside the target
    // would stay for good. The file is rewritten in place with its copy in the state folder,
    // a new file takes its name at once, and what cannot be done is refused with its reason.
    fs::create_directory(Path("log"));
    m_dir.Write("log/own.b64", "own old");
    m_dir.Write("log/one.bin", "linked old");
    fs::create_hard_link(Path("log/one.bin"), Path("log/two.bin"));
    fs::create_directory(Path("locked"));
    fs::create_directories(Path("open-state/quorvane"));
    chmod(Path("open-state/quorvane").c_str(), 0755);
    const FolderFlag appendOnly(Path("log"), FolderFlag::kAppendOnly);
    const FolderFlag immutable(Path("locked"), FolderFlag::kImmutable);
    if (!appendOnly.Active() || !immutable.Active())
        GTEST_SKIP() << "folders cannot be made append-only here (it needs root): "
                     << std::strerror(errno);

    struct Row
    {
        const char* name;
        const char* stateHome;
        bool named;
        std::string error;
    };
    const std::string unchanged = ". It is unchanged.";
    const Row rows[] = {
        {"own.b64", "state", false, ""},
        {"one.bin", "state", false, ""},
        {"new.b64", "state", false, ""},
        {"own.b64", "state", true, ""},
        {"named.b64", "state", true,
         "cannot save " + Path("log/named.b64") +
             ": its folder is append-only, so a file of ours there could never be renamed or "
             "removed, and this file system cannot make a file without a name first."},
        // The first failure is the one told: mkdir's, not what followed from it.
        {"own.b64", "locked/state", false,
         "cannot keep a copy of " + Path("log/own.b64") +
             " in the state folder (its own folder is append-only): Operation not permitted" +
             unchanged},
        // A state folder others may look into is no place for a private file's old content.
        {"own.b64", "open-state", false,
         "cannot keep a copy of " + Path("log/own.b64") +
             " in the state folder (its own folder is append-only): Permission denied" + unchanged},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.name) + " " + row.stateHome + (row.named ? " named" : ""));
        const std::string path = Path("log/") + row.name;
        const std::string old = ReadBytes(path);
        const std::size_t entries = Names(Path("log")).size();
        setenv("XDG_STATE_HOME", Path(row.stateHome).c_str(), 1);
        g_noUnnamedFiles = row.named;
        EXPECT_EQ(SaveError(path, std::string("saved ") + row.name), row.error);
        g_noUnnamedFiles = false;
        unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(ReadBytes(path), row.error.empty() ? std::string("saved ") + row.name : old);
        const bool added = row.error.empty() && old.empty();
        EXPECT_EQ(Names(Path("log")).size(), entries + (added ? 1 : 0));
        if (fs::exists(Path("state/quorvane")))
        {
            EXPECT_TRUE(Names(Path("state/quorvane")).empty());
        }
    }
    EXPECT_EQ(ReadBytes(Path("log/two.bin")), "saved one.bin");
    EXPECT_TRUE(Names(Path("open-state/quorvane")).empty());
}

TEST_P(SaveGuaranteesTest, CopiesInTheStateFolderSayWhereTheyCameFrom)
{
    // Two files of one name in two folders, rewritten at once with their copies in the state
    // folder: a note beside each copy names the file it belongs to.
    for (const char* folder : {"a", "b"})
    {
        fs::create_directory(Path(folder));
        m_dir.Write(std::string(folder) + "/report.b64", std::string(20000, *folder));
    }
    const FolderFlag a(Path("a"), FolderFlag::kAppendOnly);
    const FolderFlag b(Path("b"), FolderFlag::kAppendOnly);
    if (!a.Active() || !b.Active())
        GTEST_SKIP() << "folders cannot be made append-only here (it needs root): "
                     << std::strerror(errno);
    setenv("XDG_STATE_HOME", Path("state").c_str(), 1);
    auto first = Writer(Path("a/report.b64"), "new a");
    auto second = Writer(Path("b/report.b64"), "new b");
    unsetenv("XDG_STATE_HOME");
    ASSERT_FALSE(first->Step(1 << 20));
    ASSERT_FALSE(second->Step(1 << 20));

    std::map<std::string, std::string> copies; // the file a note names, and its copy's bytes
    for (const std::string& name : Names(Path("state/quorvane")))
    {
        const std::string suffix = ".from";
        if (name.size() <= suffix.size() || name.compare(name.size() - 5, 5, suffix) != 0)
            continue;
        const std::string copy = Path("state/quorvane/") + name.substr(0, name.size() - 5);
        std::string origin = ReadBytes(Path("state/quorvane/") + name);
        ASSERT_FALSE(origin.empty());
        ASSERT_EQ(origin.back(), '\n');
        origin.pop_back();
        copies[origin] = ReadBytes(copy);
    }
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_TRUE(copies[Path("a/report.b64")] == std::string(20000, 'a'));
    EXPECT_TRUE(copies[Path("b/report.b64")] == std::string(20000, 'b'));

    // Cancelled, and whole: either way the copies go, and their notes with them.
    second->Cancel();
    first->Commit();
    EXPECT_EQ(ReadBytes(Path("a/report.b64")), "new a");
    EXPECT_TRUE(ReadBytes(Path("b/report.b64")) == std::string(20000, 'b'));
    EXPECT_TRUE(Names(Path("state/quorvane")).empty());
}

TEST_P(SaveGuaranteesTest, AFileMadeThroughADanglingLinkGoesWhenTheSaveDoesNotEnd)
{
    // Opening through our own link to nothing makes the file it names, empty; a save that is
    // cancelled or fails takes it away again.
    for (const bool fails : {false, true})
    {
        SCOPED_TRACE(fails);
        fs::create_symlink(Path("made.b64"), Path("link.b64"));
        std::string error;
        {
            const auto writer = Writer(Path("link.b64"), std::string(1 << 20, 'n'));
            try
            {
                if (fails)
                {
                    // As on a full disk.
                    const FileSizeLimit limit(64 << 10);
                    writer->Commit();
                }
                else
                    writer->Cancel();
            }
            catch (const std::exception& e)
            {
                error = e.what();
            }
        }
        EXPECT_EQ(error.empty(), !fails) << error;
        EXPECT_FALSE(fs::exists(Path("made.b64")));
        EXPECT_TRUE(fs::is_symlink(Path("link.b64")));
        EXPECT_EQ(m_dir.Entries(), 1u);
        fs::remove(Path("link.b64"));
    }
}

INSTANTIATE_TEST_SUITE_P(BothSources, SaveGuaranteesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Streamed" : "InMemory"; });

} // namespace
