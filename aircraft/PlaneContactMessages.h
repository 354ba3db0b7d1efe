#pragma once
// The texts, operation names and fixed values of the aircraft's body
// contacts, propeller strikes and test commands.
#include <cstdint>

namespace SimulationSystem
{
namespace ContactFunction
{
constexpr const char kCollisionByAirscrew[] = "SimulationSystem::CPlane::collisionByAirscrew";
constexpr const char kDamageAirscrew[] = "SimulationSystem::CPlane::damageAirscrew";
} // namespace ContactFunction

namespace ContactText
{
constexpr const char kItemOutOfRange[] = "The Item Idx is out of range: [0...%i]!\nitem = %i\nAirplane model name: \"%s\"";
constexpr const char kItemNullModel[] = "The pointer to the Item is NULL!\nitem = %i\nAirplane model name: \"%s\"";
constexpr const char kItemNull[] = "The pointer to the Item is NULL!";
constexpr const char kAirscrewNull[] = "The pointer to the Airscrew is NULL!";
constexpr const char kDamageAirscrewOutOfRange[] =
    "Error inside CPlane::damageAirscrew(...):\n\nthe number of Airscrew is out of range: [1...%i]! numAirscrew = "
    "%i\nAirplane model name: \"%s\"";
constexpr const char kDamageAirscrewEngineNull[] = "Error inside CPlane::damageAirscrew(...):\n\nthe pointer to the Engine is NULL!";
constexpr const char kDamageAirscrewAirscrewNull[] =
    "Error inside CPlane::damageAirscrew(...):\n\nthe pointer to the Airscrew is NULL!";
} // namespace ContactText

// The spark a propeller strike throws.
constexpr const char kPropellerSparkPath[] = "LuaScripts\\WorldObjects\\Trash\\BTBulletPlane.txt";
} // namespace SimulationSystem

// Trail removal.
namespace SimulationSystem
{
namespace ContactFunction
{
constexpr const char kDeleteEngineTrailsEffects[] = "SimulationSystem::CPlane::deleteEngineTrailsEffects";
} // namespace ContactFunction
namespace ContactText
{
constexpr const char kTrailEngineOutOfRange[] =
    "Engine number is out of range: [1...%i]!\nnumEngine = %i\nAirplane model name: \"%s\"";
} // namespace ContactText
} // namespace SimulationSystem
