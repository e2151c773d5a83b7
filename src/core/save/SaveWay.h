#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quorvane
{

// One way of putting a result into a file: a new file renamed over the old one, the old file
// rewritten in place with a copy of its content kept until the end, or a pipe or device written
// as a stream. SafeFileWriter's functions say what each step means.
class SaveWay
{
public:
    virtual ~SaveWay() = default;

    virtual bool Step(std::size_t bytes) = 0;
    virtual std::uintmax_t Done() const = 0;
    virtual std::uintmax_t Total() const = 0;
    virtual void Commit() = 0;
    virtual void Cancel() = 0;
};

class SaveSource;

// The way that suits what `path` names, chosen once, before anything is written. `source` must
// outlive the way. Each platform has its own.
std::unique_ptr<SaveWay> ChooseSaveWay(const std::string& path, SaveSource& source);

} // namespace quorvane
