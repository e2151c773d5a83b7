/*
 * Leaves paths unlimited here: nothing is patched, and both queries answer false.
 */
#include "support/ShortPathLimit.h"

struct ShortPathLimit::Patches
{
};

ShortPathLimit::ShortPathLimit() = default;
ShortPathLimit::~ShortPathLimit() = default;

bool ShortPathLimit::SystemHasOne()
{
    return false;
}

bool ShortPathLimit::InForce() const
{
    return false;
}
