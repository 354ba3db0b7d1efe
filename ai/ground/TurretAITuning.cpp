// The turret AI's keys, in the order of its configuration table.
#include "ai/ground/TurretAITuning.h"

#include "platform/common/CfgReader.h"

#include <string>

namespace AI
{
// Each key is the stem with a suffix, so the stem "Coef" reads "CoefLow", "CoefMed", "CoefHigh"
// and "CoefAce". The four fall back separately: with defaults 2.5, 2, 1.5, 1 and only "CoefHigh"
// given as 1.2, the result is 2.5, 2, 1.2, 1. The stem must not be null, since a std::string is
// built from it.
SSkillValues readSkillValues(const CFGREADER& reader, const char* stem, const SSkillValues& defaults)
{
    const std::string family = stem;
    // The braces fill the members by position, so this order must stay that of SSkillValues. Each
    // joined key is a temporary that lives until its call has returned.
    return {reader.GetVarFloat((family + "Low").c_str(), defaults.low),
            reader.GetVarFloat((family + "Med").c_str(), defaults.med),
            reader.GetVarFloat((family + "High").c_str(), defaults.high),
            reader.GetVarFloat((family + "Ace").c_str(), defaults.ace)};
}

// Puts the defaults back before it reads, so a second call with another reader keeps nothing of
// the first.
void STurretAITuning::read(const CFGREADER* reader)
{
    *this = STurretAITuning{};
    if (!reader)
        return;
    const CFGREADER& r = *reader;
    // Here and below each field is handed in as its own fallback. This works only because the
    // assignment above has just given it its default.
    errorCircleTime = r.GetVarFloat("ErrorCircleTime", errorCircleTime);
    errorChangeTime = r.GetVarFloat("ErrorChangeTime", errorChangeTime);
    projSpeedCoef = r.GetVarFloat("ProjSpeedCoef", projSpeedCoef);
    addCoef = r.GetVarFloat("AddCoef", addCoef);
    groundTargetErrorCoeff = r.GetVarFloat("GroundTargetErrorCoeff", groundTargetErrorCoeff);
    balloonTargetErrorCoeff = r.GetVarFloat("BalloonTargetErrorCoeff", balloonTargetErrorCoeff);
    enoughAmmoCount = r.GetVarInt("EnoughAmmoCount", enoughAmmoCount);
    lowAmmoDistanceK = r.GetVarFloat("LowAmmoDistanceK", lowAmmoDistanceK);
    // The stems of the two families overlap: "SearchDistance" leads to "SearchDistanceLow",
    // "SearchDistanceMin" to "SearchDistanceMinLow". A new single key must not end up equal to one
    // of these joined names.
    searchDistance = readSkillValues(r, "SearchDistance", searchDistance);
    searchDistanceMin = readSkillValues(r, "SearchDistanceMin", searchDistanceMin);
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
    aimErrorCoef = readSkillValues(r, "Coef", aimErrorCoef);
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
