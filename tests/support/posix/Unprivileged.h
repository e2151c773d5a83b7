#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

// A fixture whose tests run only as an unprivileged user: root may read and write anything, so
// permission checks mean nothing as root (run_unprivileged.sh drops to nobody).
template <class Fixture> class Unprivileged : public Fixture
{
protected:
    void SetUp() override
    {
        ASSERT_NE(geteuid(), 0u) << "permission checks mean nothing as root";
        Fixture::SetUp();
    }
};
