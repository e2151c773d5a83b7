/*
 * Stands in for named pipes on Windows: constructing one or opening an idle reader records a test
 * failure with the reason from Missing().
 */
#include "support/NamedPipe.h"

#include <gtest/gtest.h>

const char* NamedPipe::Missing()
{
    return "Windows has no named pipes in the file system (its pipes live under \\\\.\\pipe\\, "
           "which no file chooser offers)";
}

// Tests skip on Missing() before they get here.
NamedPipe::NamedPipe(const wxString& path) : m_path(path)
{
    ADD_FAILURE() << Missing();
}

NamedPipe::~NamedPipe() = default;

void NamedPipe::OpenIdleReader()
{
    ADD_FAILURE() << Missing();
}
