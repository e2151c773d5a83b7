/*
 * Hands a descriptor from one owner to another, closing whatever the receiver held before taking
 * the new one.
 */
#include "core/save/posix/Descriptor.h"

#include <unistd.h>

namespace quorvane::posix
{

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other)
    {
        Reset(other.m_fd);
        other.m_fd = -1;
    }
    return *this;
}

void Descriptor::Reset(int fd)
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = fd;
}

} // namespace quorvane::posix
