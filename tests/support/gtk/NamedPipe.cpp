/*
 * Makes a POSIX FIFO and holds its optional read end open until destruction.
 */
#include "support/NamedPipe.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* NamedPipe::Missing()
{
    return nullptr;
}

NamedPipe::NamedPipe(const wxString& path) : m_path(path)
{
    EXPECT_EQ(mkfifo(path.fn_str(), 0600), 0) << "cannot make a pipe at " << path.utf8_string();
}

NamedPipe::~NamedPipe()
{
    if (m_reader >= 0)
        close(m_reader);
}

void NamedPipe::OpenIdleReader()
{
    EXPECT_EQ(m_reader, -1);
    // Without O_NONBLOCK, opening a FIFO for reading would wait for a writer.
    m_reader = open(m_path.fn_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(m_reader, 0) << "cannot open the pipe for reading";
}
