#include "core/PosixStreamWriter.h"

#include "core/SafeFileWriter.h"

#include <cryptopp/files.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <limits>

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

PosixStreamWriter::PosixStreamWriter(std::shared_ptr<const PosixSaveTarget> target,
                                     std::string_view data)
    : m_target(std::move(target)), m_data(data), m_pipe(S_ISFIFO(m_target->Status().st_mode))
{
}

bool PosixStreamWriter::Step(std::size_t bytes)
{
    if (m_written >= m_data.size())
        return true;
    pollfd ready{m_target->Fd(), POLLOUT, 0};
    if (poll(&ready, 1, kWaitMs) <= 0)
        return false; // it takes nothing now: the program goes on meanwhile
    const std::size_t piece = std::min(std::max<std::size_t>(bytes, 1), m_data.size() - m_written);
    const ssize_t n = WriteWithoutSignal(m_target->Fd(), m_data.data() + m_written, piece);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return false;
    const std::string path = m_target->Path().string();
    if (n < 0 && m_pipe)
        throw WriteError("cannot write to the pipe " + path + ": " + SystemText(errno) + ".");
    if (n < 0)
        // The library's words, as a file sink would say them, and why.
        throw WriteError(CryptoPP::FileSink::WriteErr().GetWhat() + ": " + path + ": " +
                         SystemText(errno) + ".");
    m_written += static_cast<std::size_t>(n);
    return m_written >= m_data.size();
}

void PosixStreamWriter::Commit()
{
    while (!Step(std::numeric_limits<std::size_t>::max()))
    {
    }
}

} // namespace quorvane::posix
