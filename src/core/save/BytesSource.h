#pragma once

#include "core/save/SaveSource.h"

#include <string_view>

namespace quorvane
{

// A result held in memory, given in pieces of the size asked for.
class BytesSource final : public SaveSource
{
public:
    // `bytes` must outlive it.
    explicit BytesSource(std::string_view bytes) : m_bytes(bytes) {}

    bool Next(std::size_t bytes, std::string_view& piece) override;
    std::uintmax_t SizeBound() const override { return m_bytes.size(); }
    std::uintmax_t Done() const override { return m_given; }
    std::uintmax_t Total() const override { return m_bytes.size(); }

private:
    std::string_view m_bytes;
    std::size_t m_given = 0;
};

} // namespace quorvane
