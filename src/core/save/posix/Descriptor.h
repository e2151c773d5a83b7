/*
 * Ties a descriptor's lifetime to one object: a move leaves -1 behind, which Reset does not close,
 * and copying is deleted because both copies would close the same number.
 */
#pragma once

namespace quorvane::posix
{

// An open file descriptor, closed with its owner.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    void Reset(int fd = -1);

private:
    int m_fd;
};

} // namespace quorvane::posix
