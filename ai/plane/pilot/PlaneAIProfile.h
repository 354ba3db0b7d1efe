#pragma once
// The tuning record of the AI for one aircraft type at one skill level: the
// skill values of the skill level's block in the common
// "LuaScripts\AI\CAeroplane.txt" (blocks "novice", "normal", "high", "ace"),
// and of the aircraft's own AI file what the pilot's step, its control
// outputs and its flying maneuvers read so far: the limits of its
// "performance" block, the speeds, attitude limits and alert limits of its
// "cruise" block, the safe heights of its "dogfight" block, the weapon-set
// lists of its "approach" block, and the regulator gains ("pid_taxiing" and
// the speed-scheduled "adapt_pid_<n>" blocks).
#include "ai/regulator/Curves.h"

#include <cstdint>
#include <string>
#include <vector>

class CFGREADER;

namespace AI
{
// The reader of "LuaScripts\AI\" + name + ".txt" from the configuration
// pool (one shared reader per name); null when the file is missing or empty.
const CFGREADER* getAIConfig(const std::string& name);
// Skill level of a load: 1 to 4 as given, 0 and above 4 the ace, below 0 the novice.
uint8_t profileSkillLevel(int32_t level);
// The block name of a skill level 1 to 4.
const char* skillBlockName(uint8_t level);

struct SPlaneAIProfile
{
    uint8_t skillLevel = 0;
    // Skill values ("CAeroplane.txt").
    float forestallingAngle = 0;
    float forestallingAltitude = 0;
    float targetCoordinationDistance = 0;
    float wingmanCoordinationDistance = 0;
    float situationTimeout = 0;
    float threatTreshold = 0;
    float coveredThreatTreshold = 0;
    float dVisNight = 0;
    float criticalTargetCaptureTime = 300;
    float criticalTargetReleaseTime = 360;
    float ignorTcritical = 800;
    float ignorT = 20;
    int32_t ignorJcritical = 6;
    float ignorDcritical = 5000;
    float ignorDmax = 10000;
    float pursuitReturnTime = 0;
    float timerOnMin8OZ = 0;
    float timerOnAdd8OZ = 0;
    float timerOffMin8OZ = 0;
    float timerOffAdd8OZ = 0;
    float distanceTreshold8OZ = 0;
    uint8_t hitRateToDodge = 0;
    float gndAttackGunFireDistanceK = 0;
    // The aircraft's own file, block "performance".
    float minStructureHealth = 0;
    float minEngineHealth = 0;
    bool engineWarming = false;
    // The aircraft's own file, block "dogfight": "CruiseCAS" (km/h) and, in
    // the skill level's block inside it, "AttackDistance" (m).
    float cruiseCAS = 0;
    float attackDistance = 2000;
    float refNoseAngle = 30;
    float collisionTimeTreshold = 1.15f; // s
    // Safe heights above the terrain (m) level, at 45 degrees of bank and in
    // a steep descent.
    float minSafeAltitude0 = 0, maxSafeAltitude0 = 0;
    float minSafeAltitude45 = 0, maxSafeAltitude45 = 0;
    float minSafeAltitudeVP = 0, maxSafeAltitudeVP = 0;

    // Block "performance", further.
    float maxSpeed = 0;     // km/h
    float maxClimbRate = 0; // m/s
    float serviceCeiling = 0;
    float turnRate[2] = {0, 0}; // deg/s
    bool payloadDropBeforeLanding = true;

    // Block "cruise" (speeds km/h, angles degrees, rates deg/s).
    float refAngle = 0, refRoll = 0, maxRoll = 0, maxRollClimb = 0, refRollFactor = 0;
    float refAltError = 0, refClimb = 0, refClimbFactor = 0, refDive = 0, refDiveFactor = 0;
    float turnOffError = 0, turnOnError = 0, minRPM = 0;
    float minCruiseCAS = 0;
    float takeOffCAS = 0, landingApproachCAS = 0, landingTouchDownCAS = 0;
    float brakePitchMax = 12, brakePitchMin = 7, brakeLimMin = 0.5f;
    float minAttackAngle = 0, maxAttackAngle = 0, minNegativeAttackAngle = 0, maxNegativeAttackAngle = 0;
    float minSlipAngle = 8, maxSlipAngle = 12;
    bool takeoffSurfaceSlope = false;
    float stallRollRate = 0, stallYawRate = 0;
    bool structureAlert = false;
    float structureAlertNy = 0, structureAlertTAS = 0, structureAlertMach = 0.82f;
    float wingLeaderThrottleLowLimit = 0.15f, wingLeaderThrottleUpLimit = 0.95f, wingLeaderLagCorrectionK = 1;
    float taxiingPIDSpeed = 0, switch2TaxiingPIDSpeed = 0;
    bool needFilter = false;
    float minStickMoveTime = 0.2f, maxStickMoveTime = 1.5f, minStickMoveCAS = 100, maxStickMoveCAS = 350;
    float cruiseThrottleLimit = 1;
    // The lead times (s) of the regulators' present gains, which the
    // predictions look ahead by; written by the gain selection, not read.
    float pitchLead = 0, rollLead = 0, yawLead = 0, speedLead = 0;

    // Block "approach": the weapon sets (payload variants) flown as salvo loads.
    std::vector<uint8_t> salvoAllWeaponSet, salvo2WeaponSet, salvo4WeaponSet;
    static constexpr size_t kWeaponSetListMax = 127;

    // The regulator gains of an axis: Kp, Ki, Kd and the lead time (s).
    struct SGains
    {
        float kp = 0, ki = 0, kd = 0, lead = 0;
    };
    enum EAxis
    {
        AXIS_ROLL,
        AXIS_PITCH,
        AXIS_YAW,
        AXIS_SPEED,
        AXES
    };
    // Block "pid_taxiing": the taxiing gains of each axis and the wheel
    // brakes' Kp, Ki, Kd. The flight gains come from the speed-scheduled
    // tables (calibrated airspeed, km/h, to four gain values) of the blocks
    // "adapt_pid_0", "adapt_pid_1", ... ("CAS", "Roll", "Pitch", "PitchVy",
    // "Yaw", "Speed"); the flight records themselves stay zero.
    SGains taxiingGains[AXES];
    SGains flightGains[AXES];
    float wheelBrakeGains[3] = {0, 0, 0};
    TCurve4 rollTable, pitchTable, pitchVyTable, yawTable, speedTable;

    // A new record for the aircraft's AI file name (its "plane_class") and
    // the skill level. Missing files and blocks are shown in a message box
    // captioned "Error"; their values keep zero or their presets.
    static SPlaneAIProfile load(const std::string& fileName, int32_t level);
};
} // namespace AI
