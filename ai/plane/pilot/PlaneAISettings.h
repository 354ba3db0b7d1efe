#pragma once
// The AI pilots' common settings, "LuaScripts\AI\CPlaneAI.txt": every AI
// pilot reads its own copy when it is made. A key the file lacks keeps its
// default, as do all of them when the file is missing; that is reported on
// the error channel and the pilot flies on (the simulation never waits on
// a message box).
#include <cstdint>

namespace AI
{
struct SPlaneAISettings
{
    float simpleGearModelTS = 1;   // read, not used by the AI pilot
    float complexGearModelTS = 0.5f; // read, not used by the AI pilot
    float formationBlendingTime = 20; // s
    float standByRadius = 1000;       // m: the standby circle, the wingman search
    float rollRange = 180;            // the output scales of the control outputs
    float yawRange = 90;
    float pitchRange = 180;
    float speedRange = 1;
    float wingmanSearchT = 30; // s
    float wingmanSearchDMax = 3000; // m
    float wingmanSearchDMin = 1000; // m
    int32_t wingmanSearchTimesToSearch = 3; // read, not used by the search
    int32_t wingmanSearchWait = 3;
    int32_t wingmanSearchLength = 6;
    float seniourWingmanTOSpeedTreshold = 10; // km/h, read as a whole number
    float wingmanRadioTimeoutMin = 20; // s
    float wingmanRadioTimeoutMax = 50; // s
    float deepDiveDecisionTimeLimit = 120; // s
    float balloonAttackPrecisionFactor = 1;
    float groundAttackPrecisionFactor = 1;
    float planeFrontalAttackPrecisionFactor = 1;

    // Process-wide switches, written by every load and only read elsewhere:
    // the AI's test modes and debug output, and the monitors' visibility sectors.
    static bool s_bShowAIDebugInfo;
    static bool s_bShowVisibilitySectors;

    static SPlaneAISettings load();
};

// The text reported when the settings file is missing.
constexpr const char* kMissingAISettingsText = "Missing configuration file: CPlaneAI.txt";
} // namespace AI
