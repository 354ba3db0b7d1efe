#pragma once
// The tuning record of the AI for one aircraft type at one skill level. So
// far its skill values: the block of the skill level in the common
// "LuaScripts\AI\CAeroplane.txt" (blocks "novice", "normal", "high", "ace").
// Of the aircraft's own AI file so far the damage limits and the engine
// warming of its "performance" block; its other blocks (cruise, dogfight,
// approach, regulator gains) are not read here yet.
#include <cstdint>
#include <string>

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

    // A new record for the aircraft's AI file name (its "plane_class") and
    // the skill level. Missing files and blocks are shown in a message box
    // captioned "Error"; their values keep zero or their presets.
    static SPlaneAIProfile load(const std::string& fileName, int32_t level);
};
} // namespace AI
