/*
 * Compares the current locale's codeset name with UTF-8, so the answer follows setlocale.
 */
#include "core/LocaleEncoding.h"

#include <cstring>

#include <langinfo.h>

namespace quorvane
{

bool LocaleIsUtf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

} // namespace quorvane
