// Saving on Windows: a temporary file beside the target, put in place once whole.
#include "core/convert/ConversionSource.h"
#include "core/convert/Converter.h"
#include "core/convert/SourceFile.h"
#include "core/convert/SteppedConversion.h"
#include "core/save/SafeFileWriter.h"
#include "core/system/FileAccess.h"
#include "core/system/NativePath.h"
#include "support/SaveError.h"
#include "support/ScratchDir.h"
#include "support/win/ImportPatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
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

// Makes a file as a save makes its new one: marked temporary.
void WriteMarked(const ScratchDir& dir, const std::string& name, const std::string& bytes)
{
    const HANDLE file = CreateFileW(NativePath(dir.Path(name)).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

TEST(SafeFileWriterWinTest, OnlyWhatAnEndedSaveCertainlyLeftIsRemoved)
{
    const ScratchDir dir;
    const auto exists = [&](const std::string& name)
    { return GetFileAttributesW(NativePath(dir.Path(name)).c_str()) != INVALID_FILE_ATTRIBUTES; };
    // Whether this file system keeps the mark our new files are made with.
    WriteMarked(dir, "probe", "");
    const bool marksKept =
        (GetFileAttributesW(NativePath(dir.Path("probe")).c_str()) & FILE_ATTRIBUTE_TEMPORARY) != 0;
    DeleteFileW(NativePath(dir.Path("probe")).c_str());
    for (const char* target : {"report.b64", "other.txt", "diary", "notes", "plain.txt"})
        dir.Write(target, "a target");
    struct Case
    {
        const char* name;
        bool marked;
        bool removed;
    };
    const Case cases[] = {
        // An ended save's, its target there: ours to remove.
        {".report.b64.quorvane-123456", true, true},
        // A save into the same folder still writes it.
        {".other.txt.quorvane-000042", true, false},
        // Its target is gone: it may hold the only new content.
        {".gone.txt.quorvane-654321", true, false},
        // The old content a save kept, and names that are not quite ours.
        {".report.b64.quorvane-old-000007", true, false},
        {"report.b64.quorvane-000008", true, false},
        {".diary.quorvane-7", true, false},
        {".notes.quorvane-2024", true, false},
        {".notes.quorvane-12345x", true, false},
        // Without our mark: a user's own, where the file system keeps marks.
        {".plain.txt.quorvane-111111", false, !marksKept},
    };
    for (const Case& c : cases)
        if (c.marked)
            WriteMarked(dir, c.name, "content");
        else
            dir.Write(c.name, "content");
    const HANDLE writing =
        CreateFileW(NativePath(dir.Path(".other.txt.quorvane-000042")).c_str(), GENERIC_WRITE, 0,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writing, INVALID_HANDLE_VALUE);
    SafeFileWriter::Write(dir.Path("report.b64"), "saved");
    CloseHandle(writing);
    for (const Case& c : cases)
        EXPECT_EQ(exists(c.name), !c.removed) << c.name;
    // The mark the new file had while it was made is not the saved file's.
    const DWORD saved = GetFileAttributesW(NativePath(dir.Path("report.b64")).c_str());
    EXPECT_EQ(saved & FILE_ATTRIBUTE_TEMPORARY, 0u);

    // Saved over a file whose name looks like one of ours, its target there: that very file
    // is the one saved, never removed first.
    dir.Write("keep.txt", "a target");
    dir.Write(".keep.txt.quorvane-222222", "the user's");
    EXPECT_EQ(SaveError(dir.Path(".keep.txt.quorvane-222222"), "saved over"), "");
    EXPECT_EQ(ReadUtf8Named(dir.Path(".keep.txt.quorvane-222222")), "saved over");
    // And one of ours again, made new at a name whose target is missing.
    EXPECT_EQ(SaveError(dir.Path(".lost.txt.quorvane-333333"), "made new"), "");
    EXPECT_EQ(SaveError(dir.Path("next.txt"), "next"), "");
    EXPECT_EQ(ReadUtf8Named(dir.Path(".lost.txt.quorvane-333333")), "made new");
}

// Ends the process where a kill between ReplaceFileW's two renames would: the old file moved
// to the backup name, the new one not yet at the target's.
BOOL WINAPI KilledReplaceFileW(LPCWSTR replaced, LPCWSTR, LPCWSTR backup, DWORD, LPVOID, LPVOID)
{
    if (backup)
        MoveFileW(replaced, backup);
    TerminateProcess(GetCurrentProcess(), 9);
    return FALSE;
}

TEST(SafeFileWriterWinTest, AKillBetweenTheTwoRenamesLosesNoContentToTheNextSaves)
{
    // The saving process runs this test again from its start: it is told the folder to save in.
    constexpr const char* kTarget = "QUORVANE_KILLED_SAVE_TARGET";
    if (const char* target = std::getenv(kTarget))
    {
        const ImportPatch patch("kernel32.dll", "ReplaceFileW",
                                reinterpret_cast<void*>(&KilledReplaceFileW));
        if (!patch.Active())
            std::exit(1);
        SafeFileWriter::Write(target, "new bytes");
        std::exit(2);
    }
    const ScratchDir dir;
    const std::string path = dir.Write("report.b64", "old bytes");
    ASSERT_EQ(_putenv_s(kTarget, path.c_str()), 0);
    // The child ends in the branch above, before it reaches the statement.
    EXPECT_EXIT(std::abort(), testing::ExitedWithCode(9), "");
    _putenv_s(kTarget, "");
    // Every content of the folder, by name.
    const auto contents = [&]
    {
        std::vector<std::pair<std::string, std::string>> found;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
        {
            const std::u8string name = entry.path().filename().u8string();
            const std::string file = dir.Path(std::string(name.begin(), name.end()));
            found.emplace_back(std::string(name.begin(), name.end()), ReadUtf8Named(file));
        }
        return found;
    };
    const auto holds = [&](const std::string& bytes)
    {
        for (const auto& [name, content] : contents())
            if (content == bytes && name.starts_with(".report.b64.quorvane-"))
                return true;
        return false;
    };
    ASSERT_FALSE(fs::exists(dir.Path("report.b64")));
    ASSERT_TRUE(holds("new bytes"));
    ASSERT_TRUE(holds("old bytes"));
    // Saves into the same folder, another file's and then this one's again: both contents
    // stay, beside the newest.
    EXPECT_EQ(SaveError(dir.Path("other.txt"), "other"), "");
    EXPECT_EQ(SaveError(path, "newer bytes"), "");
    EXPECT_EQ(ReadUtf8Named(path), "newer bytes");
    EXPECT_TRUE(holds("new bytes"));
    EXPECT_TRUE(holds("old bytes"));
    EXPECT_EQ(contents().size(), 4u);
}

TEST(SafeFileWriterWinTest, TheWindowsCheckAndTheSaveAgreeOnAFileAnotherProgramHolds)
{
    // Held open by another program, shared some ways and not others: the check the window makes
    // before a save lets through exactly the saves that work, for a file that is replaced and
    // for one rewritten in place (it has another link).
    const ScratchDir dir;
    for (const bool linked : {false, true})
    {
        for (const DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_READ | GENERIC_WRITE}})
        {
            for (DWORD share = 0; share <= 7; ++share)
            {
                SCOPED_TRACE(std::string(linked ? "linked" : "one link") + ", access " +
                             std::to_string(access >> 28) + ", share " + std::to_string(share));
                const std::string path = dir.Write("held.txt", "old");
                DeleteFileW(NativePath(dir.Path("link.txt")).c_str());
                if (linked)
                {
                    ASSERT_TRUE(CreateHardLinkW(NativePath(dir.Path("link.txt")).c_str(),
                                                NativePath(path).c_str(), nullptr));
                }
                const HANDLE held = CreateFileW(NativePath(path).c_str(), access, share, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                ASSERT_NE(held, INVALID_HANDLE_VALUE);
                const bool allowed = quorvane::MayWrite(path);
                const std::string error = SaveError(path, "new");
                CloseHandle(held);
                EXPECT_EQ(allowed, error.empty()) << error;
                EXPECT_EQ(ReadUtf8Named(path), error.empty() ? "new" : "old");
                if (linked)
                {
                    EXPECT_EQ(ReadUtf8Named(dir.Path("link.txt")), ReadUtf8Named(path));
                }
            }
        }
    }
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
