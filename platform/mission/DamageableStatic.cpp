/*
 * Guards the per-part damage levels: setDamageLevel stores values within 0..1, while an
 * out-of-range part is ignored on writing and reads as 0.
 */
#include "platform/mission/DamageableStatic.h"

#include <algorithm>
#include <cmath>

namespace MissionManagerSpace
{
float MDamageableStatic::getDamageLevel(int32_t part) const
{
    return part >= 0 && part < kPartCount ? m_Levels[static_cast<size_t>(part)] : 0.0f;
}

void MDamageableStatic::setDamageLevel(int32_t part, float level)
{
    if (part < 0 || part >= kPartCount)
        return;
    // NaN is tested first because std::clamp would let it through; 1.7 is stored as 1.
    m_Levels[static_cast<size_t>(part)] = std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 1.0f);
}

bool MDamageableStatic::hasDamagedObjects() const
{
    return std::any_of(m_Levels.begin(), m_Levels.end(), [](float level) { return level > 0; });
}

MDamageableStatic* asDamageableStatic(MissionObject* object) { return dynamic_cast<MDamageableStatic*>(object); }
} // namespace MissionManagerSpace
