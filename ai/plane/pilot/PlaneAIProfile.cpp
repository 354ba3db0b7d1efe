#include "ai/plane/pilot/PlaneAIProfile.h"

#include "platform/common/CfgPool.h"
#include "platform/common/CfgReader.h"
#include "platform/win/MessageBox.h"

#include <cstdio>
#include <strings.h>

namespace AI
{
namespace
{
constexpr const char* kAIFolder = "LuaScripts\\AI\\";
constexpr const char* kCommonFile = "CAeroplane";
constexpr const char* kErrorCaption = "Error";

void showError(const char* text) { MessageBoxA(nullptr, text, kErrorCaption, MB_OK); }

void readSkillValues(const CFGREADER& block, SPlaneAIProfile& p)
{
    p.forestallingAngle = block.GetVarFloat("ForestallingAngle", 0);
    p.forestallingAltitude = block.GetVarFloat("ForestallingAltitude", 0);
    p.targetCoordinationDistance = block.GetVarFloat("TargetCoordinationDistance", 0);
    p.wingmanCoordinationDistance = block.GetVarFloat("WingmanCoordinationDistance", 0);
    p.situationTimeout = block.GetVarFloat("SituationTimeout", 0);
    p.threatTreshold = block.GetVarFloat("ThreatTreshold", 0);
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
    const int32_t dodge = p.skillLevel >= 4 ? 3 : p.skillLevel == 3 ? 2 : 1;
    p.hitRateToDodge = static_cast<uint8_t>(block.GetVarInt("HitRateToDodge", dodge));
    p.gndAttackGunFireDistanceK = block.GetVarFloat("GndAttackGunFireDistanceK", 0.8f);
}

void readPerformance(const CFGREADER& block, SPlaneAIProfile& p)
{
    p.maxSpeed = block.GetVarFloat("MaxSpeed", 0);
    p.maxClimbRate = block.GetVarFloat("MaxClimbRate", 0);
    p.serviceCeiling = block.GetVarFloat("ServiceCeiling", 0);
    p.minStructureHealth = block.GetVarFloat("MinStructureHealth", 0);
    p.minEngineHealth = block.GetVarFloat("MinEngineHealth", 0);
    p.engineWarming = block.GetVarBoolean("EngineWarming", false);
    block.GetVarFloatVector(p.turnRate, 2, "TurnRate");
    p.payloadDropBeforeLanding = block.GetVarBoolean("PayloadDropBeforeLanding", true);
}

void readCruise(const CFGREADER& b, SPlaneAIProfile& p)
{
    p.refAngle = b.GetVarFloat("RefAngle", 0);
    p.refRoll = b.GetVarFloat("RefRoll", 0);
    p.maxRoll = b.GetVarFloat("MaxRoll", 0);
    p.maxRollClimb = b.GetVarFloat("MaxRollClimb", 0);
    p.refRollFactor = b.GetVarFloat("RefRollFactor", 0);
    p.refAltError = b.GetVarFloat("RefAltError", 0);
    p.refClimb = b.GetVarFloat("RefClimb", 0);
    p.refClimbFactor = b.GetVarFloat("RefClimbFactor", 0);
    p.refDive = b.GetVarFloat("RefDive", p.refClimb);
    p.refDiveFactor = b.GetVarFloat("RefDiveFactor", p.refClimbFactor);
    p.turnOffError = b.GetVarFloat("TurnOffError", 0);
    p.turnOnError = b.GetVarFloat("TurnOnError", 0);
    p.minRPM = b.GetVarFloat("MinRPM", 0);
    p.minCruiseCAS = b.GetVarFloat("MinCruiseCAS", 0);
    p.landingApproachCAS = b.GetVarFloat("LandingApproachCAS", 0);
    p.takeOffCAS = b.GetVarFloat("TakeOffCAS", p.landingApproachCAS);
    p.landingTouchDownCAS = b.GetVarFloat("LandingTouchDownCAS", 0);
    p.brakePitchMax = b.GetVarFloat("BrakePitchMax", p.brakePitchMax);
    p.brakePitchMin = b.GetVarFloat("BrakePitchMin", p.brakePitchMin);
    p.brakeLimMin = b.GetVarFloat("BrakeLimMin", p.brakeLimMin);
    p.minAttackAngle = b.GetVarFloat("MinAttackAngle", 0);
    p.maxAttackAngle = b.GetVarFloat("MaxAttackAngle", 0);
    p.minNegativeAttackAngle = b.GetVarFloat("MinNegativeAttackAngle", -p.minAttackAngle);
    p.maxNegativeAttackAngle = b.GetVarFloat("MaxNegativeAttackAngle", -p.maxAttackAngle);
    p.minSlipAngle = b.GetVarFloat("MinSlipAngle", p.minSlipAngle);
    p.maxSlipAngle = b.GetVarFloat("MaxSlipAngle", p.maxSlipAngle);
    p.takeoffSurfaceSlope = b.GetVarBoolean("TakeoffSurfaceSlope", false);
    p.stallRollRate = b.GetVarFloat("StallRollRate", 0);
    p.stallYawRate = b.GetVarFloat("StallYawRate", 0);
    p.structureAlert = b.GetVarBoolean("StructureAlert", false);
    p.structureAlertNy = b.GetVarFloat("StructureAlertNy", 0);
    p.structureAlertTAS = b.GetVarFloat("StructureAlertTAS", 0);
    p.structureAlertMach = b.GetVarFloat("StructureAlertMach", p.structureAlertMach);
    p.wingLeaderThrottleLowLimit = b.GetVarFloat("WingLeaderThrottleLowLimit", p.wingLeaderThrottleLowLimit);
    p.wingLeaderThrottleUpLimit = b.GetVarFloat("WingLeaderThrottleUpLimit", p.wingLeaderThrottleUpLimit);
    p.wingLeaderLagCorrectionK = b.GetVarFloat("WingLeaderLagCorrectionK", p.wingLeaderLagCorrectionK);
    p.taxiingPIDSpeed = b.GetVarFloat("TaxiingPIDSpeed", p.takeOffCAS + 10);
    p.switch2TaxiingPIDSpeed = b.GetVarFloat("Switch_2_TaxiingPIDSpeed", p.landingTouchDownCAS - 20);
    p.needFilter = b.GetVarBoolean("NeedFilter", false);
    p.minStickMoveTime = b.GetVarFloat("MinStickMoveTime", p.minStickMoveTime);
    p.maxStickMoveTime = b.GetVarFloat("MaxStickMoveTime", p.maxStickMoveTime);
    p.minStickMoveCAS = b.GetVarFloat("MinStickMoveCAS", p.minStickMoveCAS);
    p.maxStickMoveCAS = b.GetVarFloat("MaxStickMoveCAS", p.maxStickMoveCAS);
    p.cruiseThrottleLimit = b.GetVarFloat("CruiseThrottleLimit", p.cruiseThrottleLimit);
}

void readDogfight(const CFGREADER& b, SPlaneAIProfile& p)
{
    p.cruiseCAS = b.GetVarFloat("CruiseCAS", 0);
    if (const CFGREADER* skill = b.GetBlock(skillBlockName(p.skillLevel)))
    {
        p.attackDistance = skill->GetVarFloat("AttackDistance", p.attackDistance);
        p.refNoseAngle = skill->GetVarFloat("RefNoseAngle", p.refNoseAngle);
        p.collisionTimeTreshold = skill->GetVarFloat("CollisionTimeTreshold", p.collisionTimeTreshold);
    }
    p.minSafeAltitude0 = b.GetVarFloat("MinSafeAltitude0", 0);
    p.maxSafeAltitude0 = b.GetVarFloat("MaxSafeAltitude0", 0);
    p.minSafeAltitude45 = b.GetVarFloat("MinSafeAltitude45", 0);
    p.maxSafeAltitude45 = b.GetVarFloat("MaxSafeAltitude45", 0);
    p.minSafeAltitudeVP = b.GetVarFloat("MinSafeAltitudeVP", 0);
    p.maxSafeAltitudeVP = b.GetVarFloat("MaxSafeAltitudeVP", 0);
}

// The variables of the list's name append their values in file order, each
// variable up to a -1; a list takes at most its limit of entries.
void readWeaponSets(const CFGREADER& b, SPlaneAIProfile& p)
{
    const struct
    {
        const char* name;
        std::vector<uint8_t>* list;
    } lists[] = {{"SalvoAllWeaponSet", &p.salvoAllWeaponSet},
                 {"Salvo2WeaponSet", &p.salvo2WeaponSet},
                 {"Salvo4WeaponSet", &p.salvo4WeaponSet}};
    for (int i = 0; i < b.GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = b.GetVar(i);
        for (const auto& l : lists)
        {
            if (strcasecmp(var->Name, l.name) != 0)
                continue;
            for (int k = 0; k < var->AllVals && var->apVal[k]->I != -1; ++k)
                if (l.list->size() < SPlaneAIProfile::kWeaponSetListMax)
                    l.list->push_back(static_cast<uint8_t>(var->apVal[k]->I & 0xFF));
        }
    }
}

bool readGains(const CFGREADER& block, const char* key, float* out, int count)
{
    const CFGVARIABLE* var = block.GetVar(key, count);
    if (!var)
        return false;
    for (int k = 0; k < count; ++k)
        out[k] = var->apVal[k]->F;
    return true;
}

void readRegulatorGains(const CFGREADER& own, SPlaneAIProfile& p)
{
    using P = SPlaneAIProfile;
    if (const CFGREADER* taxiing = own.GetBlock("pid_taxiing"))
    {
        const char* keys[P::AXES] = {"Roll", "Pitch", "Yaw", "Speed"};
        for (int axis = 0; axis < P::AXES; ++axis)
        {
            float v[4] = {0, 0, 0, 0};
            if (readGains(*taxiing, keys[axis], v, 4))
                p.taxiingGains[axis] = P::SGains{v[0], v[1], v[2], v[3]};
        }
        readGains(*taxiing, "WheelBrakes", p.wheelBrakeGains, 3);
    }
    // The tables end at the first block number missing.
    for (int n = 0;; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof name, "adapt_pid_%d", n);
        const CFGREADER* block = own.GetBlock(name);
        if (!block)
            break;
        const float cas = block->GetVarFloat("CAS", 300);
        const struct
        {
            const char* key;
            TCurve4* table;
        } tables[] = {{"Roll", &p.rollTable},
                      {"Pitch", &p.pitchTable},
                      {"PitchVy", &p.pitchVyTable},
                      {"Yaw", &p.yawTable},
                      {"Speed", &p.speedTable}};
        for (const auto& t : tables)
        {
            float v[4] = {0, 0, 0, 0};
            if (readGains(*block, t.key, v, 4))
                insertCurvePoint4(*t.table, cas, v);
        }
    }
}

void readOwnFile(const CFGREADER& own, SPlaneAIProfile& p)
{
    if (const CFGREADER* performance = own.GetBlock("performance"))
        readPerformance(*performance, p);
    if (const CFGREADER* cruise = own.GetBlock("cruise"))
        readCruise(*cruise, p);
    if (const CFGREADER* dogfight = own.GetBlock("dogfight"))
        readDogfight(*dogfight, p);
    if (const CFGREADER* approach = own.GetBlock("approach"))
        readWeaponSets(*approach, p);
    readRegulatorGains(own, p);
}
} // namespace

const CFGREADER* getAIConfig(const std::string& name)
{
    const SSmartPtr<CFGREADER> reader = CCFGPool::inst().getConfig((kAIFolder + name + ".txt").c_str());
    // The pool keeps the reader alive; a missing file reads as an empty one.
    const CFGREADER* config = reader.get();
    if (!config || (config->GetAllVars() == 0 && config->GetAllBlocks() == 0))
        return nullptr;
    return config;
}

uint8_t profileSkillLevel(int32_t level)
{
    if (level < 0)
        return 1;
    if (level == 0 || level > 4)
        return 4;
    return static_cast<uint8_t>(level);
}

const char* skillBlockName(uint8_t level)
{
    static const char* const kNames[] = {"novice", "normal", "high", "ace"};
    return kNames[profileSkillLevel(level) - 1];
}

SPlaneAIProfile SPlaneAIProfile::load(const std::string& fileName, int32_t level)
{
    SPlaneAIProfile profile;
    profile.skillLevel = profileSkillLevel(level);
    if (const CFGREADER* own = fileName.empty() ? nullptr : getAIConfig(fileName))
        readOwnFile(*own, profile);
    const CFGREADER* common = getAIConfig(kCommonFile);
    if (!common)
    {
        showError("Missing configuration file: CAeroplane.txt");
        return profile;
    }
    const char* blockName = skillBlockName(profile.skillLevel);
    if (const CFGREADER* block = common->GetBlock(blockName))
        readSkillValues(*block, profile);
    else
    {
        char text[128];
        std::snprintf(text, sizeof text, "Block \"%s\" is missing in CAeroplane.txt", blockName);
        showError(text);
    }
    return profile;
}
} // namespace AI
