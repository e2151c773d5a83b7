#include "core/save/posix/StreamWriter.h"

#include "core/save/SafeFileWriter.h"
#include "core/save/SaveSource.h"
#include "core/save/posix/SystemText.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace quorvane::posix
{

namespace
{

// How long a step waits for a pipe or device to take bytes before it lets the program go on.
constexpr int kWaitMs = 20;

// write() without the signal that a pipe whose reader has gone raises, which would end the
// whole program; the write fails with EPIPE instead.
ssize_t WriteWithoutSignal(int fd, const char* bytes, std::size_t size)
{
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    const ssize_t n = write(fd, bytes, size);
    const int error = errno;
    if (n < 0 && error == EPIPE && !alreadyPending)
    {
        const timespec now{};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return n;
}

} // namespace

StreamWriter::StreamWriter(std::shared_ptr<const SaveTarget> target, SaveSource& source)
    : SaveWay(source), m_target(std::move(target)), m_pipe(S_ISFIFO(m_target->Status().st_mode))
{
}

std::uintmax_t StreamWriter::Done() const
{
    // A piece a slow reader takes a little at a time counts as far as it has gone.
    if (m_piece.empty())
        return m_source.Done();
    const long double share = static_cast<long double>(m_written) / m_piece.size();
    return m_doneBefore + static_cast<std::uintmax_t>((m_source.Done() - m_doneBefore) * share);
}

bool StreamWriter::Step(std::size_t bytes)
{
    if (m_written >= m_piece.size())
    {
        if (m_last)
            return true;
        m_doneBefore = m_source.Done();
        m_last = m_source.Next(bytes, m_piece);
        m_written = 0;
        if (m_piece.empty())
            return m_last;
    }
    pollfd ready{m_target->Fd(), POLLOUT, 0};
    if (poll(&ready, 1, kWaitMs) <= 0)
        return false; // it takes nothing now: the program goes on meanwhile
    const ssize_t n =
        WriteWithoutSignal(m_target->Fd(), m_piece.data() + m_written, m_piece.size() - m_written);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return false;
    const std::string path = m_target->Path().string();
    if (n < 0 && m_pipe)
        throw WriteError("cannot write to the pipe " + path + ": " + SystemText(errno) + ".");
    if (n < 0)
        throw WriteError::NotWritten(path, SystemText(errno));
    m_written += static_cast<std::size_t>(n);
    return m_last && m_written >= m_piece.size();
}

void StreamWriter::Commit()
{
    StepToEnd();
}

} // namespace quorvane::posix
