#include "core/SafeFileWriter.h"

#include "support/ScratchDir.h"

#include <cryptopp/cryptlib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

// While it exists, files cannot grow past `bytes`: writes beyond fail as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes) : m_signal(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit small = m_old;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    void (*m_signal)(int);
    rlimit m_old{};
};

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
        EXPECT_THROW(SafeFileWriter::Write(Path("keep.bin"), std::string(1 << 20, 'x')),
                     CryptoPP::Exception);
    }

    EXPECT_EQ(ReadBytes(Path("keep.bin")), "precious");
    EXPECT_EQ(m_dir.Entries(), 1u);
}

TEST_F(SafeFileWriterTest, ReportsFoldersItCannotUseAndWritesDevicesInPlace)
{
    try
    {
        SafeFileWriter::Write(Path("missing/out.bin"), "x");
        ADD_FAILURE() << "no error for a missing folder";
    }
    catch (const quorvane::WriteError& e)
    {
        EXPECT_NE(std::string(e.what()).find("cannot create a temporary file"), std::string::npos);
    }
    // /dev/full stays a device: the bytes go into it, and its error is the library's.
    try
    {
        SafeFileWriter::Write("/dev/full", "x");
        ADD_FAILURE() << "no error from /dev/full";
    }
    catch (const CryptoPP::Exception& e)
    {
        EXPECT_EQ(e.GetWhat(), "FileSink: error writing file");
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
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
        EXPECT_NE(std::string(e.what()).find("The file was not changed."), std::string::npos)
            << e.what();
    }

    EXPECT_EQ(ReadBytes(Path("two.bin")), "precious");
    EXPECT_EQ(m_dir.Entries(), 2u);
}

TEST_F(SafeFileWriterTest, AWriterThatCannotStartLeavesTheBytesWithTheCaller)
{
    std::string bytes(1000, 'b');
    EXPECT_THROW(SafeFileWriter(Path("missing/out.bin"), std::move(bytes)), quorvane::WriteError);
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
