#pragma once
// A mission static that takes damage part by part: buildings, bridges,
// airfield and ground objects. Parts are numbered 0..127; each holds a
// damage level in 0..1 (0 intact, from 0.5 destroyed). The static's average
// durability is what one part withstands; the loader of the mission sets it.
#include <array>
#include <cstdint>

#include "platform/mission/MissionObject.h"

namespace MissionManagerSpace
{
class MDamageableStatic : public CommonMissionObject
{
public:
    static constexpr int32_t kPartCount = 128;

    using CommonMissionObject::CommonMissionObject;

    // The level of a part; 0 for a part outside 0..127.
    float getDamageLevel(int32_t part) const;
    // Stores the level clamped to 0..1; a part outside 0..127 is ignored.
    void setDamageLevel(int32_t part, float level);
    float getAverageDurability() const { return m_fAverageDurability; }
    void setAverageDurability(float durability) { m_fAverageDurability = durability; }

private:
    std::array<float, kPartCount> m_Levels{};
    float m_fAverageDurability = 0;
};

// The damageable static behind a mission object, or null.
MDamageableStatic* asDamageableStatic(MissionObject* object);
} // namespace MissionManagerSpace
