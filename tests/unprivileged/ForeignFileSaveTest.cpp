// Saving over another user's file, as an unprivileged user (see run_unprivileged.sh, which
// prepares root's files for it).
#include "SafeFileWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

namespace fs = std::filesystem;

TEST(ForeignFileSaveTest, AnotherUsersFileKeepsItsOwnerAndIsWrittenInPlace)
{
    ASSERT_NE(geteuid(), 0u) << "ownership means nothing as root";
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
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "saved by another user");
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
