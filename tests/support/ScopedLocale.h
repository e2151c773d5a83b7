#pragma once

#include <string>

// Switches the C library's locale (LC_ALL) for its lifetime, then puts the previous one back.
// A locale the system lacks fails the test.
class ScopedLocale
{
public:
    explicit ScopedLocale(const char* name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    std::string m_previous;
};
