// The turret AI's keys, in the order of its configuration table.
#include "ai/ground/TurretAITuning.h"

#include "platform/common/CfgReader.h"

namespace AI
{
namespace
{
void readSkill(const CFGREADER& reader, const char* low, const char* med, const char* high, const char* ace,
               SSkillValues& values)
{
    values.low = reader.GetVarFloat(low, values.low);
    values.med = reader.GetVarFloat(med, values.med);
    values.high = reader.GetVarFloat(high, values.high);
    values.ace = reader.GetVarFloat(ace, values.ace);
}
} // namespace

void STurretAITuning::read(const CFGREADER* reader)
{
    *this = STurretAITuning{};
    if (!reader)
        return;
    const CFGREADER& r = *reader;
    errorCircleTime = r.GetVarFloat("ErrorCircleTime", errorCircleTime);
    errorChangeTime = r.GetVarFloat("ErrorChangeTime", errorChangeTime);
    projSpeedCoef = r.GetVarFloat("ProjSpeedCoef", projSpeedCoef);
    addCoef = r.GetVarFloat("AddCoef", addCoef);
    groundTargetErrorCoeff = r.GetVarFloat("GroundTargetErrorCoeff", groundTargetErrorCoeff);
    balloonTargetErrorCoeff = r.GetVarFloat("BalloonTargetErrorCoeff", balloonTargetErrorCoeff);
    enoughAmmoCount = r.GetVarInt("EnoughAmmoCount", enoughAmmoCount);
    lowAmmoDistanceK = r.GetVarFloat("LowAmmoDistanceK", lowAmmoDistanceK);
    readSkill(r, "SearchDistanceLow", "SearchDistanceMed", "SearchDistanceHigh", "SearchDistanceAce", searchDistance);
    readSkill(r, "SearchDistanceMinLow", "SearchDistanceMinMed", "SearchDistanceMinHigh", "SearchDistanceMinAce",
              searchDistanceMin);
    searchDistanceAttackBalloon = r.GetVarFloat("SearchDistanceAttackBalloon", searchDistanceAttackBalloon);
    searchDistanceAttackGround = r.GetVarFloat("SearchDistanceAttackGround", searchDistanceAttackGround);
    searchDistanceShort = r.GetVarFloat("SearchDistanceShort", searchDistanceShort);
    searchDistanceMedium = r.GetVarFloat("SearchDistanceMedium", searchDistanceMedium);
    backFire3DAngle = r.GetVarFloat("BackFire3DAngle", backFire3DAngle);
    backFireDistance = r.GetVarFloat("BackFireDistance", backFireDistance);
    backFirePlanePriorityType = r.GetVarInt("BackFirePlanePriorityType", backFirePlanePriorityType);
    backFireTargetResetTime = r.GetVarFloat("BackFireTargetResetTime", backFireTargetResetTime);
    maxBotOverload = r.GetVarFloat("MaxBotOverload", maxBotOverload);
    maxSearchTime = r.GetVarFloat("MaxSearchTime", maxSearchTime);
    readSkill(r, "CoefLow", "CoefMed", "CoefHigh", "CoefAce", aimErrorCoef);
    overloadCoef = r.GetVarFloat("OverloadCoef", overloadCoef);
    maxWaitTime = r.GetVarFloat("MaxWaitTime", maxWaitTime);
    fireShootTimeMin = r.GetVarFloat("FireShootTimeMin", fireShootTimeMin);
    fireShootTimeMax = r.GetVarFloat("FireShootTimeMax", fireShootTimeMax);
    fireWaitTimeMin = r.GetVarFloat("FireWaitTimeMin", fireWaitTimeMin);
    fireWaitTimeMax = r.GetVarFloat("FireWaitTimeMax", fireWaitTimeMax);
    searchAirTargets = r.GetVarBoolean("SearchAirTargets", searchAirTargets);
    searchLandTargets = r.GetVarBoolean("SearchLandTargets", searchLandTargets);
}
} // namespace AI
