#pragma once

#include "core/SafeFileWriter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quorvane
{

// What each platform's writer does; SafeFileWriter's own functions say what.
class SafeFileWriter::Impl
{
public:
    // The platform's writer; data is left with the caller if it throws.
    static std::unique_ptr<Impl> Create(const std::string& path, std::string&& data);

    virtual ~Impl() = default;
    virtual bool Step(std::size_t bytes) = 0;
    virtual std::uintmax_t Done() const = 0;
    virtual std::uintmax_t Total() const = 0;
    virtual void Commit() = 0;
    virtual std::string TakeData() = 0;
};

} // namespace quorvane
