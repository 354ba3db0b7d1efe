#pragma once
// The operation name and the fixed values of the aircraft's sound state
// collection.
#include "aircraft/PlaneTextParts.h"

#include <cstdint>

namespace SimulationSystem
{
namespace SoundFunction
{
constexpr const char kSetSound[] = PLANE_METHOD("setSound");
} // namespace SoundFunction

namespace SoundCollection
{
// A tracked control whose position is known (above this) and moves by more
// than kControlMove in a tick makes its cockpit sound.
constexpr double kControlKnown = -0.5;
constexpr double kControlMove = 0.001;
// A break-up sound value above this is kept and the next reading waits a
// poll period.
constexpr double kBreakUpKept = 0.0001;
// Air noise of the extended gear and open bomb bay: from 180 km/h, full
// 370 km/h faster.
constexpr double kAirNoiseQuietSpeed = 180; // km/h
constexpr double kAirNoiseRange = 370;      // km/h
// Gear g's door d breaks off as the door draw argument 13200 + 10 g + d;
// bulging part b as 22009 + 10 b.
constexpr int32_t kGearDoorArgument = 13200;
constexpr int32_t kBulgeArgument = 22009;
constexpr int32_t kDoorArgumentStride = 10;
constexpr int32_t kSoundGears = 10;
constexpr int32_t kSoundGearDoors = 5;
constexpr int32_t kSoundBulges = 10;
// The aircraft types with a table of their cockpit controls: 1..100, but
// not 85..99.
constexpr int32_t kFirstType = 1;
constexpr int32_t kLastType = 100;
constexpr int32_t kFirstUntabledType = 85;
constexpr int32_t kLastUntabledType = 99;
} // namespace SoundCollection
} // namespace SimulationSystem
