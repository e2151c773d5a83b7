#pragma once

#include <string>

namespace quorvane
{

// Frees a result's memory at once (clear() keeps it).
inline void Release(std::string& bytes)
{
    std::string().swap(bytes);
}

} // namespace quorvane
