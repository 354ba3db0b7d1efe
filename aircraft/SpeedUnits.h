#pragma once
// Speeds in metres a second and in kilometres an hour: the factor each way
// in double precision, and the nearest float of each for speeds kept in
// floats.
namespace SimulationSystem
{
inline constexpr double kMsToKmh = 3.6;
inline constexpr double kKmhToMs = 1.0 / kMsToKmh;
inline constexpr float kKmhToMsF = static_cast<float>(kKmhToMs);
inline constexpr float kMsToKmhF = static_cast<float>(kMsToKmh);
} // namespace SimulationSystem
