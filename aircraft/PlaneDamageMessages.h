/*
 * Holds constants alone: result codes, method names, printf-style message formats and script
 * paths, nothing that runs or keeps state. A message is put together at compile time by joining
 * adjacent string literals, so the macros placed around a text have to expand to literals too. The
 * compiler does not tie a format to its arguments here, so a change to the number or order of
 * conversions must be made at the reporting call as well.
 */
#pragma once
// The fault texts of the aircraft's damage code and the operations that
// report them, in one table. Result codes are those of PlaneMessages.h.
#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneTextParts.h"

#include <cstdint>

namespace SimulationSystem
{
// Result codes of the damage beside those of PlaneMessages.h.
constexpr int32_t kEngineHitResult = 8;      // an engine took the hit
constexpr int32_t kNotInitialisedResult = 9; // a record that was not set up
constexpr int32_t kItemAbsentResult = 15;    // an airframe item that has gone

namespace DamageFunction
{
// The method name is typed as a quoted string, so renaming a method leaves its entry here as it
// was, and the compiler does not notice.
constexpr const char kBeamHit[] = PLANE_METHOD("beamHit");
constexpr const char kHitSystems[] = PLANE_METHOD("hitSystems");
constexpr const char kHitEngines[] = PLANE_METHOD("hitEngines");
constexpr const char kHitFuelSystem[] = PLANE_METHOD("hitFuelSystem");
constexpr const char kCalcNumHitHoles[] = PLANE_METHOD("calcNumHitHoles");
constexpr const char kCalcHitHoleLeak[] = PLANE_METHOD("calcHitHoleLeak");
constexpr const char kAccessDoorDamage[] = PLANE_METHOD("accessDoorDamage");
constexpr const char kExplosionAirplane[] = PLANE_METHOD("explosionAirplane");
constexpr const char kExplosionFuelTanks[] = PLANE_METHOD("explosionFuelTanks");
constexpr const char kExplosionPositionCorrection[] = PLANE_METHOD("explosionPositionCorrection");
constexpr const char kIsGunFireCommand[] = PLANE_METHOD("isGunFireCommand");
constexpr const char kIsOilTemperatureReady[] = PLANE_METHOD("isOilTemperatureReadyForTakeOff");
} // namespace DamageFunction

namespace DamageText
{
constexpr const char kModel[] = "" PLANE_MODEL_NOTE;
constexpr const char kBeamAeroplaneNull[] =
    PLANE_ERROR_INSIDE("beamHit(...)") "the pointer to the Aeroplane is NULL!" PLANE_MODEL_NOTE;
// The range is inclusive, so the first argument is the last valid index and the item follows it:
// with 12 items, 11 and 12 print "[0...11]!" and "item = 12". Anything the model macro adds comes
// after these two.
constexpr const char kBeamItemOutOfRange[] =
    PLANE_ERROR_INSIDE("beamHit(...)") "the Item Idx is out of range: [0...%i]!\nitem = %i" PLANE_MODEL_LINE;
constexpr const char kBeamItemNull[] =
    PLANE_ERROR_INSIDE("beamHit(...)") "the pointer to the Item is NULL!\nitem = %i" PLANE_MODEL_LINE;
// This text and the next cover the two ways to break one rule: exactly one of the direct hit and
// the explosion hit is given, never neither and never both.
constexpr const char kNoHitRecords[] =
    "Input pointers to DirectHitToArmored and ExplosionHitToArmored are NULL!" PLANE_MODEL_NOTE;
constexpr const char kBothHitRecords[] =
    "Input pointers to DirectHitToArmored and ExplosionHitToArmored both are not NULL!" PLANE_MODEL_NOTE;
// Ends without the model note and has no conversion, so it takes no argument.
constexpr const char kConvexNameNull[] = "Input pointer to the ConvexName is NULL!";
constexpr const char kEngineNull[] = "Engine #%i hit detected but the pointer to the Engine is NULL!" PLANE_MODEL_NOTE;
constexpr const char kOilRadiatorNotInit[] = "Oil radiator %i is not initialized!";
// Takes the radiator, the last valid item index, then the index found.
constexpr const char kOilRadiatorItem[] = "nItem index for oil radiator %i is out of range: [0...%i]!\niItem = %i";
// Engines count from 1, so the upper bound is the engine count itself, not the count less one as
// for items: four engines print "[1...4]".
constexpr const char kOilRadiatorEngine[] = "nEngineID for oil radiator %i is out of range: [1...%i]!\nnEngineID = %i";
constexpr const char kOilRadiatorAbsent[] = "Oil radiator %i hit detected but Item %i is absent!";
constexpr const char kWaterRadiatorNotInit[] = "Water radiator %i is not initialized!";
constexpr const char kWaterRadiatorItem[] = "nItem index for water radiator %i is out of range: [0...%i]!\niItem = %i";
constexpr const char kWaterRadiatorEngine[] =
    "nEngineID for water radiator %i is out of range: [1...%i]!\nnEngineID = %i";
constexpr const char kWaterRadiatorAbsent[] = "Water radiator %i hit detected but Item %i is absent!";
constexpr const char kOilSystemNull[] = "Can not get the pointer to the Oil System!\n\nOil radiator: %i";
constexpr const char kCoolingSystemNull[] = "Can not get the pointer to the Cooling System!\n\nWater radiator: %i";
constexpr const char kInjectionNull[] = "Can not get the pointer to the Injection System!";
// A reference keeps the wording in one place, so an edit in PlaneText shows here too. With const
// auto& an array stays an array instead of decaying to a pointer, and inline makes the reference
// one entity across all sources that include the header.
inline constexpr const auto& kAirplaneNull = PlaneText::kAirplaneNull;
constexpr const char kFuelSystemNullModel[] = "The pointer to the FuelSystem is NULL!" PLANE_MODEL_NOTE;
constexpr const char kFuelSystemGone[] = "Can not get the pointer to the Fuel System!";
constexpr const char kFuelTankNotInit[] = "Fuel tank %i is not initialized!";
constexpr const char kFuelSystemNotInit[] = "The Fuel System is not initialized!";
inline constexpr const auto& kAssert = PlaneText::kAssert;
constexpr const char kGunNull[] = "Can not get the pointer to the Gun %i!";
// The gun comes last, after the bound and the item index, although the gun is what the check
// starts from.
constexpr const char kAmmoItemOutOfRange[] =
    "iAmmunitionAttachToItem is out of range: [0...%i]!\n\niAmmunitionAttachToItem = %i\nGunIdx = %i" PLANE_MODEL_NOTE;
constexpr const char kAmmoItemNull[] = "The pointer to the item[%i] is NULL!" PLANE_MODEL_NOTE;
constexpr const char kOxygenNull[] = "Can not get the pointer to the Oxygen System!";
constexpr const char kTurboNull[] = "Can not get the pointer to the PistonEngine or TurboSupercharger!";
constexpr const char kTerrainPairNull[] =
    "The pointer to the Terrain (m_pTerrain or m_pTerrainPoint) is NULL!" PLANE_MODEL_NOTE;
constexpr const char kTerrainPointNull[] = "The pointer to the Terrain (m_pTerrainPoint) is NULL!" PLANE_MODEL_NOTE;
constexpr const char kTerrainNull[] = "The pointer to the Terrain is NULL!" PLANE_MODEL_NOTE;
inline constexpr const auto& kFuelSystemNull = PlaneText::kFuelSystemNull;
inline constexpr const auto& kGunOutOfRange = PlaneText::kGunIndexOutOfRange;
} // namespace DamageText

// The effects and detonations the damage creates.
namespace DamageObject
{
constexpr const char kSpark[] = "LuaScripts\\WorldObjects\\Trash\\BTBulletPlane.txt";
constexpr const char kPanel[] = "LuaScripts\\WorldObjects\\Trash\\crashDetails.txt";
// Ordered by size, 0 small to 2 large; a plain array checks no index.
constexpr const char* const kAmmoBox[3] = {
    "LuaScripts\\WorldObjects\\Explosions\\Detonation\\AmmoBox_small.txt",
    "LuaScripts\\WorldObjects\\Explosions\\Detonation\\AmmoBox_medium.txt",
    "LuaScripts\\WorldObjects\\Explosions\\Detonation\\AmmoBox_large.txt",
};
// Same order as kExplosionDetonation, so one index fits both: 3 gives the along-water entry in
// each. Reorder or extend them together.
constexpr const char* const kExplosionTrash[5] = {
    "LuaScripts\\WorldObjects\\Trash\\ExplosionPlaneAir.txt",      "LuaScripts\\WorldObjects\\Trash\\ExplosionPlaneAlongGnd.txt",
    "LuaScripts\\WorldObjects\\Trash\\ExplosionPlaneGnd.txt",      "LuaScripts\\WorldObjects\\Trash\\ExplosionPlaneAlongWtr.txt",
    "LuaScripts\\WorldObjects\\Trash\\ExplosionPlaneWtr.txt",
};
constexpr const char* const kExplosionDetonation[5] = {
    "LuaScripts/WorldObjects/Explosions/Detonation/PlaneAir.txt",
    "LuaScripts/WorldObjects/Explosions/Detonation/PlaneAlongGnd.txt",
    "LuaScripts/WorldObjects/Explosions/Detonation/PlaneGnd.txt",
    "LuaScripts/WorldObjects/Explosions/Detonation/PlaneAlongWtr.txt",
    "LuaScripts/WorldObjects/Explosions/Detonation/PlaneWtr.txt",
};
constexpr const char kFireball[] = "LuaScripts/WorldObjects/Trash/ExplosionPlaneFireball.txt";
} // namespace DamageObject
} // namespace SimulationSystem
