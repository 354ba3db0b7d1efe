#pragma once
// The engine vibration tables the view shake and the telemetry share: two
// points over the engine's RPM (200 and 3000, held below the first and
// extended above the last), and the types whose light engines shake less.
#include "platform/physics/Shake.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace SimulationSystem
{
inline double engineVibrationTable(double rpm, double atLow, double atHigh)
{
    return Kestrin::CInterpolationMethods::linearInterpolation(std::fabs(rpm), 200, atLow, 3000, atHigh, false, true);
}

inline bool isLightEngineShakeType(int32_t type)
{
    static constexpr int32_t kTypes[] = {7, 10, 12, 15, 19, 21, 25, 26, 29, 30, 55, 57, 59, 64, 75, 80, 81, 83, 84};
    return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}
} // namespace SimulationSystem
