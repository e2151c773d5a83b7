#pragma once

#include <cstdint>
#include <deque>

namespace quorvane::posix
{

// Keeps a file written front to back on its way to the disk. Each window of bytes is sent to
// the disk once written, and while more than kInFlightBytes are on their way the oldest window
// is waited for. So a save of gigabytes does not fill the page cache, a process in a
// memory-limited group is not killed for its dirty pages, and the final sync, which holds the
// program still, has little left to do. A disk that keeps up is never waited for; one that
// does not is waited for a window at a time.
class Writeback
{
public:
    static constexpr std::uintmax_t kWindowBytes = 2 << 20;
    static constexpr std::uintmax_t kInFlightBytes = 8 << 20;

    explicit Writeback(int fd) : m_fd(fd) {}

    // The file's bytes are written up to `end`.
    void Written(std::uintmax_t end);

private:
    int m_fd;
    std::uintmax_t m_sent = 0;
    // Where each window sent and not yet waited for starts; the newest ends at m_sent.
    std::deque<std::uintmax_t> m_windows;
};

} // namespace quorvane::posix
