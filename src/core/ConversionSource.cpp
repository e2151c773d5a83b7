#include "core/ConversionSource.h"

#include <algorithm>

namespace quorvane
{

ConversionSource::ConversionSource(const Converter& converter, const std::string& path,
                                   std::size_t preview)
    : m_conversion(converter, path, preview, true),
      m_bound(converter.ResultCapacity(m_conversion.TotalBytes()))
{
}

bool ConversionSource::Next(std::size_t bytes, std::string_view& piece)
{
    m_conversion.Pending().clear();
    const bool last = m_conversion.Step(std::max<std::size_t>(bytes, 1));
    // A result from a file that changed on the way is no result: never the last piece. Once
    // read and checked, the file is let go, so that the save may put a new file in its place.
    if (last)
        m_conversion.Finish();
    piece = m_conversion.Pending();
    return last;
}

} // namespace quorvane
