#pragma once
// The physical constants the flight model's sources share.
#include <numbers>

namespace Kestrin
{
constexpr double kGravity = 9.81;          // m/s²
constexpr double kSeaLevelDensity = 1.225; // kg/m³, the standard atmosphere's
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
} // namespace Kestrin
