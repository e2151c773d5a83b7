/*
 * Gives a Windows handle a single owner, which closes it when destroyed, reset or assigned
 * another. INVALID_HANDLE_VALUE marks an empty owner, so one that was moved from closes nothing.
 */
#pragma once

#include <windows.h>

namespace quorvane::win
{

// An open handle, closed with its owner.
class Handle
{
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    ~Handle() { Reset(); }
    Handle(Handle&& other) noexcept : m_handle(other.m_handle)
    {
        other.m_handle = INVALID_HANDLE_VALUE;
    }
    Handle& operator=(Handle&& other) noexcept
    {
        // Moving a handle into itself would otherwise close it.
        if (this != &other)
        {
            Reset(other.m_handle);
            other.m_handle = INVALID_HANDLE_VALUE;
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE Get() const { return m_handle; }
    // Matches CreateFileW, which reports failure with INVALID_HANDLE_VALUE and not with null.
    explicit operator bool() const { return m_handle != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE handle = INVALID_HANDLE_VALUE)
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        m_handle = handle;
    }

private:
    HANDLE m_handle;
};

} // namespace quorvane::win
