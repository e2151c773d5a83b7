// Files in deep folders on Windows: names past the old 260-character limit take their long form
// (\\?\), so that they open and save whether or not the system has long paths turned on.
#include "core/convert/ConversionSource.h"
#include "core/convert/Converter.h"
#include "core/save/SafeFileWriter.h"
#include "core/system/NativePath.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <windows.h>

namespace
{

namespace fs = std::filesystem;
using quorvane::NativePath;

// A folder inside dir whose path is more than 300 characters long, made.
std::string DeepFolder(const ScratchDir& dir)
{
    std::string path = dir.Path();
    for (int level = 0; path.size() <= 300; ++level)
        path += "/folder-" + std::to_string(level) + "-with-a-long-descriptive-name";
    fs::create_directories(NativePath(path));
    return path;
}

// The names in a folder, as the system lists them: the C library's listing takes no long path.
std::string Names(const std::string& folder)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((NativePath(folder) / L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return "<cannot list>";
    std::string names;
    do
    {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names += fs::path(name).string() + " ";
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

TEST(LongPathWinTest, LongNamesTakeTheirLongFormAndShortOnesStayAsTheyAre)
{
    const std::wstring deep = L"C:\\" + std::wstring(130, L'a') + L"\\" + std::wstring(130, L'b');
    const struct
    {
        std::string name;
        std::wstring native;
    } rows[] = {
        {"C:\\short\\name.bin", L"C:\\short\\name.bin"},
        {"relative.bin", L"relative.bin"},
        {fs::path(deep).string() + "\\file.bin", L"\\\\?\\" + deep + L"\\file.bin"},
        // Made whole: forward slashes and "." and ".." mean nothing in the long form.
        {"C:/" + std::string(130, 'a') + "/./x/../" + std::string(130, 'b') + "/file.bin",
         L"\\\\?\\" + deep + L"\\file.bin"},
        {"\\\\server\\share\\" + std::string(260, 'c') + ".bin",
         L"\\\\?\\UNC\\server\\share\\" + std::wstring(260, L'c') + L".bin"},
        {"\\\\?\\" + fs::path(deep).string(), L"\\\\?\\" + deep},
        // Every folder has these devices; the long form would make them files.
        {fs::path(deep).string() + "\\NUL", deep + L"\\NUL"},
        {fs::path(deep).string() + "\\com1.txt", deep + L"\\com1.txt"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NativePath(row.name).wstring(), row.native);
    }
    // Names within the old limit that a save's temporary file beside them would pass: long.
    const std::string nearLimit = "C:\\" + std::string(240, 'n');
    EXPECT_TRUE(NativePath(nearLimit).wstring().starts_with(L"\\\\?\\"));
}

TEST(LongPathWinTest, AFileInADeepFolderConvertsAndSaves)
{
    const ScratchDir dir;
    const std::string deep = DeepFolder(dir);
    const std::string input = deep + "/input.bin";
    {
        std::ofstream out(NativePath(input), std::ios::binary);
        out << std::string("deep\0bytes", 10);
    }
    ASSERT_GT(input.size(), 300u);
    const quorvane::Converter encode(0, 0);
    EXPECT_EQ(encode.ConvertFile(input), "ZGVlcABieXRlcw==");

    // Saved new, and again over the old file, converted as it is written.
    const std::string output = deep + "/output.b64";
    for (int save = 0; save < 2; ++save)
    {
        SCOPED_TRACE(save);
        quorvane::ConversionSource source(encode, input, 100);
        quorvane::SafeFileWriter writer(output, source);
        writer.Commit();
        std::ifstream in(NativePath(output), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "ZGVlcABieXRlcw==");
    }
    EXPECT_EQ(Names(deep), "input.bin output.b64 ") << "a temporary file was left behind";
}

} // namespace
