#include "core/save/SafeFileWriter.h"

#include "support/SaveError.h"
#include "support/ScratchDir.h"
#include "support/posix/FileSizeLimit.h"
#include "support/posix/OwnMounts.h"

#include <cryptopp/cryptlib.h>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using quorvane::SafeFileWriter;

class SafeFileWriterTest : public ::testing::Test
{
protected:
    std::string Path(const std::string& name) const { return m_dir.Path(name); }

    ScratchDir m_dir;
};

// Every extended attribute of a file by name, POSIX access lists among them.
std::map<std::string, std::string> Attributes(const std::string& path)
{
    std::map<std::string, std::string> all;
    std::array<char, 4096> names{};
    const ssize_t size = listxattr(path.c_str(), names.data(), names.size());
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(&names[at])) + 1)
    {
        std::array<char, 4096> value{};
        const ssize_t length = getxattr(path.c_str(), &names[at], value.data(), value.size());
        all[&names[at]] = length < 0 ? "(unreadable)" : std::string(value.data(), length);
    }
    return all;
}

// A POSIX access list as the kernel stores it: a version, then tag, permissions and id of each
// entry, little-endian.
std::string AccessList(std::initializer_list<std::array<std::uint32_t, 3>> entries)
{
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size)
    {
        for (int byte = 0; byte < size; ++byte)
            bytes += static_cast<char>((value >> (8 * byte)) & 0xff);
    };
    put(2, 4);
    for (const auto& [tag, permissions, id] : entries)
    {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return bytes;
}

bool IsUtf8(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xe  ? 3
                                   : (lead >> 3) == 0x1e ? 4
                                                         : 0;
        if (length == 0 || at + length > text.size())
            return false;
        for (std::size_t next = 1; next < length; ++next)
            if ((static_cast<unsigned char>(text[at + next]) & 0xc0) != 0x80)
                return false;
        at += length;
    }
    return true;
}

std::size_t EntriesIn(const std::string& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// Each test counts the folder's entries at the end: only the files the test made, no temporary
// file left behind.
TEST_F(SafeFileWriterTest, WritesEveryByteAndKeepsAnExistingFilesMode)
{
    const std::string bytes("a\0b\0\xff", 5);
    SafeFileWriter::Write(Path("new.bin"), bytes);
    EXPECT_EQ(ReadBytes(Path("new.bin")), bytes);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(fs::status(Path("new.bin")).permissions(), static_cast<fs::perms>(0666 & ~mask));

    m_dir.Write("old.bin", "old content that is longer");
    chmod(Path("old.bin").c_str(), 0640);
    SafeFileWriter::Write(Path("old.bin"), "new");
    EXPECT_EQ(ReadBytes(Path("old.bin")), "new");
    EXPECT_EQ(fs::status(Path("old.bin")).permissions(), static_cast<fs::perms>(0640));

    SafeFileWriter::Write(Path("empty.bin"), "");
    EXPECT_TRUE(fs::exists(Path("empty.bin")));
    EXPECT_EQ(fs::file_size(Path("empty.bin")), 0u);
    EXPECT_EQ(m_dir.Entries(), 3u);
}

TEST_F(SafeFileWriterTest, ReplacesTheFileALinkPointsToAndKeepsTheLink)
{
    fs::create_directory(Path("real"));
    m_dir.Write("real/target.bin", "old");
    fs::create_symlink("real/target.bin", Path("link.bin"));
    fs::create_symlink(Path("real/later.bin"), Path("dangling.bin"));

    SafeFileWriter::Write(Path("link.bin"), "through the link");
    EXPECT_TRUE(fs::is_symlink(Path("link.bin")));
    EXPECT_EQ(ReadBytes(Path("real/target.bin")), "through the link");

    SafeFileWriter::Write(Path("dangling.bin"), "created");
    EXPECT_TRUE(fs::is_symlink(Path("dangling.bin")));
    EXPECT_EQ(ReadBytes(Path("real/later.bin")), "created");
}

TEST_F(SafeFileWriterTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    m_dir.Write("keep.bin", "precious");
    {
        // The write fails half-way, as on a full disk.
        const FileSizeLimit limit(64 * 1024);
        EXPECT_EQ(SaveError(Path("keep.bin"), std::string(1 << 20, 'x')),
                  "FileSink: error writing file: " + Path("keep.bin") +
                      ": File too large. The old file is unchanged.");
    }

    EXPECT_EQ(ReadBytes(Path("keep.bin")), "precious");
    EXPECT_EQ(m_dir.Entries(), 1u);
}

TEST_F(SafeFileWriterTest, WhatCannotBeOpenedGetsTheLibrarysWords)
{
    // As a plain write would fail: the folder is missing.
    EXPECT_EQ(SaveError(Path("missing/out.bin"), "x"),
              "FileSink: error opening file for writing: " + Path("missing/out.bin"));
    // /dev/full stays a device: the bytes go into it, and its error is the library's, and why.
    EXPECT_EQ(SaveError("/dev/full", "x"),
              "FileSink: error writing file: /dev/full: No space left on device.");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(SafeFileWriterTest, ASocketIsToldAsASocket)
{
    // Opening a socket fails as a pipe with no reader does; the message says which it is.
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = Path("socket");
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(SaveError(path, "x"), path + " is a socket, which cannot be written as a file.");
    EXPECT_TRUE(fs::is_socket(path));
    close(listener);
}

TEST_F(SafeFileWriterTest, WrittenInStepsAndLeftBeforeCommitChangesNothing)
{
    m_dir.Write("keep.bin", "precious");
    const std::string bytes(10 * 1000 + 7, 'z');
    {
        SafeFileWriter writer(Path("keep.bin"), std::string(bytes));
        EXPECT_FALSE(writer.Step(4096));
        EXPECT_FALSE(writer.Step(4096));
        // Cancelled here: the writer goes, and with it its temporary file.
    }
    EXPECT_EQ(ReadBytes(Path("keep.bin")), "precious");
    EXPECT_EQ(m_dir.Entries(), 1u);

    SafeFileWriter writer(Path("keep.bin"), std::string(bytes));
    int steps = 0;
    while (!writer.Step(4096))
        ++steps;
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(ReadBytes(Path("keep.bin")), "precious");
    writer.Commit();
    EXPECT_EQ(ReadBytes(Path("keep.bin")), bytes);
    EXPECT_EQ(m_dir.Entries(), 1u);
}

TEST_F(SafeFileWriterTest, EveryNameTheFileSystemTakesSaves)
{
    const long longest = pathconf(m_dir.Path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 17);
    for (const long length : {longest - 17, longest - 16, longest})
    {
        const std::string name(static_cast<std::size_t>(length), 'n');
        SafeFileWriter::Write(Path(name), "long name");
        EXPECT_EQ(ReadBytes(Path(name)), "long name") << length;
        SafeFileWriter::Write(Path(name), "replaced");
        EXPECT_EQ(ReadBytes(Path(name)), "replaced") << length;
    }
    EXPECT_EQ(m_dir.Entries(), 3u);
}

TEST_F(SafeFileWriterTest, ReplacingKeepsGroupModeAttributesAndAccessLists)
{
    constexpr std::uint32_t kNoId = 0xffffffff;
    enum Tag : std::uint32_t
    {
        kOwner = 0x01,
        kUser = 0x02,
        kOwningGroup = 0x04,
        kMask = 0x10,
        kOthers = 0x20,
    };
    // nobody may read and write it too; the mask is the mode's group bits.
    const std::string list = AccessList({{kOwner, 6, kNoId},
                                         {kUser, 6, 65534},
                                         {kOwningGroup, 4, kNoId},
                                         {kMask, 6, kNoId},
                                         {kOthers, 0, kNoId}});
    m_dir.Write("kept.bin", "old");
    if (setxattr(Path("kept.bin").c_str(), "user.origin", "scanner", 7, 0) != 0 ||
        setxattr(Path("kept.bin").c_str(), "system.posix_acl_access", list.data(), list.size(),
                 0) != 0)
        GTEST_SKIP() << "this file system keeps no attributes or access lists: "
                     << std::strerror(errno);
    if (geteuid() == 0)
    {
        ASSERT_EQ(chown(Path("kept.bin").c_str(), static_cast<uid_t>(-1), 100), 0);
    }

    // A folder whose access list new files inherit, and a file in it that has none.
    fs::create_directory(Path("inheriting"));
    m_dir.Write("inheriting/plain.bin", "old");
    chmod(Path("inheriting/plain.bin").c_str(), 0644);
    ASSERT_EQ(setxattr(Path("inheriting").c_str(), "system.posix_acl_default", list.data(),
                       list.size(), 0),
              0);

    for (const char* name : {"kept.bin", "inheriting/plain.bin"})
    {
        SCOPED_TRACE(name);
        struct stat before
        {
        };
        ASSERT_EQ(stat(Path(name).c_str(), &before), 0);
        const auto attributes = Attributes(Path(name));
        SafeFileWriter::Write(Path(name), "new");
        struct stat after
        {
        };
        ASSERT_EQ(stat(Path(name).c_str(), &after), 0);
        EXPECT_EQ(ReadBytes(Path(name)), "new");
        EXPECT_NE(after.st_ino, before.st_ino) << "written in place, not replaced";
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(Attributes(Path(name)), attributes);
    }
    EXPECT_EQ(m_dir.Entries(), 2u);
    EXPECT_EQ(EntriesIn(Path("inheriting")), 1u);
}

TEST_F(SafeFileWriterTest, AFileMountedOnItsOwnIsWrittenInPlace)
{
    // As in containers: a file bound over another, which nothing can be renamed over. Seen
    // before writing; bound only once the save has chosen to replace it, the rename is refused
    // and the file stays as it was.
    for (const bool mountedFirst : {true, false})
    {
        SCOPED_TRACE(mountedFirst);
        m_dir.Write("mounted.bin", "old");
        m_dir.Write("target.bin", "covered");
        const auto bind = [&]
        {
            return mount(Path("mounted.bin").c_str(), Path("target.bin").c_str(), nullptr, MS_BIND,
                         nullptr) == 0;
        };
        const int code = WithOwnMounts(
            [&]
            {
                if (mountedFirst && !bind())
                    return 77;
                try
                {
                    SafeFileWriter writer(Path("target.bin"), std::string(10000, 'n'));
                    if (!mountedFirst && !bind())
                        return 77;
                    writer.Commit();
                }
                catch (const std::exception& e)
                {
                    std::fprintf(stderr, "%s\n", e.what());
                    return 1;
                }
                return 0;
            });
        if (code == 77)
            GTEST_SKIP() << "no mounts of our own here (they need root and the right to mount)";
        EXPECT_EQ(code, mountedFirst ? 0 : 1);
        EXPECT_EQ(ReadBytes(Path("mounted.bin")) == std::string(10000, 'n'), mountedFirst);
        EXPECT_EQ(ReadBytes(Path("target.bin")), "covered");
        EXPECT_EQ(m_dir.Entries(), 2u);
    }
}

TEST_F(SafeFileWriterTest, OurNamesBesideALongNameEndBetweenCharacters)
{
    // 255 bytes, two-byte characters at odd places: the room left beside our part of a name
    // ends inside one.
    std::string name = "x";
    for (int i = 0; i < 127; ++i)
        name += "\xc3\xa9";
    m_dir.Write(name, "old");
    for (const bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace);
        if (inPlace)
            fs::create_hard_link(Path(name), Path("link"));
        SafeFileWriter writer(Path(name), std::string(10000, 'n'));
        EXPECT_FALSE(writer.Step(4096));
        // Replacing, the new file has a name only where the file system gives no unnamed ones.
        if (inPlace)
        {
            EXPECT_EQ(m_dir.Entries(), 3u) << "no copy of the old content beside it";
        }
        for (const auto& entry : fs::directory_iterator(m_dir.Path()))
            EXPECT_TRUE(IsUtf8(entry.path().filename().string())) << entry.path();
        writer.Commit();
        EXPECT_TRUE(ReadBytes(Path(name)) == std::string(10000, 'n'));
    }
}

TEST_F(SafeFileWriterTest, AFileWithOtherLinksIsWrittenInPlace)
{
    m_dir.Write("one.bin", "old");
    fs::create_hard_link(Path("one.bin"), Path("two.bin"));
    SafeFileWriter::Write(Path("one.bin"), "shared");
    EXPECT_EQ(ReadBytes(Path("two.bin")), "shared");
    EXPECT_TRUE(fs::equivalent(Path("one.bin"), Path("two.bin")));
    EXPECT_EQ(fs::hard_link_count(Path("one.bin")), 2u);
    EXPECT_EQ(m_dir.Entries(), 2u);
}

TEST_F(SafeFileWriterTest, APipeIsWrittenOnlyWhileSomethingReadsIt)
{
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    // No reader: refused at once instead of waiting for ever.
    try
    {
        SafeFileWriter::Write(Path("pipe"), "x");
        ADD_FAILURE() << "no error for a pipe nothing reads";
    }
    catch (const quorvane::WriteError& e)
    {
        EXPECT_NE(std::string(e.what()).find("nothing is reading from the pipe"),
                  std::string::npos);
    }

    // With a reader every byte arrives, more than the pipe holds at once.
    const std::string bytes(1 << 20, 'p');
    std::string received;
    std::thread reader([&] { received = ReadBytes(Path("pipe")); });
    // The reader's open blocks until a writer comes; give it the pipe's far end first.
    bool written = false;
    for (int attempt = 0; attempt < 500 && !written; ++attempt)
    {
        try
        {
            SafeFileWriter::Write(Path("pipe"), bytes);
            written = true;
        }
        catch (const quorvane::WriteError&)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    reader.join();
    EXPECT_TRUE(written);
    EXPECT_TRUE(received == bytes);
    EXPECT_TRUE(fs::is_fifo(Path("pipe")));
}

TEST_F(SafeFileWriterTest, InPlaceWorkStoppedAtAnyStepLeavesEveryLinkWithItsOldBytes)
{
    const std::string old(10000, 'o');
    const std::string bytes(30000, 'n');
    // Stopped while the old bytes are put aside, once they are, and half-way through the new.
    for (const int steps : {1, 3, 6})
    {
        SCOPED_TRACE(steps);
        m_dir.Write("one.bin", old);
        fs::create_hard_link(Path("one.bin"), Path("two.bin"));
        {
            SafeFileWriter writer(Path("one.bin"), std::string(bytes));
            for (int step = 0; step < steps; ++step)
                ASSERT_FALSE(writer.Step(4096));
            EXPECT_LT(writer.Done(), writer.Total());
        }
        EXPECT_TRUE(ReadBytes(Path("two.bin")) == old);
        EXPECT_EQ(m_dir.Entries(), 2u) << "the copy of the old bytes is gone";
        fs::remove(Path("two.bin"));
    }

    fs::create_hard_link(Path("one.bin"), Path("two.bin"));
    SafeFileWriter writer(Path("one.bin"), std::string(bytes));
    while (!writer.Step(4096))
    {
    }
    writer.Commit();
    EXPECT_TRUE(ReadBytes(Path("two.bin")) == bytes);
    EXPECT_TRUE(fs::equivalent(Path("one.bin"), Path("two.bin")));
    EXPECT_EQ(m_dir.Entries(), 2u);
    EXPECT_TRUE(writer.TakeData() == bytes);
}

TEST_F(SafeFileWriterTest, InPlaceWithoutRoomForTheNewBytesKeepsTheOldOnes)
{
    m_dir.Write("one.bin", "precious");
    fs::create_hard_link(Path("one.bin"), Path("two.bin"));
    try
    {
        // The room is refused, as on a full disk.
        const FileSizeLimit limit(64 * 1024);
        SafeFileWriter::Write(Path("one.bin"), std::string(1 << 20, 'x'));
        ADD_FAILURE() << "no error without room";
    }
    catch (const quorvane::WriteError& e)
    {
        EXPECT_EQ(std::string(e.what()), "there is not enough room for " + Path("one.bin") +
                                             ": File too large. The old file is unchanged.");
    }

    EXPECT_EQ(ReadBytes(Path("two.bin")), "precious");
    EXPECT_EQ(m_dir.Entries(), 2u);
}

TEST_F(SafeFileWriterTest, InPlaceOnAFullDiskKeepsTheOldBytesInTheStateFolder)
{
    // A small disk of its own that holds the file and its other link, but not a second copy of
    // its content; the user's state folder is in the scratch folder, elsewhere.
    fs::create_directory(Path("small"));
    const std::string old(40000, 'o');
    const std::string bytes(30000, 'n');
    const int code = WithOwnMounts(
        [&]
        {
            if (mount("small", Path("small").c_str(), "tmpfs", 0, "size=64k") != 0)
                return 77;
            m_dir.Write("small/one.bin", old);
            fs::create_hard_link(Path("small/one.bin"), Path("small/two.bin"));
            setenv("XDG_STATE_HOME", Path("state").c_str(), 1);
            try
            {
                SafeFileWriter::Write(Path("small/one.bin"), bytes);
            }
            catch (const std::exception& e)
            {
                std::fprintf(stderr, "%s\n", e.what());
                return 1;
            }
            const bool whole = ReadBytes(Path("small/two.bin")) == bytes;
            return whole && EntriesIn(Path("small")) == 2 && EntriesIn(Path("state/quorvane")) == 0
                       ? 0
                       : 2;
        });
    if (code == 77)
        GTEST_SKIP() << "no mounts of our own here (they need root and the right to mount)";
    EXPECT_EQ(code, 0) << "1: refused, 2: not whole, or files left over";
}

TEST_F(SafeFileWriterTest, AWriterThatCannotStartLeavesTheBytesWithTheCaller)
{
    std::string bytes(1000, 'b');
    EXPECT_THROW(SafeFileWriter(Path("missing/out.bin"), std::move(bytes)), CryptoPP::Exception);
    EXPECT_EQ(bytes, std::string(1000, 'b'));
}

TEST_F(SafeFileWriterTest, APipeThatTakesNothingNeverHoldsAStep)
{
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    // A reader that never reads: the pipe fills, then takes nothing. A step that waited for it
    // would never return.
    const int reader = open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    SafeFileWriter writer(Path("pipe"), std::string(4 << 20, 'p'));
    for (int step = 0; step < 20; ++step)
        EXPECT_FALSE(writer.Step());
    EXPECT_GT(writer.Done(), 0u);
    EXPECT_LT(writer.Done(), writer.Total());

    // The reader goes: an error, not the signal that would end the program.
    close(reader);
    EXPECT_THROW(while (!writer.Step()){}, quorvane::WriteError);
}

} // namespace
