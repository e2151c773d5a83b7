// Saving over another user's file, as an unprivileged user (see run_unprivileged.sh, which
// prepares root's files for it).
#include "core/SafeFileWriter.h"
#include "support/ScratchDir.h"
#include "support/Unprivileged.h"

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

TEST_F(ForeignFileSaveTest, AnotherUsersFileKeepsItsOwnerAndIsWrittenInPlace)
{
    const char* foreign = std::getenv("QUORVANE_FOREIGN_FILES");
    if (!foreign)
        GTEST_SKIP() << "needs the files run_unprivileged.sh prepares as root";

    // In the sticky folder the temporary file could not even replace it.
    for (const char* folder : {"shared", "sticky"})
    {
        SCOPED_TRACE(folder);
        const fs::path file = fs::path(foreign) / folder / "others.bin";
        struct stat before
        {
        };
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        ASSERT_NE(before.st_uid, geteuid());

        ASSERT_NO_THROW(quorvane::SafeFileWriter::Write(file.string(), "saved by another user"));
        EXPECT_EQ(ReadBytes(file), "saved by another user");
        struct stat after
        {
        };
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), {}), 1);
    }
}

} // namespace
