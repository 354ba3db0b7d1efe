#pragma once
// The texts, operation names and fixed values of the aircraft's body
// contacts, propeller strikes, maintenance filter and test commands.
#include <cstdint>

namespace SimulationSystem
{
namespace ContactFunction
{
constexpr const char kCollisionByAirscrew[] = "SimulationSystem::CPlane::collisionByAirscrew";
constexpr const char kDamageAirscrew[] = "SimulationSystem::CPlane::damageAirscrew";
constexpr const char kCheckConditionsForMaintain[] = "SimulationSystem::CPlane::checkConditionsForMaintain";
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
constexpr const char kAECSNull[] = "The pointer to the AECS is NULL!\n\nAirplane model name: \"%s\"\nEngine #%i";
} // namespace ContactText

// The spark a propeller strike throws.
constexpr const char kPropellerSparkPath[] = "LuaScripts\\WorldObjects\\Trash\\BTBulletPlane.txt";

// Maintenance word fields the aircraft's filter looks at: the re-arm
// request and the service that needs the maintenance conditions.
constexpr uint32_t kMaintenanceReArmBits = 0x0F00;
constexpr uint32_t kMaintenanceConditionBits = 0x00F0;
// The re-arm state while re-arming goes on.
constexpr uint8_t kReArmInProgress = 3;
} // namespace SimulationSystem
