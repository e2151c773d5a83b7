// What a name leads to, as the window's checks ask it: a link is what it points to, as an open
// of it would find.
#include "core/system/FileAccess.h"

#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace
{

namespace fs = std::filesystem;
using quorvane::FileKind;

TEST(FileAccessTest, ALinkIsLookedUpAsWhatItLeadsTo)
{
    const ScratchDir dir;
    const std::string file = dir.Write("file.bin", "bytes");
    fs::create_directory(dir.Path("folder"));
    ASSERT_EQ(mkfifo(dir.Path("pipe").c_str(), 0600), 0);
    const struct
    {
        const char* link;
        std::string to;
        FileKind kind;
    } cases[] = {
        {"to-file", file, FileKind::File},
        {"to-folder", dir.Path("folder"), FileKind::Folder},
        {"to-pipe", dir.Path("pipe"), FileKind::Other},
        {"to-nothing", dir.Path("gone"), FileKind::Missing},
        {"to-link", dir.Path("to-file"), FileKind::File},
    };
    for (const auto& c : cases)
    {
        fs::create_symlink(c.to, dir.Path(c.link));
        EXPECT_EQ(quorvane::KindOf(dir.Path(c.link)), c.kind) << c.link;
    }
    EXPECT_TRUE(quorvane::MayRead(dir.Path("to-file")));
    EXPECT_FALSE(quorvane::MayRead(dir.Path("to-nothing")));
}

} // namespace
