#pragma once

namespace quorvane
{

// Whether the locale's multibyte encoding (the toolkit's wxConvLibc) is UTF-8.
bool LocaleIsUtf8();

} // namespace quorvane
