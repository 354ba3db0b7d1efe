#pragma once
// The records of the vehicle AI's obstacle search: what one search tells
// its caller and the turn that clears one obstacle.
#include <cstdint>

namespace AI
{
// What one avoidance search tells its caller (the last search's answer
// between searches).
struct SAvoidance
{
    float side = 0;         // -1, 0 or +1: the side to turn to
    uint8_t wayOpen = 1;    // the way is free (0: back off)
    uint8_t unobstructed = 1;
    uint8_t blocked = 0;    // stuck at the stuck point
    int32_t obstacleId = -1;
    uint8_t avoiding = 0;   // 1 while avoiding (and for 10 s after being stuck)
};

// The turn that clears one obstacle: p to the negative side, q to the positive.
struct SAvoidInterval
{
    float p;
    float q;
};
} // namespace AI
