#pragma once
// Pi, a full turn, the degree in radians and the radian in degrees in
// double precision; and the single-precision values angles kept in floats
// use: float(pi), float(2 pi), float(pi) / 180 and 180 / float(pi).
namespace Math
{
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kRadiansPerDegree = kPi / 180.0;
inline constexpr double kDegreesPerRadian = 180.0 / kPi;
inline constexpr float kPiF = static_cast<float>(kPi);
inline constexpr float kTwoPiF = static_cast<float>(kTwoPi);
inline constexpr float kRadiansPerDegreeF = kPiF / 180.0f;
inline constexpr float kDegreesPerRadianF = 180.0f / kPiF;
} // namespace Math
