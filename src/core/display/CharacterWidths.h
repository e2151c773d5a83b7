#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace quorvane
{

// How wide each character is drawn, asked of the font once per distinct character: a text of
// megabytes has few distinct characters, and its rows are worked out from these alone.
class CharacterWidths
{
public:
    // The width of one character, in any unit the caller keeps to.
    using Measure = std::function<std::int32_t(char32_t)>;

    explicit CharacterWidths(Measure measure);

    std::int32_t Of(char32_t character)
    {
        if (character < kBasic)
        {
            const std::int32_t known = m_basic[character];
            if (known >= 0)
                return known;
        }
        return Measured(character);
    }

    // Every width asked again, after the font changes.
    void Forget();

private:
    static constexpr char32_t kBasic = 0x10000;

    std::int32_t Measured(char32_t character);

    Measure m_measure;
    std::vector<std::int32_t> m_basic; // -1 where not yet measured
    std::unordered_map<char32_t, std::int32_t> m_others;
};

} // namespace quorvane
