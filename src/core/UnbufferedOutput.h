#pragma once

#include <cstddef>
#include <streambuf>

namespace quorvane
{

// An output stream buffer that hands every write straight to the system, so that a stream the
// library's file sink writes to holds nothing back from the file.
class UnbufferedOutput : public std::streambuf
{
protected:
    // Writes some of the bytes: how many, or 0 after a failure, which the system's side keeps.
    virtual std::size_t WriteSome(const char* bytes, std::size_t size) = 0;

    std::streamsize xsputn(const char* bytes, std::streamsize size) override
    {
        std::streamsize done = 0;
        while (done < size)
        {
            const std::size_t written =
                WriteSome(bytes + done, static_cast<std::size_t>(size - done));
            if (written == 0)
                break;
            done += static_cast<std::streamsize>(written);
        }
        return done;
    }

    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
};

} // namespace quorvane
