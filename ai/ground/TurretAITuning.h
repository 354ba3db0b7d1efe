#pragma once
// The tuning of the turret AI: the keys of its configuration with their
// defaults, read in one pass in the order the table below keeps (aiming,
// search, back fire, fire timing), and the choice of a skill level's entry.
#include <cstdint>

class CFGREADER;

namespace AI
{
// Four values of one key family, by skill level.
struct SSkillValues
{
    float low;
    float med;
    float high;
    float ace;
    // 1 low, 2 medium, 3 high, 4 ace; any other level the medium entry.
    float forLevel(uint8_t level) const
    {
        switch (level)
        {
        case 1:
            return low;
        case 3:
            return high;
        case 4:
            return ace;
        default:
            return med;
        }
    }
};

// The family stem + "Low", "Med", "High", "Ace", each key defaulting to its
// entry of defaults.
SSkillValues readSkillValues(const CFGREADER& reader, const char* stem, const SSkillValues& defaults);

struct STurretAITuning
{
    // Handed to the aim solver.
    float errorCircleTime = 7;           // "ErrorCircleTime", s
    float errorChangeTime = 3;           // "ErrorChangeTime", s
    float projSpeedCoef = 0.07f;         // "ProjSpeedCoef"
    float addCoef = 0.25f;               // "AddCoef"
    float groundTargetErrorCoeff = 0.1f; // "GroundTargetErrorCoeff"
    float balloonTargetErrorCoeff = 0.1f; // "BalloonTargetErrorCoeff"
    // Ammunition.
    int32_t enoughAmmoCount = 150;   // "EnoughAmmoCount": rounds per gun
    float lowAmmoDistanceK = 0.333f; // "LowAmmoDistanceK"
    // Search.
    SSkillValues searchDistance{0.6f, 0.8f, 1, 1};    // "SearchDistanceLow" .. "SearchDistanceAce"
    SSkillValues searchDistanceMin{0.6f, 0.8f, 1, 1}; // "SearchDistanceMinLow" .. "SearchDistanceMinAce"
    float searchDistanceAttackBalloon = 300; // "SearchDistanceAttackBalloon": a factor
    float searchDistanceAttackGround = 300;  // "SearchDistanceAttackGround", m
    float searchDistanceShort = 0.25f;       // "SearchDistanceShort"
    float searchDistanceMedium = 0.5f;       // "SearchDistanceMedium"
    // Back fire.
    float backFire3DAngle = 30;             // "BackFire3DAngle", degrees
    float backFireDistance = 400;           // "BackFireDistance", m
    int32_t backFirePlanePriorityType = 2;  // "BackFirePlanePriorityType"
    float backFireTargetResetTime = 10;     // "BackFireTargetResetTime"
    // Fire.
    float maxBotOverload = 10;                  // "MaxBotOverload", m/s^2 above gravity
    float maxSearchTime = 7.5f;                 // "MaxSearchTime", s
    SSkillValues aimErrorCoef{2.5f, 2, 1.5f, 1}; // "CoefLow" .. "CoefAce"
    float overloadCoef = 0.15f;                 // "OverloadCoef", per m/s^2
    float maxWaitTime = 4;                      // "MaxWaitTime", s
    float fireShootTimeMin = 1;                 // "FireShootTimeMin", s
    float fireShootTimeMax = 1.5f;              // "FireShootTimeMax", s
    float fireWaitTimeMin = 2;                  // "FireWaitTimeMin", s
    float fireWaitTimeMax = 3;                  // "FireWaitTimeMax", s
    bool searchAirTargets = true;   // "SearchAirTargets"
    bool searchLandTargets = false; // "SearchLandTargets"

    // Every key with its default; without a reader all defaults.
    void read(const CFGREADER* reader);
};
} // namespace AI
