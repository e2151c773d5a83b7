#include "core/display/Utf8Positions.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace quorvane
{

namespace
{

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

bool IsContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// How many of the eight bytes at `at` start a character: a continuation byte is 10xxxxxx.
int StartsIn(const char* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    const std::uint64_t top = word & kHighBits;
    const std::uint64_t second = (word << 1) & kHighBits;
    return 8 - std::popcount(top & ~second);
}

} // namespace

std::size_t Utf8Characters(std::string_view bytes)
{
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8)
        count += StartsIn(bytes.data() + i);
    for (; i < bytes.size(); ++i)
        count += !IsContinuation(bytes[i]);
    return count;
}

std::size_t Utf8Offset(std::string_view bytes, std::size_t character)
{
    std::size_t count = 0;
    std::size_t i = 0;
    // Whole words while the character starts beyond them.
    for (; i + 8 <= bytes.size(); i += 8)
    {
        const std::size_t starts = StartsIn(bytes.data() + i);
        if (count + starts > character)
            break;
        count += starts;
    }
    for (; i < bytes.size(); ++i)
        if (!IsContinuation(bytes[i]) && count++ == character)
            return i;
    return bytes.size();
}

} // namespace quorvane
