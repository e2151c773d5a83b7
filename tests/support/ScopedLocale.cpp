/*
 * Saves the locale's name, switches, and restores it by that name at the end.
 */
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <clocale>

// A null name only queries. The result is copied because a later setlocale may overwrite the
// returned string.
ScopedLocale::ScopedLocale(const char* name) : m_previous(std::setlocale(LC_ALL, nullptr))
{
    EXPECT_NE(std::setlocale(LC_ALL, name), nullptr) << "no locale " << name;
}

ScopedLocale::~ScopedLocale()
{
    std::setlocale(LC_ALL, m_previous.c_str());
}
