// Saving on Windows: a temporary file beside the target, put in place once whole.
#include "core/ConversionSource.h"
#include "core/Converter.h"
#include "core/NativePath.h"
#include "core/SafeFileWriter.h"
#include "core/SteppedConversion.h"
#include "support/ImportPatch.h"
#include "support/SaveError.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
    const std::string error = SaveError(path, "new bytes");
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

// What the interposed ReplaceFileW does: fails with this error, after doing to the two files
// what the system's documentation says that error leaves.
DWORD g_replaceError = 0;
// Holds the old file under the name it was moved to, so that it cannot be moved back.
bool g_holdMoved = false;
HANDLE g_held = INVALID_HANDLE_VALUE;

BOOL WINAPI FailingReplaceFileW(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD,
                                LPVOID, LPVOID)
{
    const std::wstring moved = backup ? backup : std::wstring(replaced) + L".moved-away";
    switch (g_replaceError)
    {
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT:
        // With a backup name, both keep their names; without one, the old file is gone.
        if (!backup)
            DeleteFileW(replaced);
        break;
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
        // The old file is under another name (the backup's, if one was given); the new one
        // keeps its own.
        MoveFileW(replaced, moved.c_str());
        if (g_holdMoved)
            g_held = CreateFileW(moved.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        break;
    default: // ERROR_UNABLE_TO_REMOVE_REPLACED: both keep their names
        break;
    }
    (void)replacement;
    SetLastError(g_replaceError);
    return FALSE;
}

TEST(SafeFileWriterWinTest, ReplaceFileFailingPartWayLosesNeitherContent)
{
    const ScratchDir dir;
    const ImportPatch patch("kernel32.dll", "ReplaceFileW",
                            reinterpret_cast<void*>(&FailingReplaceFileW));
    ASSERT_TRUE(patch.Active());
    for (const DWORD error :
         {DWORD{ERROR_UNABLE_TO_REMOVE_REPLACED}, DWORD{ERROR_UNABLE_TO_MOVE_REPLACEMENT},
          DWORD{ERROR_UNABLE_TO_MOVE_REPLACEMENT_2}})
    {
        SCOPED_TRACE(error);
        g_replaceError = error;
        const std::string path = dir.Write("report.b64", "old bytes");
        const std::string message = SaveError(path, "new bytes");
        EXPECT_TRUE(message.ends_with("The old file is unchanged.")) << message;
        EXPECT_EQ(ReadUtf8Named(path), "old bytes");
        EXPECT_EQ(Entries(dir), 1u) << "a file of ours was left beside it";
    }

    // The old file cannot be moved back: the message says where each content is, and both
    // stay.
    g_holdMoved = true;
    const std::string path = dir.Write("report.b64", "old bytes");
    std::string message = SaveError(path, "new bytes");
    CloseHandle(g_held);
    g_holdMoved = false;
    std::vector<std::string> named;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
    {
        const std::u8string name = entry.path().filename().u8string();
        const std::string file = dir.Path(std::string(name.begin(), name.end()));
        const std::string bytes = ReadUtf8Named(file);
        std::string shown = file;
        std::replace(shown.begin(), shown.end(), '/', '\\');
        std::replace(message.begin(), message.end(), '/', '\\');
        EXPECT_NE(message.find(shown), std::string::npos) << message << " does not name " << shown;
        named.push_back(bytes);
    }
    EXPECT_EQ(named.size(), 2u);
    EXPECT_NE(std::find(named.begin(), named.end(), "old bytes"), named.end());
    EXPECT_NE(std::find(named.begin(), named.end(), "new bytes"), named.end());
}

TEST(SafeFileWriterWinTest, WhatAnEndedSaveLeftIsOursToRemoveOnceNobodyHoldsIt)
{
    const ScratchDir dir;
    const auto exists = [&](const std::string& name)
    { return GetFileAttributesW(NativePath(dir.Path(name)).c_str()) != INVALID_FILE_ATTRIBUTES; };
    // Left by saves that were ended: one nobody holds, one a save still writes. The old content
    // a save kept, and names that are not quite ours, are never taken.
    for (const char* name :
         {".report.b64.quorvane-123456", ".other.txt.quorvane-42", ".report.b64.quorvane-old-7",
          "report.quorvane-8", ".notes.quorvane-9x"})
        dir.Write(name, "partial");
    const HANDLE writing =
        CreateFileW(NativePath(dir.Path(".other.txt.quorvane-42")).c_str(), GENERIC_WRITE, 0,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writing, INVALID_HANDLE_VALUE);
    SafeFileWriter::Write(dir.Path("report.b64"), "saved");
    CloseHandle(writing);
    EXPECT_FALSE(exists(".report.b64.quorvane-123456"));
    for (const char* name : {".other.txt.quorvane-42", ".report.b64.quorvane-old-7",
                             "report.quorvane-8", ".notes.quorvane-9x"})
        EXPECT_TRUE(exists(name)) << name;
    // The mark the new file had while it was made is not the saved file's.
    const DWORD saved = GetFileAttributesW(NativePath(dir.Path("report.b64")).c_str());
    EXPECT_EQ(saved & FILE_ATTRIBUTE_TEMPORARY, 0u);
    EXPECT_EQ(Entries(dir), 5u);
}

TEST(SafeFileWriterWinTest, AFileSavedOverItselfIsReadToItsEndFirst)
{
    // The conversion lets the file go once it has read all of it, so the new file can take
    // its place, and the preview stands.
    const ScratchDir dir;
    const std::string bytes(3 << 20, 'z');
    const std::string path = dir.Write("data.bin", bytes);
    const quorvane::Converter encoder(quorvane::ToBase64, 0);
    quorvane::ConversionSource source(encoder, path, 10000);
    SafeFileWriter writer(path, source);
    writer.Commit();
    const std::string encoded = encoder.ConvertBytes(bytes);
    EXPECT_TRUE(ReadUtf8Named(path) == encoded);
    EXPECT_TRUE(source.TakePreview() == encoded.substr(0, 10000));
    EXPECT_EQ(Entries(dir), 1u);
}

TEST(SafeFileWriterWinTest, AFileWithOtherLinksIsRewrittenInPlaceWithAWayBack)
{
    // Every name of the file shows the new bytes; stopped at any step, every name shows the
    // old ones, and nothing of ours is left beside them.
    const ScratchDir dir;
    const std::string old(300000, 'o');
    const std::string bytes(500000, 'n');
    const std::string one = dir.Write("one.bin", old);
    const std::string two = dir.Path("two.bin");
    ASSERT_TRUE(CreateHardLinkW(NativePath(two).c_str(), NativePath(one).c_str(), nullptr));
    for (int stopAt = 0; stopAt < 6; ++stopAt)
    {
        SCOPED_TRACE(stopAt);
        {
            SafeFileWriter writer(one, std::string(bytes));
            for (int step = 0; step < stopAt; ++step)
                EXPECT_FALSE(writer.Step(128 << 10));
            if (stopAt % 2 == 0)
                writer.Cancel();
            // Otherwise the writer goes without either, as when the program is closed.
        }
        EXPECT_TRUE(ReadUtf8Named(one) == old);
        EXPECT_TRUE(ReadUtf8Named(two) == old);
        EXPECT_EQ(Entries(dir), 2u);
    }
    SafeFileWriter::Write(one, bytes);
    EXPECT_TRUE(ReadUtf8Named(two) == bytes);
    EXPECT_EQ(Entries(dir), 2u);

    // Its own input, linked: it would be written over before it is read.
    const quorvane::Converter encoder(quorvane::ToBase64, 0);
    quorvane::ConversionSource source(encoder, two, 10000);
    std::string message;
    try
    {
        SafeFileWriter writer(one, source);
        writer.Commit();
    }
    catch (const quorvane::WriteError& e)
    {
        message = e.what();
    }
    EXPECT_EQ(message, "cannot save over " + one +
                           ": it is the file being converted, and it must be rewritten in place, "
                           "which would write over the bytes still to be read. Save to another "
                           "file. It is unchanged.");
    EXPECT_TRUE(ReadUtf8Named(one) == bytes);
    EXPECT_EQ(Entries(dir), 2u);
}

TEST(SafeFileWriterWinTest, ANameWithAStreamIsRefusedAndLeavesNothing)
{
    const ScratchDir dir;
    const std::string file = dir.Write("notes.txt", "the file itself");
    const std::string path = file + ":stream";
    const std::string message = SaveError(path, "bytes");
    EXPECT_EQ(message, "cannot save to " + path +
                           ": a name with a colon is a stream inside another file, which cannot "
                           "be replaced safely. Choose a name without a colon.");
    EXPECT_EQ(ReadUtf8Named(file), "the file itself");
    EXPECT_EQ(Entries(dir), 1u);
}

} // namespace
