#pragma once

#include "core/system/FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvane
{

// The bytes a save writes, a piece at a time: a result held in memory, or a file converted
// while it is written, so that no more than a piece of its result is ever held.
class SaveSource
{
public:
    virtual ~SaveSource() = default;

    // Makes the next piece, about `bytes` of work; true when it is the last. The piece may be
    // empty and stays valid until the next call. A file source throws ReadError or the
    // library's exception when its file cannot give a whole, stable result.
    virtual bool Next(std::size_t bytes, std::string_view& piece) = 0;
    // The whole result's size, or at most this where it is known only at the end.
    virtual std::uintmax_t SizeBound() const = 0;
    // How far it is, and how far it goes, in its own units.
    virtual std::uintmax_t Done() const = 0;
    virtual std::uintmax_t Total() const = 0;
    // The file it reads from, if any: a save must not write over bytes still to be read.
    virtual std::optional<FileIdentity> ReadsFrom() const { return std::nullopt; }
};

} // namespace quorvane
