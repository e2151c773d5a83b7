#pragma once

#include "core/save/SaveWay.h"
#include "core/system/win/Handle.h"

#include <string>

#include <windows.h>

namespace quorvane::win
{

// A device (NUL, CON, COM1...) written as a stream, in steps: no file can be put in its place.
class StreamWriter final : public SaveWay
{
public:
    // Takes the open handle.
    StreamWriter(const std::string& path, Handle device, SaveSource& source);

    bool Step(std::size_t bytes) override;
    void Commit() override;
    void Cancel() override {}

private:
    std::string m_path;
    Handle m_device;
    bool m_last = false;
};

} // namespace quorvane::win
