#pragma once

#include <wx/string.h>

// A named pipe in the file system, which POSIX systems have and Windows does not.
class NamedPipe
{
public:
    // Why this system has none, or nullptr where it has them: a test of pipes skips with it.
    static const char* Missing();

    // Makes the pipe at path; a failure fails the test.
    explicit NamedPipe(const wxString& path);
    ~NamedPipe();
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    // Opens a reader that never reads, kept until the pipe goes: a writer fills the pipe and
    // then can write nothing more.
    void OpenIdleReader();

private:
    wxString m_path;
    int m_reader = -1;
};
