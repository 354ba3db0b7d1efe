/*
 * Builds the AI pilot's profile from two configuration files: the common one, which has a block
 * for each skill level, and the aircraft's own, which has blocks for performance, cruise,
 * dogfight, approach and regulator gains. `load` begins with a default profile, settles the skill
 * level first because later readers depend on it, then passes the profile by reference from reader
 * to reader. Most keys are listed in tables that pair a name with a profile field, and a key that
 * is absent leaves the field's default. Missing files and blocks are reported and skipped, so the
 * caller gets a usable profile object in each case.
 */
#include "ai/plane/pilot/PlaneAIProfile.h"

#include "platform/common/CfgPool.h"
#include "platform/common/CfgReader.h"
#include "platform/common/CfgValues.h"
#include "platform/core/GlobalError.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <strings.h>

namespace AI
{
namespace
{
// `getAIConfig` puts this in front of a name and ".txt" behind it, so names are passed without an
// extension, as in kCommonFile.
constexpr const char* kAIFolder = "LuaScripts\\AI\\";
constexpr const char* kCommonFile = "CAeroplane";
constexpr float kShallowDiveMin = 10, kShallowDiveMax = 80; // degrees
constexpr int32_t kMaxFlapsPositions = 64;

// A fault of the files goes to the error channel and the load goes on: it
// runs inside the simulation step, which must never wait on a box.
void reportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text is cut to 255 characters and its terminator. It is handed on through "%s", so a percent
// sign that came in with a file or block name is not taken for a format.
void reportError(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    CGlobalError::ms_pErr->message("AI::SPlaneAIProfile::load", "%s", text);
}

// `p.skillLevel` must already be set, since the default for dodging depends on it. Keys are given
// either a fixed default or the field's present value, so a block that lacks a key can still
// overwrite the field with 0.
void readSkillValues(const CFGREADER& block, SPlaneAIProfile& p)
{
    p.forestallingAngle = block.GetVarFloat("ForestallingAngle", 0);
    p.forestallingAltitude = block.GetVarFloat("ForestallingAltitude", 0);
    p.targetCoordinationDistance = block.GetVarFloat("TargetCoordinationDistance", 0);
    p.wingmanCoordinationDistance = block.GetVarFloat("WingmanCoordinationDistance", 0);
    p.situationTimeout = block.GetVarFloat("SituationTimeout", 0);
    p.threatTreshold = block.GetVarFloat("ThreatTreshold", 0);
    // Falls back to the threshold read just above, so the two lines must keep their order.
    p.coveredThreatTreshold = block.GetVarFloat("CoveredThreatTreshold", p.threatTreshold);
    p.dVisNight = block.GetVarFloat("DVisNight", 0);
    p.criticalTargetCaptureTime = block.GetVarFloat("CriticalTargetCaptureTime", p.criticalTargetCaptureTime);
    p.criticalTargetReleaseTime = block.GetVarFloat("CriticalTargetReleaseTime", p.criticalTargetReleaseTime);
    p.ignorTcritical = block.GetVarFloat("IgnorTcritical", p.ignorTcritical);
    p.ignorT = block.GetVarFloat("IgnorT", p.ignorT);
    p.ignorJcritical = block.GetVarInt("IgnorJcritical", p.ignorJcritical);
    p.ignorDcritical = block.GetVarFloat("IgnorDcritical", p.ignorDcritical);
    p.ignorDmax = block.GetVarFloat("IgnorDmax", p.ignorDmax);
    p.pursuitReturnTime = block.GetVarFloat("PursuitReturnTime", 0.1f);
    p.timerOnMin8OZ = block.GetVarFloat("8OZ_Timer_ON_Min", 30);
    p.timerOnAdd8OZ = block.GetVarFloat("8OZ_Timer_ON_Add", 90);
    p.timerOffMin8OZ = block.GetVarFloat("8OZ_Timer_OFF_Min", 20);
    p.timerOffAdd8OZ = block.GetVarFloat("8OZ_Timer_OFF_Add", 70);
    p.distanceTreshold8OZ = block.GetVarFloat("8OZ_DistanceTreshold", 1000);
    // Level 4 defaults to 3, level 3 to 2, and levels 1 and 2 to 1.
    const int32_t dodge = p.skillLevel >= 4 ? 3 : p.skillLevel == 3 ? 2 : 1;
    // The clamp comes before the narrowing to eight bits: 300 becomes 255, where a bare cast would
    // wrap it to 44, and -1 becomes 0.
    p.hitRateToDodge = static_cast<uint8_t>(std::clamp(block.GetVarInt("HitRateToDodge", dodge), 0, 255));
    p.gndAttackGunFireDistanceK = block.GetVarFloat("GndAttackGunFireDistanceK", 0.8f);
}

// Each key's default is the field's present value (its table default).
void readFloat(const CFGREADER& b, const char* key, float& field) { field = b.GetVarFloat(key, field); }
void readBool(const CFGREADER& b, const char* key, bool& field) { field = b.GetVarBoolean(key, field); }

// A block's keys and the profile fields they fill.
template <typename T>
struct SKey
{
    // The field is a pointer to a member, so a table row names its destination without needing a
    // profile yet. The type T decides which `readKeys` overload takes the table.
    const char* key;
    T SPlaneAIProfile::*field;
};
using SFloatKey = SKey<float>;
using SFlagKey = SKey<bool>;

// N is deduced from the array, so a row can be added to a table without a count to keep in step.
template <size_t N>
void readKeys(const CFGREADER& b, const SFloatKey (&keys)[N], SPlaneAIProfile& p)
{
    // The member access binds tighter than the pointer-to-member operator, so `p.*k.field` means
    // `p.*(k.field)`.
    for (const SFloatKey& k : keys)
        readFloat(b, k.key, p.*k.field);
}

template <size_t N>
void readKeys(const CFGREADER& b, const SFlagKey (&keys)[N], SPlaneAIProfile& p)
{
    for (const SFlagKey& k : keys)
        readBool(b, k.key, p.*k.field);
}

void readPerformance(const CFGREADER& b, SPlaneAIProfile& p)
{
    readFloat(b, "MaxSpeed", p.maxSpeed);
    readFloat(b, "MaxClimbRate", p.maxClimbRate);
    readFloat(b, "ServiceCeiling", p.serviceCeiling);
    readFloat(b, "MinStructureHealth", p.minStructureHealth);
    readFloat(b, "MinEngineHealth", p.minEngineHealth);
    readBool(b, "EngineWarming", p.engineWarming);
    b.GetVarFloatVector(p.turnRate, 2, "TurnRate");
    readBool(b, "PayloadDropBeforeLanding", p.payloadDropBeforeLanding);
}

// Reads the plain floats and flags first and then the values whose defaults come from them; moving
// the second group up would make it fall back on table defaults instead of the file's values.
void readCruise(const CFGREADER& b, SPlaneAIProfile& p)
{
    // The strings are the keys looked up in the file and may differ from the field names. A key
    // that is not found is not reported: its field silently keeps its default, so a changed
    // spelling here shows up only in how the aircraft flies.
    const SFloatKey floats[] = {
        {"TakeoffRefAngle", &SPlaneAIProfile::takeoffRefAngle},
        {"RefAngle", &SPlaneAIProfile::refAngle},
        {"RefRoll", &SPlaneAIProfile::refRoll},
        {"MaxRoll", &SPlaneAIProfile::maxRoll},
        {"MaxRollClimb", &SPlaneAIProfile::maxRollClimb},
        {"RefRollFactor", &SPlaneAIProfile::refRollFactor},
        {"RefAltError", &SPlaneAIProfile::refAltError},
        {"RefClimb", &SPlaneAIProfile::refClimb},
        {"RefClimbFactor", &SPlaneAIProfile::refClimbFactor},
        {"RefSSA", &SPlaneAIProfile::refSSA},
        {"RefYawRate", &SPlaneAIProfile::refYawRate},
        {"TurnOffError", &SPlaneAIProfile::turnOffError},
        {"TurnOnError", &SPlaneAIProfile::turnOnError},
        {"MinRPM", &SPlaneAIProfile::minRPM},
        {"MinCruiseCAS", &SPlaneAIProfile::minCruiseCAS},
        {"MinWingmanCAS", &SPlaneAIProfile::minWingmanCAS},
        {"PursueWingmanDist", &SPlaneAIProfile::pursueWingmanDist},
        {"LandingApproachCAS", &SPlaneAIProfile::landingApproachCAS},
        {"LandRoundCAS0", &SPlaneAIProfile::landRoundCAS0},
        {"LandRoundCAS1", &SPlaneAIProfile::landRoundCAS1},
        {"LandRoundCAS2", &SPlaneAIProfile::landRoundCAS2},
        {"LandingTouchDownCAS", &SPlaneAIProfile::landingTouchDownCAS},
        {"TouchDownDistance", &SPlaneAIProfile::touchDownDistance},
        {"TouchDownPitch", &SPlaneAIProfile::touchDownPitch},
        {"BrakePitchMax", &SPlaneAIProfile::brakePitchMax},
        {"BrakePitchMin", &SPlaneAIProfile::brakePitchMin},
        {"BrakeLimMin", &SPlaneAIProfile::brakeLimMin},
        {"TouchDownAlignHeight", &SPlaneAIProfile::touchDownAlignHeight},
        {"SmoothTouchDownHeight", &SPlaneAIProfile::smoothTouchDownHeight},
        {"StartTurnBeforeGlissadeDistance", &SPlaneAIProfile::startTurnBeforeGlissadeDistance},
        {"TouchDownCYRFactor", &SPlaneAIProfile::touchDownCYRFactor},
        {"MinAttackAngle", &SPlaneAIProfile::minAttackAngle},
        {"MaxAttackAngle", &SPlaneAIProfile::maxAttackAngle},
        {"MinSlipAngle", &SPlaneAIProfile::minSlipAngle},
        {"MaxSlipAngle", &SPlaneAIProfile::maxSlipAngle},
        {"TaxiD1", &SPlaneAIProfile::taxiD1},
        {"TaxiD2", &SPlaneAIProfile::taxiD2},
        {"TaxiD3", &SPlaneAIProfile::taxiD3},
        {"TaxiD4", &SPlaneAIProfile::taxiD4},
        {"TaxiSpeedD1", &SPlaneAIProfile::taxiSpeedD1},
        {"TaxiSpeedD2D3", &SPlaneAIProfile::taxiSpeedD2D3},
        {"TaxiSpeedD4", &SPlaneAIProfile::taxiSpeedD4},
        {"TaxiBrakingThrottleUp", &SPlaneAIProfile::taxiBrakingThrottleUp},
        {"TaxiMaxAngle", &SPlaneAIProfile::taxiMaxAngle},
        {"TaxiMaxAside", &SPlaneAIProfile::taxiMaxAside},
        {"TakeoffSafePitch", &SPlaneAIProfile::takeoffSafePitch},
        {"TakeoffCriticalSlope", &SPlaneAIProfile::takeoffCriticalSlope},
        {"CriticalTakeoffRoll", &SPlaneAIProfile::criticalTakeoffRoll},
        {"TakeoffYawFactor", &SPlaneAIProfile::takeoffYawFactor},
        {"StallRollRate", &SPlaneAIProfile::stallRollRate},
        {"StallYawRate", &SPlaneAIProfile::stallYawRate},
        {"StructureAlertNy", &SPlaneAIProfile::structureAlertNy},
        {"StructureAlertTAS", &SPlaneAIProfile::structureAlertTAS},
        {"StructureAlertMach", &SPlaneAIProfile::structureAlertMach},
        {"WingLeaderThrottleLowLimit", &SPlaneAIProfile::wingLeaderThrottleLowLimit},
        {"WingLeaderThrottleUpLimit", &SPlaneAIProfile::wingLeaderThrottleUpLimit},
        {"WingLeaderLagCorrectionK", &SPlaneAIProfile::wingLeaderLagCorrectionK},
        {"TakeoffPitch", &SPlaneAIProfile::takeoffPitch},
        {"MaxFlapsCAS", &SPlaneAIProfile::maxFlapsCAS},
        {"MinFlapsCAS", &SPlaneAIProfile::minFlapsCAS},
        {"TakeOFFFlapsAngle", &SPlaneAIProfile::takeOffFlapsAngle},
        {"LandingFlapsAngle", &SPlaneAIProfile::landingFlapsAngle},
        {"TakeOffBrakingMax", &SPlaneAIProfile::takeOffBrakingMax},
        {"TakeOffBrakingAngle", &SPlaneAIProfile::takeOffBrakingAngle},
        {"taxiWindLimit", &SPlaneAIProfile::taxiWindLimit},
        {"TouchDownPitchUpSpeed", &SPlaneAIProfile::touchDownPitchUpSpeed},
        {"MinStickMoveTime", &SPlaneAIProfile::minStickMoveTime},
        {"MaxStickMoveTime", &SPlaneAIProfile::maxStickMoveTime},
        {"MinStickMoveCAS", &SPlaneAIProfile::minStickMoveCAS},
        {"MaxStickMoveCAS", &SPlaneAIProfile::maxStickMoveCAS},
        {"CruiseThrottleLimit", &SPlaneAIProfile::cruiseThrottleLimit},
        {"WingmanLongDistSpeedFactor", &SPlaneAIProfile::wingmanLongDistSpeedFactor},
        {"HoldFormationParamA", &SPlaneAIProfile::holdFormationParamA},
        {"HoldFormationParamB", &SPlaneAIProfile::holdFormationParamB},
        {"HoldFormationSupressDistInPlaneRadiuses", &SPlaneAIProfile::holdFormationSupressDistInPlaneRadiuses},
        {"HoldFormationInnerCircleSpeedFactor", &SPlaneAIProfile::holdFormationInnerCircleSpeedFactor},
        {"HoldFormationOuterCircleSpeedFactor", &SPlaneAIProfile::holdFormationOuterCircleSpeedFactor},
    };
    readKeys(b, floats, p);
    const SFlagKey flags[] = {
        {"LandingThrottleLimit", &SPlaneAIProfile::landingThrottleLimit},
        {"ApproachLowering", &SPlaneAIProfile::approachLowering},
        {"ApproachIgnition", &SPlaneAIProfile::approachIgnition},
        {"LandingRoundIgnition", &SPlaneAIProfile::landingRoundIgnition},
        {"RestrictAttackAngle", &SPlaneAIProfile::restrictAttackAngle},
        {"TaxiingPitch", &SPlaneAIProfile::taxiingPitch},
        {"TakeoffElevatorSafe", &SPlaneAIProfile::takeoffElevatorSafe},
        {"TakeoffSurfaceSlope", &SPlaneAIProfile::takeoffSurfaceSlope},
        {"StructureAlert", &SPlaneAIProfile::structureAlert},
        {"AttackIgnitionControl", &SPlaneAIProfile::attackIgnitionControl},
        {"DifferentialBrakes", &SPlaneAIProfile::differentialBrakes},
        {"OpenCocpitWhileTaxi", &SPlaneAIProfile::openCocpitWhileTaxi},
        {"NeedFilter", &SPlaneAIProfile::needFilter},
    };
    readKeys(b, flags, p);
    // The values that default to others.
    p.refDive = b.GetVarFloat("RefDive", p.refClimb);
    // Like the dive value above, an aircraft that gives no factor for diving uses the one for
    // climbing.
    p.refDiveFactor = b.GetVarFloat("RefDiveFactor", p.refClimbFactor);
    // This must be settled before `taxiingPIDSpeed`, whose default is built on it.
    p.takeOffCAS = b.GetVarFloat("TakeOffCAS", p.landingApproachCAS);
    // The four values for an aircraft without fuel repeat the normal ones unless the file sets
    // them apart.
    p.landingApproachCASNoFuel = b.GetVarFloat("LandingApproachCAS_NoFuel", p.landingApproachCAS);
    p.landingTouchDownCASNoFuel = b.GetVarFloat("LandingTouchDownCAS_NoFuel", p.landingTouchDownCAS);
    p.touchDownDistanceNoFuel = b.GetVarFloat("TouchDownDistance_NoFuel", p.touchDownDistance);
    p.touchDownPitchNoFuel = b.GetVarFloat("TouchDownPitch_NoFuel", p.touchDownPitch);
    // The negative limits mirror the positive ones by default: a smallest attack angle of 12 gives
    // -12 here.
    p.minNegativeAttackAngle = b.GetVarFloat("MinNegativeAttackAngle", -p.minAttackAngle);
    p.maxNegativeAttackAngle = b.GetVarFloat("MaxNegativeAttackAngle", -p.maxAttackAngle);
    // Defaults can chain: with LandingApproachCAS at 150 and no TakeOffCAS, the take-off speed is
    // 150 and this one 160. `updateRegulatorGains` goes back to the flight gains only above this
    // speed.
    p.taxiingPIDSpeed = b.GetVarFloat("TaxiingPIDSpeed", p.takeOffCAS + 10);
    // A touch-down speed of 120 gives 100. `updateRegulatorGains` takes the taxiing gains only
    // below this speed, and with these examples the gap from 100 to 160 keeps the gains from
    // switching back and forth around a single speed.
    p.switch2TaxiingPIDSpeed = b.GetVarFloat("Switch_2_TaxiingPIDSpeed", p.landingTouchDownCAS - 20);
    // One flaps position would be no steps at all: it reads as two.
    const int32_t positions = std::clamp(b.GetVarInt("FlapsPosQuantity", p.flapsPosQuantity), 0, kMaxFlapsPositions);
    // The count is already held to 0 through 64 here, so -3 reads as 0 and 100 as 64. Zero stays
    // zero; only one is raised.
    p.flapsPosQuantity = positions == 1 ? 2 : positions;
}

// Some dogfight values depend on skill and sit in a block nested inside this one, named for the
// skill level; the others are shared by all levels and sit in the block itself.
void readDogfight(const CFGREADER& b, const char* fileName, SPlaneAIProfile& p)
{
    const char* skillName = skillBlockName(p.skillLevel);
    // A missing skill block is reported and leaves its fields at their defaults, while the shared
    // keys below are still read.
    if (const CFGREADER* s = b.GetBlock(skillName))
    {
        const SFloatKey skill[] = {
            {"RefNoseAngle", &SPlaneAIProfile::refNoseAngle},
            {"MinCAS1", &SPlaneAIProfile::minCAS1},
            {"MaxCAS2", &SPlaneAIProfile::maxCAS2},
            {"MaxPitchRate", &SPlaneAIProfile::maxPitchRate},
            {"MinFireDistance", &SPlaneAIProfile::minFireDistance},
            {"MaxFireDistance", &SPlaneAIProfile::maxFireDistance},
            {"MinOpenFireAngle", &SPlaneAIProfile::minOpenFireAngle},
            {"MaxOpenFireAngle", &SPlaneAIProfile::maxOpenFireAngle},
            {"MinStopFireAngle", &SPlaneAIProfile::minStopFireAngle},
            {"MaxStopFireAngle", &SPlaneAIProfile::maxStopFireAngle},
            {"AttackDistance", &SPlaneAIProfile::attackDistance},
            {"EngageDistance", &SPlaneAIProfile::engageDistance},
            {"HBTNegativeRoll", &SPlaneAIProfile::hbtNegativeRoll},
            {"HBTPositiveBTRoll", &SPlaneAIProfile::hbtPositiveBTRoll},
            {"CollisionTimeTreshold", &SPlaneAIProfile::collisionTimeTreshold},
            {"InterceptAltitudeAdvance", &SPlaneAIProfile::interceptAltitudeAdvance},
        };
        readKeys(*s, skill, p);
    }
    else
        reportError("Block \"[dogfight[%s]]\" is missing in %s", skillName, fileName);
    const SFloatKey own[] = {
        {"MinSafeAltitude0", &SPlaneAIProfile::minSafeAltitude0},
        {"MaxSafeAltitude0", &SPlaneAIProfile::maxSafeAltitude0},
        {"MinSafeAltitude45", &SPlaneAIProfile::minSafeAltitude45},
        {"MaxSafeAltitude45", &SPlaneAIProfile::maxSafeAltitude45},
        {"MinSafeAltitudeVP", &SPlaneAIProfile::minSafeAltitudeVP},
        {"MaxSafeAltitudeVP", &SPlaneAIProfile::maxSafeAltitudeVP},
        {"DiveCAS", &SPlaneAIProfile::diveCAS},
        {"CruiseCAS", &SPlaneAIProfile::cruiseCAS},
        {"ClimbCAS", &SPlaneAIProfile::climbCAS},
        {"MinPitchCAS", &SPlaneAIProfile::minPitchCAS},
        {"MaxPitchCAS", &SPlaneAIProfile::maxPitchCAS},
        {"STVOffset", &SPlaneAIProfile::stvOffset},
        {"YawAimingAngle", &SPlaneAIProfile::yawAimingAngle},
        {"MinPitchSSA", &SPlaneAIProfile::minPitchSSA},
        {"MaxPitchSSA", &SPlaneAIProfile::maxPitchSSA},
        {"GunAirAimSmooth", &SPlaneAIProfile::gunAirAimSmooth},
    };
    readKeys(b, own, p);
    readBool(b, "CASPitchLimit", p.casPitchLimit);
    readBool(b, "RestrictPitchBySSA", p.restrictPitchBySSA);
}

void readApproach(const CFGREADER& b, SPlaneAIProfile& p)
{
    const SFloatKey floats[] = {
        {"VFAngle", &SPlaneAIProfile::vfAngle},
        {"ApproachRadius", &SPlaneAIProfile::approachRadius},
        {"ApproachDistance", &SPlaneAIProfile::approachDistance},
        {"ApproachAltitude", &SPlaneAIProfile::approachAltitude},
        {"ApproachAltitudeCluster", &SPlaneAIProfile::approachAltitudeCluster},
        {"ClusterAimLeading", &SPlaneAIProfile::clusterAimLeading},
        {"ApproachCAS", &SPlaneAIProfile::approachCAS},
        {"GroundAttackDistance", &SPlaneAIProfile::groundAttackDistance},
        {"GroundEngageDistance", &SPlaneAIProfile::groundEngageDistance},
        {"GroundEngageRocketK", &SPlaneAIProfile::groundEngageRocketK},
        {"DiveBombAltitude", &SPlaneAIProfile::diveBombAltitude},
        {"DiveBombExitAltitude", &SPlaneAIProfile::diveBombExitAltitude},
        {"NearRocketAimError", &SPlaneAIProfile::nearRocketAimError},
        {"FarRocketAimError", &SPlaneAIProfile::farRocketAimError},
        {"DiveSoftness", &SPlaneAIProfile::diveSoftness},
        {"PushDiveEntranceDistance", &SPlaneAIProfile::pushDiveEntranceDistance},
        {"PushDiveEntranceK", &SPlaneAIProfile::pushDiveEntranceK},
        {"ShallowDiveAngle", &SPlaneAIProfile::shallowDiveAngle},
        {"ShallowExitAltitude", &SPlaneAIProfile::shallowExitAltitude},
        {"ShallowDiveEnterKoef", &SPlaneAIProfile::shallowDiveEnterKoef},
        {"GroundAttackExitAltitude", &SPlaneAIProfile::groundAttackExitAltitude},
        {"RoughtBombAiming", &SPlaneAIProfile::roughtBombAiming},
        {"RocketAimSmooth", &SPlaneAIProfile::rocketAimSmooth},
        {"GunAimSmooth", &SPlaneAIProfile::gunAimSmooth},
        {"AimDamperCompensationTime", &SPlaneAIProfile::aimDamperCompensationTime},
    };
    // The shallow dive angle is bounded after this read: 5 becomes 10 and 90 becomes 80. Not a
    // number needs its own test there, because its comparisons are all false and std::clamp would
    // hand it back unchanged.
    readKeys(b, floats, p);
    readBool(b, "SpiralAttackApproach", p.spiralAttackApproach);
    readBool(b, "OwerWingDive", p.owerWingDive);
    // Not a number reads as the shallowest dive.
    p.shallowDiveAngle = std::isnan(p.shallowDiveAngle) ? kShallowDiveMin
                                                         : std::clamp(p.shallowDiveAngle, kShallowDiveMin, kShallowDiveMax);
}

// The variables of the list's name append their values in file order, each
// variable up to a -1; a list takes at most its limit of entries.
void readWeaponSets(const CFGREADER& b, SPlaneAIProfile& p)
{
    // Each row ties a variable's name to the profile list its values go to.
    const struct
    {
        const char* name;
        std::vector<uint8_t>* list;
    } lists[] = {{"DeepDiveWeaponSet", &p.deepDiveWeaponSet},
                 {"ShallowDiveWeaponSet", &p.shallowDiveWeaponSet},
                 {"SalvoAllWeaponSet", &p.salvoAllWeaponSet},
                 {"Salvo2WeaponSet", &p.salvo2WeaponSet},
                 {"Salvo4WeaponSet", &p.salvo4WeaponSet}};
    // The variables are walked in turn and not looked up by name, so that a name used more than
    // once adds up: a variable with 1, 2, -1 followed by another with 3 gives the list 1, 2, 3.
    for (int i = 0; i < b.GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = b.GetVar(i);
        for (const auto& l : lists)
        {
            // The comparison ignores case.
            if (strcasecmp(var->Name, l.name) != 0)
                continue;
            // The -1 ends this variable only; a later one of the same name goes on filling the
            // list. Once the list is full, further values are passed over.
            for (int k = 0; k < var->AllVals && var->apVal[k]->I != -1; ++k)
                if (l.list->size() < SPlaneAIProfile::kWeaponSetListMax)
                    l.list->push_back(static_cast<uint8_t>(var->apVal[k]->I & 0xFF));
        }
    }
}

// Reads two forms of gains: one fixed record per axis for taxiing, and for flight a curve per axis
// with a point for each calibrated airspeed. `updateRegulatorGains` later chooses between them and
// interpolates the curves.
void readRegulatorGains(const CFGREADER& own, const char* fileName, SPlaneAIProfile& p)
{
    using P = SPlaneAIProfile;
    if (const CFGREADER* taxiing = own.GetBlock("pid_taxiing"))
    {
        // The axis number picks both the name here and the record below, so the names must stand
        // in the order of EAxis.
        const char* keys[P::AXES] = {"Roll", "Pitch", "Yaw", "Speed"};
        for (int axis = 0; axis < P::AXES; ++axis)
        {
            float v[4] = {0, 0, 0, 0};
            // The record is written only when the values were read, so a failed read leaves the
            // axis's earlier gains and not the zeros of `v`.
            if (readValues(taxiing, keys[axis], v, 4))
                p.taxiingGains[axis] = P::SGains{v[0], v[1], v[2], v[3]};
            else
                reportError("%s taxiing PID info is missing in %s", keys[axis], fileName);
        }
        // The wheel brakes take three values, without the lead that the four axes have as their
        // fourth.
        if (!readValues(taxiing, "WheelBrakes", p.wheelBrakeGains, 3))
            reportError("WheelBrakes taxiing PID info is missing in %s", fileName);
    }
    else
        reportError("Block \"pid_taxiing\" is missing in %s", fileName);
    // The tables end at the first block number missing.
    for (int n = 0;; ++n)
    {
        char name[32];
        // The numbers must run on from 0 without a gap: with blocks 0, 1 and 3 the loop stops at 2
        // and block 3 is not read. A file with no such block raises no report and leaves the
        // tables as they were.
        std::snprintf(name, sizeof name, "adapt_pid_%d", n);
        const CFGREADER* block = own.GetBlock(name);
        if (!block)
            break;
        // A block that names no airspeed puts its gains at 300.
        const float cas = block->GetVarFloat("CAS", 300);
        const struct
        {
            // Key and message text differ only for PitchVy, the table `updateRegulatorGains` uses
            // in place of Pitch while the pilot holds a vertical speed mode.
            const char* key;
            const char* text; // the name the message gives the key
            TCurve4* table;
        } tables[] = {{"Roll", "Roll", &p.rollTable},
                      {"Pitch", "Pitch", &p.pitchTable},
                      {"PitchVy", "Pitch Vy", &p.pitchVyTable},
                      {"Yaw", "Yaw", &p.yawTable},
                      {"Speed", "Speed", &p.speedTable}};
        // Each table gets its point separately, so a block without PitchVy still serves the other
        // axes. A table left with fewer than two points is skipped by `updateRegulatorGains`.
        for (const auto& t : tables)
        {
            // The order is the one `updateRegulatorGains` expects back from the curve: three
            // values for `setGains`, then the lead.
            float v[4] = {0, 0, 0, 0};
            if (readValues(block, t.key, v, 4))
                insertCurvePoint4(*t.table, cas, v);
            else
                reportError("%s taxiing PID info is missing in %s", t.text, fileName);
        }
    }
}

// The aircraft's own file, block by block, each missing block reported.
void readOwnFile(const CFGREADER& own, const char* fileName, SPlaneAIProfile& p)
{
    // Pairs each block's name with its reader. The lambdas capture nothing, so they convert to
    // plain function pointers, and they drop the file name for readers that report nothing
    // themselves.
    const struct
    {
        const char* name;
        void (*read)(const CFGREADER&, const char*, SPlaneAIProfile&);
    } blocks[] = {
        {"performance", [](const CFGREADER& b, const char*, SPlaneAIProfile& q) { readPerformance(b, q); }},
        {"cruise", [](const CFGREADER& b, const char*, SPlaneAIProfile& q) { readCruise(b, q); }},
        {"dogfight", readDogfight},
        {"approach",
         [](const CFGREADER& b, const char*, SPlaneAIProfile& q)
         {
             // The approach block is read twice over: first for its single values, then for the
             // weapon lists, which need a walk through its variables.
             readApproach(b, q);
             readWeaponSets(b, q);
         }},
    };
    // The blocks do not build on one another's values, so one that is missing does not disturb the
    // rest.
    for (const auto& block : blocks)
    {
        if (const CFGREADER* b = own.GetBlock(block.name))
            block.read(*b, fileName, p);
        else
            reportError("Block \"%s\" is missing in %s", block.name, fileName);
    }
    // Such a block is only reported; none of its values reach the profile.
    if (own.GetBlock("pid"))
        reportError("Not used block \"pid\" in %s", fileName);
    // This takes the whole file because its blocks lie at the top level beside the four above.
    readRegulatorGains(own, fileName, p);
}
} // namespace

// Returns a borrowed pointer, which the caller must not delete, or null when there is nothing to
// read.
const CFGREADER* getAIConfig(const std::string& name)
{
    const SSmartPtr<CFGREADER> reader = CCFGPool::inst().getConfig((kAIFolder + name + ".txt").c_str());
    // The pool keeps the reader alive; a missing file reads as an empty one.
    const CFGREADER* config = reader.get();
    // One variable or one block is enough for the file to count as present. An empty file is
    // therefore treated just like a missing one.
    if (!config || (config->GetAllVars() == 0 && config->GetAllBlocks() == 0))
        return nullptr;
    return config;
}

// Brings any level into 1 through 4: -1 gives 1, 0 and 5 both give 4, and 3 stays 3. Zero thus
// means the highest level, not the lowest.
uint8_t profileSkillLevel(int32_t level)
{
    if (level < 0)
        return 1;
    if (level == 0 || level > 4)
        return 4;
    return static_cast<uint8_t>(level);
}

// The level is normalised again here, so the index stays within 0 through 3 for every argument; a
// level already between 1 and 4 is not changed by it. The returned text is static and needs no
// freeing.
const char* skillBlockName(uint8_t level)
{
    // The order is that of the levels, from 1 to 4, and the names must match the blocks in both
    // configuration files.
    static const char* const kNames[] = {"novice", "normal", "high", "ace"};
    return kNames[profileSkillLevel(level) - 1];
}

// Returns the profile by value and never signals failure to the caller; what went wrong is found
// only in the error channel.
SPlaneAIProfile SPlaneAIProfile::load(const std::string& fileName, int32_t level)
{
    SPlaneAIProfile profile;
    // This comes before any reading, because `readSkillValues` and `readDogfight` both look at the
    // level.
    profile.skillLevel = profileSkillLevel(level);
    const char* blockName = skillBlockName(profile.skillLevel);
    // Without the common file or its block the skill values keep their defaults, and the
    // aircraft's own file is still read.
    if (const CFGREADER* common = getAIConfig(kCommonFile))
    {
        if (const CFGREADER* block = common->GetBlock(blockName))
            readSkillValues(*block, profile);
        else
            reportError("Block \"%s\" is missing in CAeroplane.txt", blockName);
    }
    else
        reportError("Missing configuration file: CAeroplane.txt");
    // An empty name is not looked up at all; it goes straight to the same report as a file that
    // was not found.
    const CFGREADER* own = fileName.empty() ? nullptr : getAIConfig(fileName);
    if (!own)
    {
        reportError("Missing configuration file: %s", fileName.c_str());
        // The profile returned here still holds the skill values read above, with defaults for
        // everything that belongs to the aircraft.
        return profile;
    }
    readOwnFile(*own, fileName.c_str(), profile);
    return profile;
}
} // namespace AI
