/*
 * Hands out successive views into the held bytes, reporting the end along with the last piece.
 */
#include "core/save/BytesSource.h"

#include <algorithm>

namespace quorvane
{

bool BytesSource::Next(std::size_t bytes, std::string_view& piece)
{
    // A request for 0 bytes still advances by one.
    piece = m_bytes.substr(m_given, std::max<std::size_t>(bytes, 1));
    m_given += piece.size();
    return m_given >= m_bytes.size();
}

} // namespace quorvane
