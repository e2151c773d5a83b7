/*
 * Lowers the process's soft file size limit for the object's lifetime, then puts the old limit and
 * signal handler back.
 */
#include "support/posix/FileSizeLimit.h"

#include <csignal>

// Left at its default, SIGXFSZ would end the process before the write could return its error.
FileSizeLimit::FileSizeLimit(rlim_t bytes) : m_signal(std::signal(SIGXFSZ, SIG_IGN))
{
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit small = m_old;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_signal);
}
