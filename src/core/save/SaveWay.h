#pragma once

#include "core/save/SaveSource.h"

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
    static constexpr std::size_t kStepBytes = 4 << 20;

    virtual ~SaveWay() = default;

    virtual bool Step(std::size_t bytes) = 0;
    // As far as the source has gone, unless the way has work of its own to count.
    virtual std::uintmax_t Done() const { return m_source.Done(); }
    virtual std::uintmax_t Total() const { return m_source.Total(); }
    virtual void Commit() = 0;
    virtual void Cancel() = 0;

protected:
    explicit SaveWay(SaveSource& source) : m_source(source) {}
    // The steps left before the file is put in place, all of them.
    void StepToEnd()
    {
        while (!Step(kStepBytes))
        {
        }
    }

    SaveSource& m_source;
};

// The way that suits what `path` names, chosen once, before anything is written. `source` must
// outlive the way. Each platform has its own.
std::unique_ptr<SaveWay> ChooseSaveWay(const std::string& path, SaveSource& source);

} // namespace quorvane
