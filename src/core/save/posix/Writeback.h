#pragma once

#include <cstdint>

namespace quorvane::posix
{

// Keeps a file written front to back on its way to the disk. Each window of bytes is sent to
// the disk once written, and the one sent two windows before waited for, so that no more than
// about three windows are ever waiting in memory: a save of gigabytes neither fills the page
// cache nor gets the process killed in a memory-limited group, and nothing much is left for
// the final sync. The disk always has a window queued, so one that keeps up is not slowed.
class Writeback
{
public:
    static constexpr std::uintmax_t kWindowBytes = 4 << 20;

    explicit Writeback(int fd) : m_fd(fd) {}

    // The file's bytes are written up to `end`.
    void Written(std::uintmax_t end);

private:
    int m_fd;
    // Sent up to m_sent; the two windows from m_older to m_sent are not waited for yet.
    std::uintmax_t m_older = 0;
    std::uintmax_t m_newer = 0;
    std::uintmax_t m_sent = 0;
};

} // namespace quorvane::posix
