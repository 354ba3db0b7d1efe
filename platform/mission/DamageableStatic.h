#pragma once
// The damageable static behind a mission object (MissionObject.h holds the
// class, DamageableStatic.cpp its part levels).
#include "platform/mission/MissionObject.h"

namespace MissionManagerSpace
{
// The damageable static behind a mission object, or null.
MDamageableStatic* asDamageableStatic(MissionObject* object);
} // namespace MissionManagerSpace
