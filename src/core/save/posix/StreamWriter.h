#pragma once

#include "core/save/SaveWay.h"
#include "core/save/posix/SaveTarget.h"

#include <memory>
#include <string_view>

namespace quorvane::posix
{

// A pipe or a device, written as a stream: a step never waits for it longer than a moment, so
// that a pipe nothing reads from can still be cancelled. What went in cannot be taken back.
class StreamWriter final : public SaveWay
{
public:
    StreamWriter(std::shared_ptr<const SaveTarget> target, SaveSource& source);

    bool Step(std::size_t bytes) override;
    std::uintmax_t Done() const override;
    void Commit() override;
    void Cancel() override {}

private:
    std::shared_ptr<const SaveTarget> m_target;
    bool m_pipe;
    // The piece being written, how much of it has gone, and how far the source was before it.
    std::string_view m_piece;
    std::size_t m_written = 0;
    std::uintmax_t m_doneBefore = 0;
    bool m_last = false;
};

} // namespace quorvane::posix
