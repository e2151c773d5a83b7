#pragma once

#include "core/save/SaveWay.h"

#include <string>

#include <windows.h>

namespace quorvane::win
{

// A device (NUL, CON, COM1...) written as a stream, in steps: no file can be put in its place.
class StreamWriter final : public SaveWay
{
public:
    // Takes the open handle.
    StreamWriter(const std::string& path, HANDLE device, SaveSource& source);
    ~StreamWriter() override;

    bool Step(std::size_t bytes) override;
    std::uintmax_t Done() const override;
    std::uintmax_t Total() const override;
    void Commit() override;
    void Cancel() override {}

private:
    std::string m_path;
    HANDLE m_device;
    SaveSource& m_source;
    bool m_last = false;
};

} // namespace quorvane::win
