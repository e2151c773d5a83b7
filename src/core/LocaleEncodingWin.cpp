#include "core/LocaleEncoding.h"

#include <windows.h>

namespace quorvane
{

bool LocaleIsUtf8()
{
    // The locale's encoding is the ANSI code page, which can be UTF-8 itself.
    return GetACP() == CP_UTF8;
}

} // namespace quorvane
