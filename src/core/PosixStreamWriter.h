#pragma once

#include "core/PosixSaveTarget.h"
#include "core/SaveWay.h"

#include <memory>
#include <string_view>

namespace quorvane::posix
{

// A pipe or a device, written as a stream: a step never waits for it longer than a moment, so
// that a pipe nothing reads from can still be cancelled. What went in cannot be taken back.
class PosixStreamWriter final : public SaveWay
{
public:
    PosixStreamWriter(std::shared_ptr<const PosixSaveTarget> target, std::string_view data);

    bool Step(std::size_t bytes) override;
    std::uintmax_t Done() const override { return m_written; }
    std::uintmax_t Total() const override { return m_data.size(); }
    void Commit() override;
    void Cancel() override {}

private:
    std::shared_ptr<const PosixSaveTarget> m_target;
    std::string_view m_data;
    bool m_pipe;
    std::size_t m_written = 0;
};

} // namespace quorvane::posix
