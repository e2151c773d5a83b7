/*
 * Fills the cache that Of reads: a flat table for characters below kBasic, a hash map for the
 * rest.
 */
#include "core/display/CharacterWidths.h"

#include <utility>

namespace quorvane
{

CharacterWidths::CharacterWidths(Measure measure)
    : m_measure(std::move(measure)), m_basic(kBasic, -1)
{
}

void CharacterWidths::Forget()
{
    m_basic.assign(kBasic, -1);
    m_others.clear();
}

std::int32_t CharacterWidths::Measured(char32_t character)
{
    // Of comes here only after finding a negative entry, so the table isn't checked again.
    if (character < kBasic)
        return m_basic[character] = m_measure(character);
    if (const auto known = m_others.find(character); known != m_others.end())
        return known->second;
    return m_others[character] = m_measure(character);
}

} // namespace quorvane
