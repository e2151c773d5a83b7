#pragma once

#include "core/SaveWay.h"

#include <string>
#include <string_view>

#include <windows.h>

namespace quorvane::win
{

// A device (NUL, CON, COM1...) written as a stream, in steps: no file can be put in its place.
class WinStreamWriter final : public SaveWay
{
public:
    // Takes the open handle.
    WinStreamWriter(const std::string& path, HANDLE device, std::string_view data);
    ~WinStreamWriter() override;

    bool Step(std::size_t bytes) override;
    std::uintmax_t Done() const override { return m_written; }
    std::uintmax_t Total() const override { return m_data.size(); }
    void Commit() override;
    void Cancel() override {}

private:
    std::string m_path;
    HANDLE m_device;
    std::string_view m_data;
    std::size_t m_written = 0;
};

} // namespace quorvane::win
