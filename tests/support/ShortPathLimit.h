#pragma once

#include <memory>

// While it lives, the test program's own calls that take a file name refuse a plain name of the
// old 260 characters or more, as Windows does where long paths are not turned on (the default);
// names in the long form (\\?\) pass. Elsewhere there is no such limit and it does nothing.
class ShortPathLimit
{
public:
    ShortPathLimit();
    ~ShortPathLimit();
    ShortPathLimit(const ShortPathLimit&) = delete;
    ShortPathLimit& operator=(const ShortPathLimit&) = delete;

    // Whether the system has the limit that this puts in force.
    static bool SystemHasOne();
    // True once every call the window and the core make with a name is limited.
    bool InForce() const;

private:
    struct Patches;
    std::unique_ptr<Patches> m_patches;
};
