#pragma once

#include "core/Converter.h"
#include "core/SaveSource.h"
#include "core/SteppedConversion.h"

#include <string>

namespace quorvane
{

// A file converted while its result is written: each piece is what one step of the conversion
// made, and only the result's first bytes are kept, for the window to show.
class ConversionSource final : public SaveSource
{
public:
    // Opens the file as SteppedConversion does; `preview` is how many first bytes are kept.
    ConversionSource(const Converter& converter, const std::string& path, std::size_t preview);

    bool Next(std::size_t bytes, std::string_view& piece) override;
    std::uintmax_t SizeBound() const override { return m_bound; }
    std::uintmax_t Done() const override { return m_conversion.BytesRead(); }
    std::uintmax_t Total() const override { return m_conversion.TotalBytes(); }
    std::optional<FileIdentity> ReadsFrom() const override { return m_conversion.Identity(); }

    // The first bytes of the result, once all of it has been given. The file was checked when
    // the last piece was made, so a save over the file itself still has them.
    std::string TakePreview() { return m_conversion.TakeResult(); }

private:
    SteppedConversion m_conversion;
    std::uintmax_t m_bound;
};

} // namespace quorvane
