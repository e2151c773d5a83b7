#pragma once

#include "core/SaveWay.h"
#include "core/UnbufferedOutput.h"

#include <cryptopp/filters.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include <windows.h>

namespace quorvane::win
{

// A new file beside the target, flushed, then put in its place by ReplaceFileW (which keeps the
// file's identity and access list) or, for a new file, MoveFileExW. The file's attributes are
// its own afterwards: a new file gets what a plain create gives, an existing one keeps its own.
class WinReplaceWriter final : public SaveWay
{
public:
    WinReplaceWriter(const std::string& path, std::string_view data);
    ~WinReplaceWriter() override;

    bool Step(std::size_t bytes) override;
    std::uintmax_t Done() const override { return m_written; }
    std::uintmax_t Total() const override { return m_data.size(); }
    void Commit() override;
    void Cancel() override { Discard(); }

private:
    // An unbuffered stream onto the new file's handle.
    class HandleBuffer : public UnbufferedOutput
    {
    public:
        explicit HandleBuffer(HANDLE file) : m_file(file) {}
        DWORD Error() const { return m_error; }

    protected:
        std::size_t WriteSome(const char* bytes, std::size_t size) override;

    private:
        HANDLE m_file;
        DWORD m_error = 0;
    };

    void OpenTemporary();
    void Pump(std::size_t bytes);
    // Leaves no file of ours behind.
    void Discard() noexcept;
    std::string Unchanged() const { return m_exists ? " The old file is unchanged." : ""; }

    std::string m_path;
    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    std::string_view m_data;
    bool m_exists = false;
    DWORD m_attributes = 0;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HandleBuffer m_buffer{INVALID_HANDLE_VALUE};
    std::ostream m_stream{nullptr};
    std::unique_ptr<CryptoPP::StringSource> m_source;
    std::size_t m_written = 0;
};

} // namespace quorvane::win
