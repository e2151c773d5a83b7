/*
 * Shares the overflow between two boxes and turns to scrolling only when their spare height falls
 * short.
 */
#include "core/display/HeightFit.h"

#include <algorithm>

namespace quorvane
{

HeightFit FitHeight(int natural, int boxHeight, int minBox, int available)
{
    const int excess = natural - available;
    if (excess <= 0)
        return {boxHeight, false, natural};

    const int give = std::max(0, boxHeight - minBox);
    // Rounded up to cover an odd excess: 5 too many takes 3 from each box.
    const int each = std::min(give, (excess + 1) / 2);
    const int height = natural - 2 * each;
    if (height <= available)
        return {boxHeight - each, false, height};
    return {boxHeight - give, true, available};
}

} // namespace quorvane
