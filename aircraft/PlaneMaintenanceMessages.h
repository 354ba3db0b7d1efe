/*
 * Supplies compile-time strings for reporting problems in refuelling, re-arming and repair. A
 * report pairs a name from MaintenanceFunction, which says where it happened, with a format from
 * MaintenanceText, whose conversions the caller must fill in order and with matching types.
 * Several texts are references to strings in PlaneText, so a changed wording or argument list
 * there changes the maintenance reports too.
 */
#pragma once
// The field maintenance's texts and the names of the operations that report
// them. Texts that end in a model or class name take it in double quotes.
#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneTextParts.h"
namespace SimulationSystem
{
namespace MaintenanceFunction
{
constexpr const char kReFuel[] = PLANE_METHOD("reFuel");
constexpr const char kReArm[] = PLANE_METHOD("reArm");
constexpr const char kGunUnLoading[] = PLANE_METHOD("gunUnLoading");
constexpr const char kRePair[] = PLANE_METHOD("rePair");
constexpr const char kIsNeedToReFuel[] = PLANE_METHOD("isNeedToReFuel");
constexpr const char kCheckConditions[] = PLANE_METHOD("checkConditionsForMaintain");
constexpr const char kNeedSeek[] = PLANE_METHOD("needSeekForMaintain");
constexpr const char kIsGunNeedToReArm[] = PLANE_METHOD("isGunNeedToReArm");
constexpr const char kIsBombHolderNeedToReArm[] = PLANE_METHOD("isBombHolderNeedToReArm");
constexpr const char kIsNeedToRepairAirframe[] = PLANE_METHOD("isNeedToRepairAirframe");
constexpr const char kIsNeedToRepairSkin[] = PLANE_METHOD("isNeedToRepairSkin");
constexpr const char kIsNeedToRepairEngine[] = PLANE_METHOD("isNeedToRepairEngine");
constexpr const char kIsNeedToRepairGun[] = PLANE_METHOD("isNeedToRepairGun");
} // namespace MaintenanceFunction

namespace MaintenanceText
{
// Binding a reference to the array instead of a pointer keeps the array type, so its length stays
// known at compile time and the wording exists once.
inline constexpr const auto& kAirplaneNull = PlaneText::kAirplaneNull;
inline constexpr const auto& kFuelSystemNull = PlaneText::kFuelSystemNull;
constexpr const char kInstrumentsNull[] = "The pointer to the Airplane Instruments is NULL!" PLANE_MODEL_NOTE;
// The model name comes before the engine number here, because the engine line follows the model
// line: pass the string first, then the integer.
constexpr const char kAECSNull[] = "The pointer to the AECS is NULL!\n\nAirplane model name: \"%s\"\nEngine #%i";
constexpr const char kReFuelRate[] = "Rate of reFuel <= 0!\nrate = %f" PLANE_MODEL_LINE;
constexpr const char kReArmRate[] = "Rate of reArm <= 0!\nrate = %f" PLANE_MODEL_LINE;
constexpr const char kRepairRate[] = "Rate of repair <= 0!\nrate = %f" PLANE_MODEL_LINE;
constexpr const char kUnknownStage[] = "Unknown RPS_Type!" PLANE_MODEL_NOTE;
constexpr const char kTankItemNull[] = "Can not get the pointer to the Item for the FuelTank #%i!" PLANE_MODEL_NOTE;
// Takes the last valid index, not the count, then the index given and the model. With four guns
// the first argument is 3, which prints [0...3].
constexpr const char kGunOutOfRange[] = "Gun index is out of range: [0...%i]!\niGun = %i" PLANE_MODEL_LINE;
inline constexpr const auto& kPayloadVariantOutOfRange = PlaneText::kTelemetryPayloadOutOfRange;
constexpr const char kAmmunitionItemOutOfRange[] =
    "iAmmunitionAttachToItem is out of range: [0...%i]!\niAmmunitionAttachToItem = %i\niGun = %i" PLANE_MODEL_LINE;
// This range starts at -1, so -1 is an accepted type. The arguments are the highest type, the type
// given, the gun and the model.
inline constexpr const auto& kAmmunitionTypeOutOfRange = PlaneText::kTelemetryAmmunitionOutOfRange;
constexpr const char kBombHolderOutOfRange[] =
    "BombHolder index is out of range: [0...%i]!\niBombHolder = %i" PLANE_MODEL_LINE;
constexpr const char kItemOutOfRange[] = "Input item Idx is out of range: [0...%i]!\nitem = %i" PLANE_MODEL_LINE;
// Engines count from 1, so the limit is the number of engines itself: two engines print [1...2].
// Guns, items and bomb holders above count from 0 and take the count less one.
constexpr const char kEngineOutOfRange[] = "Input numEngine is out of range: [1...%i]\nnumEngine = %i" PLANE_MODEL_LINE;
constexpr const char kGunIndexOutOfRange[] =
    "Input gun index is out of range: [0...%i]!\niGunIdx = %i" PLANE_MODEL_LINE;
constexpr const char kItemNull[] = "The pointer to the Item %i is NULL!" PLANE_MODEL_NOTE;
inline constexpr const auto& kGunNull = PlaneText::kLoadingGunNull;
inline constexpr const auto& kUnLoadingGunOutOfRange = PlaneText::kGunIndexOutOfRange;
} // namespace MaintenanceText
} // namespace SimulationSystem
