#pragma once
// The tank gunner's tables by skill level list Low, Med, High and Ace; a
// skill level takes one of the first three: level 2 Med; 0, 3 and 4 High;
// any other Low (the Ace entry is read but never taken).
#include <cstdint>

namespace AI
{
enum EGunnerLevelEntry : int32_t
{
    GUNNER_LEVEL_LOW = 0,
    GUNNER_LEVEL_MED = 1,
    GUNNER_LEVEL_HIGH = 2,
};

constexpr int32_t gunnerLevelEntry(int32_t level)
{
    if (level == 2)
        return GUNNER_LEVEL_MED;
    if (level == 0 || level == 3 || level == 4)
        return GUNNER_LEVEL_HIGH;
    return GUNNER_LEVEL_LOW;
}
} // namespace AI
