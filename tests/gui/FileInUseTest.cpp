// A file another Windows program holds open without sharing it cannot be saved over.
#include "common/filecommon.h"
#include "support/FrameFixture.h"

#include <wx/filename.h>
#include <wx/textctrl.h>

#include <string>

#include <windows.h>

namespace
{

// Runs the test's hold_file.exe, found beside the test program, on a file for its lifetime.
class HeldFile
{
public:
    // Returns only after the helper has written something or its end of the pipe has closed, so
    // Held() is final once the object exists and a test needs no wait of its own.
    explicit HeldFile(const wxString& path)
    {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        const wxString helper = wxFileName(self).GetPath() + "\\hold_file.exe";
        // Both paths are quoted, since a space in either would otherwise split it into two
        // arguments.
        std::wstring command = L"\"" + helper.ToStdWstring() + L"\" \"" +
                               wxFileName(path).GetFullPath().ToStdWstring() + L"\"";

        SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
        HANDLE read = nullptr;
        HANDLE write = nullptr;
        if (!CreatePipe(&read, &write, &inherit, 0))
            return;
        // Both ends were created inheritable. The helper needs only the write end, so the read end
        // is kept out of it.
        SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = write;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        // CreateProcessW may write into the command line it is given, hence a std::wstring's own
        // buffer and not a literal. Handle inheritance must be TRUE for the pipe to reach the
        // helper.
        const BOOL started =
            CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                           nullptr, nullptr, &startup, &m_process);
        // Must come before ReadFile: while this process keeps a write end open, the pipe never
        // counts as closed, and a helper that exits without a word would leave the read waiting
        // forever.
        CloseHandle(write);
        if (started)
        {
            CloseHandle(m_process.hThread);
            // "held", or nothing when the helper gave up and its end of the pipe closed.
            char said[8] = {};
            DWORD got = 0;
            ReadFile(read, said, sizeof(said) - 1, &got, nullptr);
            m_held = std::string(said, got).starts_with("held");
        }
        else
            m_process.hProcess = nullptr;
        CloseHandle(read);
    }
    ~HeldFile()
    {
        if (!m_process.hProcess)
            return;
        // Termination is only requested here. The wait lets the process end, and its hold on the
        // file with it, before the test goes on to use the file.
        TerminateProcess(m_process.hProcess, 0);
        WaitForSingleObject(m_process.hProcess, 10000);
        CloseHandle(m_process.hProcess);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool Held() const { return m_held; }

private:
    PROCESS_INFORMATION m_process{};
    bool m_held = false;
};

class FileInUseTest : public FrameFixture
{
protected:
    WxScratchDir m_dir;
};

TEST_F(FileInUseTest, AFileHeldByAnotherProgramIsRefusedUntilItIsLetGo)
{
    const wxString path = m_dir.Write("locked.b64", "kept");
    const wxString message = "Error - File is in use, or you do not have write permission:\n" +
                             wxFileName(path).GetFullPath() + "\n";
    Type("abc");
    {
        const HeldFile held(path);
        ASSERT_TRUE(held.Held());
        m_log->records.clear();
        EXPECT_FALSE(mwFileCommon::CanWriteFile(wxFileName(path)));
        EXPECT_EQ(Errors(), std::vector<wxString>{message});

        // Through the window: the same one message, and nothing is written.
        m_log->records.clear();
        SaveAs(path);
        EXPECT_EQ(Errors(), std::vector<wxString>{message});
    }
    // Read only after the block has ended the helper, as the unshared file could not be opened
    // before.
    EXPECT_EQ(ReadBytes(path), "kept");

    m_log->records.clear();
    SaveAs(path);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(ReadBytes(path), "YWJj");
}

} // namespace
