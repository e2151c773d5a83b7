#include "core/save/posix/Writeback.h"

#include <fcntl.h>

namespace quorvane::posix
{

void Writeback::Written(std::uintmax_t end)
{
    if (end < m_sent + kWindowBytes)
        return;
    // A failure here is not the save's: the writes said whether the bytes are taken, and the
    // final sync says whether they are on the disk.
    sync_file_range(m_fd, static_cast<off_t>(m_sent), static_cast<off_t>(end - m_sent),
                    SYNC_FILE_RANGE_WRITE);
    m_windows.push_back(m_sent);
    m_sent = end;
    while (m_windows.size() > 1 && m_sent - m_windows.front() > kInFlightBytes)
    {
        const std::uintmax_t from = m_windows.front();
        m_windows.pop_front();
        sync_file_range(
            m_fd, static_cast<off_t>(from), static_cast<off_t>(m_windows.front() - from),
            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    }
}

} // namespace quorvane::posix
