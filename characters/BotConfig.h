#pragma once
// What a person's configuration file sets: speeds, injury limits, neck
// limits and the small switches, with the bounds every value keeps.
#include "characters/BotTypes.h"

#include "objects/BotSubType.h"

#include <cstdint>
#include <string>

class CFGREADER;

namespace SimulationSystem
{
struct SBotConfig
{
    bool networkEnabled = true;          // "NetworkEnabled"
    float impulseToDestroy = 120.0f;     // "ImpulseToDestroy"
    float impulseMinimumLevel = 30.0f;   // "ImpulseMinimumLevel", below impulseToDestroy
    float walkSpeed[2] = {1.0f, -1.0f};  // "walkspeed": forward, backward (m/s)
    float runSpeed[2] = {2.0f, -1.0f};   // "runspeed": forward (the second is unused)
    float crawlSpeed[2] = {0.5f, -0.5f}; // "crawlspeed"
    float walkAccel[2] = {0.2f, 0.2f};   // "walkaccel": blend factor per tick
    float runAccel[2] = {0.2f, 0.2f};    // "runaccel"
    float burnLifeReduce = 0.01f;        // "BurnLifeReduce": life per second while burning
    int32_t subType = BOT_SUBTYPE_COMMON; // "SubType"
    bool canLookout = false;             // "CanLookout"
    int32_t headPitchArg = 1;            // "HeadPitchArg"
    int32_t headYawArg = 2;              // "HeadYawArg"
    int32_t destroyDelayTicks = 15 * BOT_TICK_RATE; // "DestroyDelay" (s) in ticks
    float footLength = 0.8f;             // "FootLength": origin above the ground when standing (m)
    bool autoGunCamera = false;          // "AutoGunCamera"
    float stabFallK = 2.0f;              // "StabFallK": tumbling torque strength
    float accelerationSafe = 385.0f;     // "Acceleration_safe", at least 385 (m/s^2)
    float accelerationDeadly = 830.0f;   // "Acceleration_deadly", at least accelerationSafe
    // Minimum pitch, yaw, roll, then maximum pitch, yaw, roll (rad).
    float neckLimits[6] = {-0.52f, -1.4f, -1.4f, 0.52f, 1.4f, 1.4f};
    bool cameraHidden = false; // "camerahidden"
    std::string splashConfig = "LuaScripts\\WorldObjects\\Emitters\\WaterSpray1.txt"; // "splashconfig"

    static constexpr float MIN_ACCELERATION_SAFE = 385.0f;
};

// "Common" or "0" is 0, "ParaTrooper" or "1" is 1, any other text 0.
int32_t parseBotSubType(const char* text);

// Reads every key the reader holds over the defaults; a null reader keeps
// them. Neck limits count only with exactly two values (degrees).
SBotConfig readBotConfig(const CFGREADER* reader);
} // namespace SimulationSystem
