#pragma once
// The tuning record of the AI for one aircraft type at one skill level: the
// skill values of the skill level's block in the common
// "LuaScripts\AI\CAeroplane.txt" (blocks "novice", "normal", "high", "ace"),
// and the aircraft's own AI file: its "performance" limits, its "cruise"
// speeds, attitude, landing, taxiing and alert limits, its "dogfight" block
// (with the skill level's block inside it), its "approach" geometry and
// weapon-set lists, and the regulator gains ("pid_taxiing" and the
// speed-scheduled "adapt_pid_<n>" blocks).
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
    // The aircraft's own file, block "performance" (km/h, m/s, m).
    float maxSpeed = 0;
    float maxClimbRate = 0;
    float serviceCeiling = 0;
    float minStructureHealth = 0;
    float minEngineHealth = 0;
    bool engineWarming = false;
    float turnRate[2] = {0, 0}; // deg/s, sustained and peak
    bool payloadDropBeforeLanding = true;

    // Block "cruise" (speeds km/h, angles degrees, rates deg/s, heights and
    // distances m).
    float takeoffRefAngle = 15;
    float refAngle = 0, refRoll = 0, maxRoll = 0, maxRollClimb = 0, refRollFactor = 0;
    float refAltError = 0, refClimb = 0, refClimbFactor = 0, refDive = 0, refDiveFactor = 0;
    float refSSA = 0, refYawRate = 0;
    float turnOffError = 0, turnOnError = 0, minRPM = 0;
    float minCruiseCAS = 0, minWingmanCAS = 0, pursueWingmanDist = 150;
    float takeOffCAS = 0, landingApproachCAS = 0;
    float landRoundCAS0 = 280, landRoundCAS1 = 270, landRoundCAS2 = 230;
    float landingTouchDownCAS = 0;
    bool landingThrottleLimit = false, approachLowering = false, approachIgnition = false;
    bool landingRoundIgnition = false;
    float touchDownDistance = 0, touchDownPitch = 0;
    float brakePitchMax = 12, brakePitchMin = 7, brakeLimMin = 0.5f;
    float landingApproachCASNoFuel = 0, landingTouchDownCASNoFuel = 0;
    float touchDownDistanceNoFuel = 0, touchDownPitchNoFuel = 0;
    float touchDownAlignHeight = 15, smoothTouchDownHeight = 2, startTurnBeforeGlissadeDistance = 700;
    float touchDownCYRFactor = 0;
    bool restrictAttackAngle = false;
    float minAttackAngle = 0, maxAttackAngle = 0, minNegativeAttackAngle = 0, maxNegativeAttackAngle = 0;
    float minSlipAngle = 8, maxSlipAngle = 12;
    bool taxiingPitch = false;
    float taxiD1 = 5, taxiD2 = 10, taxiD3 = 150, taxiD4 = 400;
    float taxiSpeedD1 = 7, taxiSpeedD2D3 = 15, taxiSpeedD4 = 60;
    float taxiBrakingThrottleUp = 1, taxiMaxAngle = 15, taxiMaxAside = 50;
    bool takeoffElevatorSafe = false;
    float takeoffSafePitch = 0;
    bool takeoffSurfaceSlope = false;
    float takeoffCriticalSlope = 0, criticalTakeoffRoll = 0, takeoffYawFactor = 0;
    float stallRollRate = 0, stallYawRate = 0;
    bool structureAlert = false;
    float structureAlertNy = 0, structureAlertTAS = 0, structureAlertMach = 0.82f;
    bool attackIgnitionControl = false;
    float wingLeaderThrottleLowLimit = 0.15f, wingLeaderThrottleUpLimit = 0.95f, wingLeaderLagCorrectionK = 1;
    float takeoffPitch = 15;
    float taxiingPIDSpeed = 0, switch2TaxiingPIDSpeed = 0;
    // Flaps: full at "MaxFlapsCAS" and below, none from "MinFlapsCAS" on;
    // 0 positions continuous flaps, otherwise the number of steps.
    float maxFlapsCAS = 100, minFlapsCAS = 250;
    int32_t flapsPosQuantity = 0;
    float takeOffFlapsAngle = 0.5f, landingFlapsAngle = 1;
    float takeOffBrakingMax = 0, takeOffBrakingAngle = 15;
    bool differentialBrakes = false, openCocpitWhileTaxi = false;
    float taxiWindLimit = 15;
    float touchDownPitchUpSpeed = 140;
    // The lead times (s) of the regulators' present gains, which the
    // predictions look ahead by; written by the gain selection, not read.
    float pitchLead = 0, rollLead = 0, yawLead = 0, speedLead = 0;
    bool needFilter = false;
    float minStickMoveTime = 0.2f, maxStickMoveTime = 1.5f, minStickMoveCAS = 100, maxStickMoveCAS = 350;
    float cruiseThrottleLimit = 1;
    float wingmanLongDistSpeedFactor = 1;
    float holdFormationParamA = 30, holdFormationParamB = 50;
    float holdFormationSupressDistInPlaneRadiuses = 6;
    float holdFormationInnerCircleSpeedFactor = 0.96f, holdFormationOuterCircleSpeedFactor = 1.04f;

    // Block "dogfight"; the values of the skill level's block inside it
    // keep zero when that block is missing.
    float refNoseAngle = 30, minCAS1 = 200, maxCAS2 = 450, maxPitchRate = 180;
    float minFireDistance = 50, maxFireDistance = 400;
    float minOpenFireAngle = 5.5f, maxOpenFireAngle = 1.5f, minStopFireAngle = 6.8f, maxStopFireAngle = 1.8f;
    float attackDistance = 2000, engageDistance = 3000;
    // Safe heights above the terrain (m) level, at 45 degrees of bank and in
    // a steep descent.
    float minSafeAltitude0 = 0, maxSafeAltitude0 = 0;
    float minSafeAltitude45 = 0, maxSafeAltitude45 = 0;
    float minSafeAltitudeVP = 0, maxSafeAltitudeVP = 0;
    float diveCAS = 0, cruiseCAS = 0, climbCAS = 0;
    bool casPitchLimit = false;
    float minPitchCAS = 0, maxPitchCAS = 0, stvOffset = 0, yawAimingAngle = 0;
    bool restrictPitchBySSA = false;
    float minPitchSSA = 0, maxPitchSSA = 0;
    float hbtNegativeRoll = -80, hbtPositiveBTRoll = 80;
    float collisionTimeTreshold = 1.15f; // s
    float interceptAltitudeAdvance = 1000;
    float gunAirAimSmooth = -1;

    // Block "approach".
    float vfAngle = 0, approachRadius = 0, approachDistance = 0, approachAltitude = 0;
    float approachAltitudeCluster = 0, clusterAimLeading = 1, approachCAS = 0;
    float groundAttackDistance = 200, groundEngageDistance = 3000, groundEngageRocketK = 1;
    bool spiralAttackApproach = false;
    float diveBombAltitude = 4000, diveBombExitAltitude = 700;
    // The weapon sets (payload variants) flown as dive and salvo loads.
    std::vector<uint8_t> deepDiveWeaponSet, shallowDiveWeaponSet;
    std::vector<uint8_t> salvoAllWeaponSet, salvo2WeaponSet, salvo4WeaponSet;
    static constexpr size_t kWeaponSetListMax = 127;
    float nearRocketAimError = 6, farRocketAimError = 0;
    bool owerWingDive = false;
    float diveSoftness = 4, pushDiveEntranceDistance = 1800, pushDiveEntranceK = 0.2f;
    float shallowDiveAngle = 45; // degrees, 10..80
    float shallowExitAltitude = 100, shallowDiveEnterKoef = 1, groundAttackExitAltitude = 120;
    float roughtBombAiming = 1, rocketAimSmooth = -1, gunAimSmooth = 1.8f, aimDamperCompensationTime = 1.45f;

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
    // the skill level. Missing files, blocks and gain keys are reported on
    // the error channel (the load runs inside the simulation step, which
    // never waits on a box); their values keep their defaults (zero where
    // the key has none).
    static SPlaneAIProfile load(const std::string& fileName, int32_t level);
};
} // namespace AI
