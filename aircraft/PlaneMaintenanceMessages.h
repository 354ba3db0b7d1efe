#pragma once
// The field maintenance's texts and the names of the operations that report
// them. Texts that end in a model or class name take it in double quotes.
namespace SimulationSystem
{
namespace MaintenanceFunction
{
constexpr const char kReFuel[] = "SimulationSystem::CPlane::reFuel";
constexpr const char kReArm[] = "SimulationSystem::CPlane::reArm";
constexpr const char kGunUnLoading[] = "SimulationSystem::CPlane::gunUnLoading";
constexpr const char kRePair[] = "SimulationSystem::CPlane::rePair";
constexpr const char kIsNeedToReFuel[] = "SimulationSystem::CPlane::isNeedToReFuel";
constexpr const char kCheckConditions[] = "SimulationSystem::CPlane::checkConditionsForMaintain";
constexpr const char kNeedSeek[] = "SimulationSystem::CPlane::needSeekForMaintain";
constexpr const char kIsGunNeedToReArm[] = "SimulationSystem::CPlane::isGunNeedToReArm";
constexpr const char kIsBombHolderNeedToReArm[] = "SimulationSystem::CPlane::isBombHolderNeedToReArm";
constexpr const char kIsNeedToRepairAirframe[] = "SimulationSystem::CPlane::isNeedToRepairAirframe";
constexpr const char kIsNeedToRepairSkin[] = "SimulationSystem::CPlane::isNeedToRepairSkin";
constexpr const char kIsNeedToRepairEngine[] = "SimulationSystem::CPlane::isNeedToRepairEngine";
constexpr const char kIsNeedToRepairGun[] = "SimulationSystem::CPlane::isNeedToRepairGun";
} // namespace MaintenanceFunction

namespace MaintenanceText
{
constexpr const char kAirplaneNull[] = "The pointer to the Airplane is NULL!\n\nAirplane class name: \"%s\"";
constexpr const char kFuelSystemNull[] = "The pointer to the Fuel System is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kInstrumentsNull[] =
    "The pointer to the Airplane Instruments is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kAECSNull[] = "The pointer to the AECS is NULL!\n\nAirplane model name: \"%s\"\nEngine #%i";
constexpr const char kReFuelRate[] = "Rate of reFuel <= 0!\nrate = %f\nAirplane model name: \"%s\"";
constexpr const char kReArmRate[] = "Rate of reArm <= 0!\nrate = %f\nAirplane model name: \"%s\"";
constexpr const char kRepairRate[] = "Rate of repair <= 0!\nrate = %f\nAirplane model name: \"%s\"";
constexpr const char kUnknownStage[] = "Unknown RPS_Type!\n\nAirplane model name: \"%s\"";
constexpr const char kTankItemNull[] =
    "Can not get the pointer to the Item for the FuelTank #%i!\n\nAirplane model name: \"%s\"";
constexpr const char kGunOutOfRange[] = "Gun index is out of range: [0...%i]!\niGun = %i\nAirplane model name: \"%s\"";
constexpr const char kPayloadVariantOutOfRange[] =
    "Payload Variant is out of range: [0...%i]!\nPayloadVariant = %i\nAirplane model name: \"%s\"";
constexpr const char kAmmunitionItemOutOfRange[] = "iAmmunitionAttachToItem is out of range: [0...%i]!\n"
                                                   "iAmmunitionAttachToItem = %i\niGun = %i\nAirplane model name: \"%s\"";
constexpr const char kAmmunitionTypeOutOfRange[] =
    "Ammunition Type is out of range: [-1...%i]!\nAmmunitionType = %i\niGun = %i\nAirplane model name: \"%s\"";
constexpr const char kBombHolderOutOfRange[] =
    "BombHolder index is out of range: [0...%i]!\niBombHolder = %i\nAirplane model name: \"%s\"";
constexpr const char kItemOutOfRange[] = "Input item Idx is out of range: [0...%i]!\nitem = %i\nAirplane model name: \"%s\"";
constexpr const char kEngineOutOfRange[] =
    "Input numEngine is out of range: [1...%i]\nnumEngine = %i\nAirplane model name: \"%s\"";
constexpr const char kGunIndexOutOfRange[] =
    "Input gun index is out of range: [0...%i]!\niGunIdx = %i\nAirplane model name: \"%s\"";
constexpr const char kItemNull[] = "The pointer to the Item %i is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kGunNull[] = "The pointer to the Gun #%i is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kUnLoadingGunOutOfRange[] =
    "Gun index is out of range: [0...%i]!\nnumGun = %i\nAirplane model name: \"%s\"";
} // namespace MaintenanceText
} // namespace SimulationSystem
