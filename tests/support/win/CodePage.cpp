/*
 * Returns the process's ANSI code page, compared first, as decimal text, with the one asked for.
 */
#include "support/win/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <windows.h>

unsigned TestCodePage()
{
    const unsigned page = GetACP();
    if (const char* wanted = std::getenv("QUORVANE_CODE_PAGE"))
    {
        EXPECT_EQ(std::to_string(page), wanted);
    }
    return page;
}
