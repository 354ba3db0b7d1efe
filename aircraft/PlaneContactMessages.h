#pragma once
// The texts, operation names and fixed values of the aircraft's body
// contacts, propeller strikes and test commands.
#include "aircraft/PlaneDamageMessages.h"
#include "aircraft/PlaneTrailMessages.h"
#include "aircraft/PlaneTextParts.h"

#include <cstdint>

namespace SimulationSystem
{
namespace ContactFunction
{
constexpr const char kCollisionByAirscrew[] = PLANE_METHOD("collisionByAirscrew");
constexpr const char kDamageAirscrew[] = PLANE_METHOD("damageAirscrew");
} // namespace ContactFunction

namespace ContactText
{
constexpr const char kItemOutOfRange[] = "The Item Idx is out of range: [0...%i]!\nitem = %i" PLANE_MODEL_LINE;
constexpr const char kItemNullModel[] = "The pointer to the Item is NULL!\nitem = %i" PLANE_MODEL_LINE;
constexpr const char kItemNull[] = "The pointer to the Item is NULL!";
constexpr const char kAirscrewNull[] = "The pointer to the Airscrew is NULL!";
constexpr const char kDamageAirscrewOutOfRange[] =
    PLANE_ERROR_INSIDE("damageAirscrew(...)") "the number of Airscrew is out of range: [1...%i]! numAirscrew = %i"
    PLANE_MODEL_LINE;
constexpr const char kDamageAirscrewEngineNull[] =
    PLANE_ERROR_INSIDE("damageAirscrew(...)") "the pointer to the Engine is NULL!";
constexpr const char kDamageAirscrewAirscrewNull[] =
    PLANE_ERROR_INSIDE("damageAirscrew(...)") "the pointer to the Airscrew is NULL!";
} // namespace ContactText

// The spark a propeller strike throws.
inline constexpr const auto& kPropellerSparkPath = DamageObject::kSpark;
} // namespace SimulationSystem

// Trail removal.
namespace SimulationSystem
{
namespace ContactFunction
{
constexpr const char kDeleteEngineTrailsEffects[] = PLANE_METHOD("deleteEngineTrailsEffects");
} // namespace ContactFunction
namespace ContactText
{
inline constexpr const auto& kTrailEngineOutOfRange = TrailText::kEngineOutOfRange;
} // namespace ContactText
} // namespace SimulationSystem
