#pragma once
// The ids of the cockpit technical messages (an id of an engine's message
// is its base plus the engine index), the pilot bytes the reporter reads and
// what its files share.
#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace SimulationSystem
{
namespace TechId
{
constexpr int32_t kUnitState = 180;
constexpr int32_t kLevelFlight = 8;
constexpr int32_t kRpmLimiter = 9;
constexpr int32_t kSelection = 10;
constexpr int32_t kAllStartFailed = 15;
constexpr int32_t kStartFailed = 16;
constexpr int32_t kEngineFailure = 20;
constexpr int32_t kStartCommand = 24;
constexpr int32_t kThrottle = 352;
constexpr int32_t kAltitudeThrottle = 356;
constexpr int32_t kIgnitionSwitch = 360; // + switch 1..4
constexpr int32_t kFirstInterlock = 365;
constexpr int32_t kSecondInterlock = 369;
constexpr int32_t kPitchFlag = 373;
constexpr int32_t kAutoPropPitch = 377;
constexpr int32_t kFinePitch = 378;
constexpr int32_t kPitchPosition = 386;
constexpr int32_t kAutoMixture = 390;
constexpr int32_t kMixture = 391;
constexpr int32_t kMixtureClass = 395;
constexpr int32_t kSupercharger401 = 401;
constexpr int32_t kSupercharger405 = 405;
constexpr int32_t kAutoRadiators = 409;
constexpr int32_t kInletCowl = 410;
constexpr int32_t kOutletCowl = 414;
constexpr int32_t kOilShutter = 418;
constexpr int32_t kOilManual = 422;
constexpr int32_t kWaterManual = 426;
constexpr int32_t kWaterPosition56 = 430;
constexpr int32_t kWaterPosition = 434;
constexpr int32_t kUnitSetting = 438;
constexpr int32_t kGear = 470;
constexpr int32_t kTailWheel = 471;
constexpr int32_t kParkingBrakes = 472;
constexpr int32_t kFlapsMotion = 473;
constexpr int32_t kFlapsLever = 474;
constexpr int32_t kFlapsPosition = 475;
constexpr int32_t kFlapsNotch6 = 476;
constexpr int32_t kFlapsNotch3 = 477;
constexpr int32_t kAirBrakes = 478;
constexpr int32_t kAirBrakesLinkage = 479;
constexpr int32_t kTrimmer = 481; // trimmer n: 481 + 2n, its linkage 482 + 2n
constexpr int32_t kStabilizer = 487;
constexpr int32_t kStabilizerLinkage = 488;
constexpr int32_t kBombDoors = 489;
constexpr int32_t kBombFuse = 490;
constexpr int32_t kRadioVolume = 493;
constexpr int32_t kRadioChannel = 494;
constexpr int32_t kRocketSelector = 503;
constexpr int32_t kGunsightDistanceA = 504;
constexpr int32_t kGunsightDistanceC = 505;
constexpr int32_t kGunsightBaseA = 506;
constexpr int32_t kGunsightBaseC = 507;
constexpr int32_t kGunsightAngle = 508;
constexpr int32_t kGunsightMode = 510;
constexpr int32_t kCanopyOpen = 522;
constexpr int32_t kBombControl = 524;
constexpr int32_t kCargoUnloading = 525;
constexpr int32_t kMaintenanceAvailable = 526;
constexpr int32_t kServiceWaiting = 527; // + service 0 refuel, 1 rearm, 2 repair
constexpr int32_t kServiceState = 530;   // + service
constexpr int32_t kFuelLevel = 533;
constexpr int32_t kRepairItem = 535;
constexpr int32_t kRepairItemDone = 536;
constexpr int32_t kEngineDamaged = 541;
constexpr int32_t kWaterLeak = 549;
constexpr int32_t kOilLeak = 553;
constexpr int32_t kInjectionSpill = 557;
constexpr int32_t kAileronLinkage = 561;
constexpr int32_t kLeftAileron2 = 562;
constexpr int32_t kRightAileron2 = 563;
constexpr int32_t kAileron = 564;
constexpr int32_t kElevatorLinkage = 565;
constexpr int32_t kElevator = 566;
constexpr int32_t kRudderLinkage = 567;
constexpr int32_t kRudderLeft = 568;
constexpr int32_t kRudderRight = 569;
constexpr int32_t kFlapsLinkage = 570;
constexpr int32_t kFuelTankLeak = 571;
constexpr int32_t kGunOverheat = 573;
constexpr int32_t kGunDamaged = 574;
constexpr int32_t kGunEmpty = 575;
constexpr int32_t kOxygenValve = 576;
} // namespace TechId

// Pilot bytes the reporter reads.
constexpr int32_t kPilotLevelFlight = 17;
constexpr int32_t kPilotRpmLimiter = 2;
constexpr int32_t kPilotAutoPropPitch = 4;
constexpr int32_t kPilotAutoMixture = 5;
constexpr int32_t kPilotSuperchargerAuto = 6;
constexpr int32_t kPilotFirstRadiator = 8;
constexpr int32_t kPilotLastRadiator = 11;

constexpr const char kTechnochat[] = "SimulationSystem::CPlane::technochat";

// "ASSERTE!" from the reporter, for a value outside its documented states.
void reportTechAssert(int32_t line);

inline bool isOneOf(int32_t type, std::initializer_list<int32_t> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}
// A 0..1 control as a truncated percent.
inline int32_t techPercent(double position)
{
    return static_cast<int32_t>(position * 100);
}
} // namespace SimulationSystem
