#pragma once
// The generator's uniform draw: one call of the game's rand sequence, so a
// mission made from the same seed makes the same draws in the same order.
#include "platform/win/Rand.h"

namespace MissionGeneratorSpace
{
// A draw in [0, 1]: rand over 32767 in single precision.
inline float randomDraw() { return static_cast<float>(win::rand()) / 32767.0f; }
} // namespace MissionGeneratorSpace
