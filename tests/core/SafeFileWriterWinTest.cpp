// Saving on Windows: a temporary file beside the target, put in place once whole.
#include "core/Converter.h"
#include "core/NativePath.h"
#include "core/SafeFileWriter.h"
#include "core/SteppedConversion.h"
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
using quorvane::SafeFileWriter;

// Every byte of a file named by its UTF-8 bytes.
std::string ReadUtf8Named(const std::string& path)
{
    std::ifstream in(NativePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t Entries(const ScratchDir& dir)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.Path()), {}));
}

TEST(SafeFileWriterWinTest, WritesEveryByteAndReplacesAnExistingFile)
{
    const ScratchDir dir;
    const std::string bytes("a\0b\0\xff\r\n", 7);
    SafeFileWriter::Write(dir.Path("new.bin"), bytes);
    EXPECT_EQ(ReadUtf8Named(dir.Path("new.bin")), bytes);

    dir.Write("old.bin", "old content that is longer");
    SafeFileWriter::Write(dir.Path("old.bin"), "new");
    EXPECT_EQ(ReadUtf8Named(dir.Path("old.bin")), "new");
    EXPECT_EQ(Entries(dir), 2u) << "a temporary file was left behind";
}

TEST(SafeFileWriterWinTest, NamesOutsideTheAnsiCodePageSave)
{
    const ScratchDir dir;
    for (const char* name : {"\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf.bin", // データ.bin
                             "\xce\xa9mega.txt",                         // Ωmega.txt
                             "caf\xc3\xa9.b64"})
    {
        SCOPED_TRACE(name);
        SafeFileWriter::Write(dir.Path(name), "saved");
        EXPECT_EQ(ReadUtf8Named(dir.Path(name)), "saved");
        SafeFileWriter::Write(dir.Path(name), "replaced");
        EXPECT_EQ(ReadUtf8Named(dir.Path(name)), "replaced");
    }
    EXPECT_EQ(Entries(dir), 3u);
}

TEST(SafeFileWriterWinTest, AFileAnotherProgramHoldsOpenStaysAsItWas)
{
    const ScratchDir dir;
    const std::string path = dir.Write("held.bin", "precious");
    // Held the way an editor or a viewer holds a file: shared with nobody.
    const HANDLE held = CreateFileW(NativePath(path).c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::string error;
    try
    {
        SafeFileWriter::Write(path, "new bytes");
    }
    catch (const std::exception& e)
    {
        error = e.what();
    }
    CloseHandle(held);
    EXPECT_EQ(error, "File is in use, or you do not have write permission: " + path +
                         ". The old file is unchanged.");
    EXPECT_EQ(ReadUtf8Named(path), "precious");
    EXPECT_EQ(Entries(dir), 1u) << "a temporary file was left behind";
}

TEST(SafeFileWriterWinTest, LeftBeforeCommitChangesNothing)
{
    const ScratchDir dir;
    const std::string path = dir.Write("keep.bin", "precious");
    {
        SafeFileWriter writer(path, std::string(10000, 'z'));
        EXPECT_FALSE(writer.Step(4096));
        // Cancelled here: the writer goes, and with it its temporary file.
    }
    EXPECT_EQ(ReadUtf8Named(path), "precious");
    EXPECT_EQ(Entries(dir), 1u);
}

TEST(SafeFileWriterWinTest, SavedFilesHaveTheAttributesAPlainCreateGivesOrTheirOwn)
{
    const ScratchDir dir;
    const auto attributes = [&](const std::string& name)
    { return GetFileAttributesW(NativePath(dir.Path(name)).c_str()); };
    // What Explorer and the file dialogs go by: a new file is as any new file, not hidden.
    const HANDLE plain = CreateFileW(NativePath(dir.Path("plain.bin")).c_str(), GENERIC_WRITE, 0,
                                     nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(plain, INVALID_HANDLE_VALUE);
    CloseHandle(plain);
    SafeFileWriter::Write(dir.Path("new.bin"), "new");
    EXPECT_EQ(attributes("new.bin"), attributes("plain.bin"));
    EXPECT_EQ(attributes("new.bin") & FILE_ATTRIBUTE_HIDDEN, 0u);

    // An existing file keeps its own, hidden or not.
    for (const DWORD own : {DWORD{FILE_ATTRIBUTE_ARCHIVE},
                            DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED},
                            DWORD{FILE_ATTRIBUTE_NORMAL}})
    {
        SCOPED_TRACE(own);
        dir.Write("old.bin", "old");
        ASSERT_TRUE(SetFileAttributesW(NativePath(dir.Path("old.bin")).c_str(), own));
        const DWORD before = attributes("old.bin");
        SafeFileWriter::Write(dir.Path("old.bin"), "replaced");
        EXPECT_EQ(attributes("old.bin"), before);
        EXPECT_EQ(ReadUtf8Named(dir.Path("old.bin")), "replaced");
        SetFileAttributesW(NativePath(dir.Path("old.bin")).c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove(NativePath(dir.Path("old.bin")));
    }
    EXPECT_EQ(Entries(dir), 2u);
}

TEST(SafeFileWriterWinTest, DevicesAreNotFilesEitherWay)
{
    const ScratchDir dir;
    // As output, the bytes go into the device, and no file of ours is left.
    EXPECT_NO_THROW(SafeFileWriter::Write(dir.Path("NUL"), std::string(100000, 'x')));
    EXPECT_EQ(Entries(dir), 0u);
    // As input, a device is no file to convert.
    const quorvane::Converter converter(quorvane::ToBase64, 0);
    try
    {
        quorvane::SteppedConversion conversion(converter, dir.Path("NUL"));
        ADD_FAILURE() << "a device was converted";
    }
    catch (const quorvane::ReadError& e)
    {
        EXPECT_EQ(std::string(e.what()), "Not a regular file (a pipe, device or socket may never "
                                         "end), so it cannot be converted");
    }
}

} // namespace
