#pragma once
// Pi, a full turn and the degree, in double precision and as the nearest
// single-precision values (float(pi), float(2 pi), float(pi) / 180 and
// 180 / float(pi)), which angles kept in floats use.
namespace Math
{
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kRadiansPerDegree = kPi / 180.0;
inline constexpr float kPiF = static_cast<float>(kPi);
inline constexpr float kTwoPiF = static_cast<float>(kTwoPi);
inline constexpr float kRadiansPerDegreeF = kPiF / 180.0f;
inline constexpr float kDegreesPerRadianF = 180.0f / kPiF;
} // namespace Math
