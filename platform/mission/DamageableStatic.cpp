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
    m_Levels[static_cast<size_t>(part)] = std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 1.0f);
}

MDamageableStatic* asDamageableStatic(MissionObject* object) { return dynamic_cast<MDamageableStatic*>(object); }
} // namespace MissionManagerSpace
