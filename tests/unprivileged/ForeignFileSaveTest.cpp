// Saving over another user's file, as an unprivileged user (see run_unprivileged.sh, which
// prepares root's files for it).
#include "core/save/SafeFileWriter.h"
#include "support/ScratchDir.h"
#include "support/posix/Unprivileged.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

using ForeignFileSaveTest = Unprivileged<::testing::Test>;

// The files run_unprivileged.sh prepares as root, or nothing.
const char* ForeignFiles()
{
    return std::getenv("QUORVANE_FOREIGN_FILES");
}

std::size_t EntriesIn(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST_F(ForeignFileSaveTest, FilesThatCannotBeReplacedAreWrittenInPlaceAsTheyWere)
{
    if (!ForeignFiles())
        GTEST_SKIP() << "needs the files run_unprivileged.sh prepares as root";

    const std::string bytes = "saved by another user";
    for (const char* name : {
             "shared/others.bin", // another user's
             "sticky/others.bin", // and where a temporary file could not even replace it
             "links/file.bin",    // a link into a folder we may not write
             "group/file.bin",    // ours, in a group we are not in
         })
    {
        SCOPED_TRACE(name);
        const fs::path file = fs::path(ForeignFiles()) / name;
        const fs::path real = fs::canonical(file);
        struct stat before
        {
        };
        ASSERT_EQ(stat(real.c_str(), &before), 0);

        ASSERT_NO_THROW(quorvane::SafeFileWriter::Write(file.string(), bytes));
        struct stat after
        {
        };
        ASSERT_EQ(stat(real.c_str(), &after), 0);
        EXPECT_EQ(after.st_size, static_cast<off_t>(bytes.size()));
        if (access(real.c_str(), R_OK) == 0)
        {
            EXPECT_EQ(ReadBytes(real), bytes);
        }
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(EntriesIn(file.parent_path()), 1u);
        EXPECT_EQ(EntriesIn(real.parent_path()), 1u);
    }
    EXPECT_TRUE(fs::is_symlink(fs::path(ForeignFiles()) / "links/file.bin"));
}

TEST_F(ForeignFileSaveTest, AFileThatMustBeRewrittenButCannotBeReadIsRefusedUntouched)
{
    if (!ForeignFiles())
        GTEST_SKIP() << "needs the files run_unprivileged.sh prepares as root";

    // Another user's, which we may write but not read: no copy of its old content could be
    // kept, so there would be no way back.
    const std::string file = (fs::path(ForeignFiles()) / "writeonly/file.bin").string();
    try
    {
        quorvane::SafeFileWriter::Write(file, "new bytes");
        ADD_FAILURE() << "written with no way back";
    }
    catch (const quorvane::WriteError& e)
    {
        EXPECT_EQ(std::string(e.what()),
                  "cannot save over " + file +
                      ": it may be written but not read, and it cannot be replaced, so its old "
                      "content could not be kept. It is unchanged.");
    }
    struct stat after
    {
    };
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, 3);
    EXPECT_EQ(EntriesIn(fs::path(file).parent_path()), 1u);
}

TEST_F(ForeignFileSaveTest, RewrittenInPlaceOurSetIdBitsStay)
{
    // A write by anyone but root takes the set-id bits away; they were ours to set.
    ScratchDir dir;
    dir.Write("tool", "old");
    ASSERT_EQ(chmod(dir.Path("tool").c_str(), 06750), 0);
    fs::create_hard_link(dir.Path("tool"), dir.Path("link"));
    quorvane::SafeFileWriter::Write(dir.Path("tool"), "new bytes");
    struct stat after
    {
    };
    ASSERT_EQ(stat(dir.Path("link").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 06750u);
    EXPECT_EQ(ReadBytes(dir.Path("link")), "new bytes");
    EXPECT_EQ(dir.Entries(), 2u);
}

TEST_F(ForeignFileSaveTest, AFileWeMayNotWriteIsRefusedInTheLibrarysWords)
{
    if (!ForeignFiles())
        GTEST_SKIP() << "needs the files run_unprivileged.sh prepares as root";

    const std::string file = (fs::path(ForeignFiles()) / "readonly/file.bin").string();
    try
    {
        quorvane::SafeFileWriter::Write(file, "new");
        ADD_FAILURE() << "a read-only file was written";
    }
    catch (const std::exception& e)
    {
        EXPECT_EQ(std::string(e.what()), "FileSink: error opening file for writing: " + file);
    }
    EXPECT_EQ(ReadBytes(file), "old");
    EXPECT_EQ(EntriesIn(fs::path(file).parent_path()), 1u);
}

TEST_F(ForeignFileSaveTest, ANewFileWeMayWriteButNotReadIsSavedWhole)
{
    // A umask that takes away our own reading: the file, and the temporary one before it, can
    // be written but not opened again to be flushed.
    ScratchDir dir;
    const mode_t mask = umask(0477);
    std::string error;
    try
    {
        quorvane::SafeFileWriter::Write(dir.Path("new.bin"), "bytes");
    }
    catch (const std::exception& e)
    {
        error = e.what();
    }
    umask(mask);
    EXPECT_EQ(error, "");
    struct stat saved
    {
    };
    ASSERT_EQ(stat(dir.Path("new.bin").c_str(), &saved), 0);
    EXPECT_EQ(saved.st_size, 5);
    EXPECT_EQ(saved.st_mode & 07777, 0200u);
    EXPECT_EQ(dir.Entries(), 1u);
}

} // namespace
