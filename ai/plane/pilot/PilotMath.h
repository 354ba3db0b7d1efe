#pragma once
// The small arithmetic every step of the AI pilot shares: its angles are
// degrees in single precision, converted by the nearest floats of pi / 180
// and 180 / pi; the symmetric limit of an error; the blend of two values.
#include "aircraft/SpeedUnits.h"
#include "platform/math/Angles.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>

namespace AI
{
inline constexpr float kDegToRad = Math::kRadiansPerDegreeF;
inline constexpr float kRadToDeg = static_cast<float>(Math::kDegreesPerRadian);
// Speeds: km/h per m/s.
using SimulationSystem::kMsToKmhF;

// x within -|limit|..|limit|.
inline float clampTo(float x, float limit) { return std::clamp(x, -std::fabs(limit), std::fabs(limit)); }

// x within -limit..limit as the pilot's fly-in-direction and emergency
// steps limit their errors: for a limit below 0 (a bank limit that has
// fallen under zero) the answer is the limit itself, whatever x.
inline float clampWithin(float x, float limit) { return std::min(std::max(x, -limit), limit); }

using Math::horizontalDistance;

// a at t = 0, b at t = 1, linear between and beyond.
inline float lerp(float a, float b, float t) { return (1 - t) * a + t * b; }
} // namespace AI
