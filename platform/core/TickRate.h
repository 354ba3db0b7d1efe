#pragma once
// The simulation's fixed step: kTicksPerSecond ticks a second, each
// kTickSeconds long (in single precision, as the simulation keeps it). A
// time in seconds from a configuration becomes a tick count through
// kTicksPerSecond; an impulse of one tick becomes a force through it too.
#include <cstdint>

namespace core
{
inline constexpr int32_t kTicksPerSecond = 50;
inline constexpr float kTickSeconds = 1.0f / kTicksPerSecond;
static_assert(kTickSeconds == 0.02f);
} // namespace core
