#pragma once
// The round of the damage tests and where it strikes: 0.5 of the life
// against up to 10 mm of armour at any speed from 100 m/s (10 mm of armour
// halves it), at the point (0, 0, 1) of a face whose normal is +z, straight
// in at 300 m/s.
namespace damage_test
{
inline constexpr const char* kRound = "ArmorSpeed = 100, 1000\nArmorPenetration = 10, 10\nArmorDamage = 0.5, 0.5\n";
inline constexpr double kPoint[3] = {0, 0, 1};
inline constexpr float kNormal[3] = {0, 0, 1};
inline constexpr float kStraightIn[3] = {0, 0, -300};
} // namespace damage_test
