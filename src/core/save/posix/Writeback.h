#pragma once

#include <cstdint>
#include <deque>

namespace quorvane::posix
{

// Keeps a file written front to back on its way to the disk. Each window of bytes is sent to
// the disk once written, and the oldest windows are waited for, one at a time, while more than
// kInFlightBytes are on their way: a save of gigabytes neither fills the page cache (nor gets
// the process killed in a memory-limited group) nor leaves all its writing to the final sync,
// which would hold the window still for as long. The disk always has that much queued, so
// one that keeps up is not slowed, and one that does not is waited for a window at a time.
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
