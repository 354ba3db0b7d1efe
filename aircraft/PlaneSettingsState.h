#pragma once
// What the mission, the player's selection and the options set on an
// aircraft: the assists of the difficulty options, the mission's craft
// settings, the turret configurations and the permissions and options of
// the pilot's automation. The aircraft reads these fields as its own.
#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace SimulationSystem
{
// The player's assists of the difficulty options, each stored as set.
struct SPlaneAssists
{
    bool noMisfire = false;
    bool aimingHelp = false;
    bool courseWeaponsAimingHelp = false;
    bool simpleDevices = false;
    bool autoThrottle = false;
    bool autoMix[4] = {};
    bool autoRadiator[4] = {};
    bool autoThrottleLimit[2] = {};
    bool engineNoStop = false;
    bool hotEngine = false;
    bool noMoment = false;
    bool autoCoordination = false;
    bool easyFlight = false;
    bool autoPilot = false;
};

struct SPlaneSettingsState
{
    std::map<int32_t, std::string> m_TurretConfigs;
    SPlaneAssists m_Assists;
    int32_t m_iStartMode = 2;
    float m_fPayloadSetting = -1;
    int32_t m_iRouteTime = 0;
    float m_fSecondValue = 0;
    uint8_t m_uCallSign = 0;
    uint8_t m_uCallNum = 0;
    int8_t m_iBanner = -2;
    bool m_bAdvancedBanner = false;
    bool m_bOptionFlag = false;
    bool m_bAiRTBDecision = false;
    bool m_bDeleteAfterDeath = false;
    bool m_bUnlimFuel = false;
    int32_t m_iMissionSetting = 0;
    // Automation and options.
    std::array<uint8_t, 12> m_aAutomationAllowed{};
    bool m_bImpactMarkers = false;
    bool m_bAimingHelperWanted = false;
    bool m_bBombTargeting = false;
    uint8_t m_uGroundStartOption = 0;
    uint8_t m_uPlayerOption = 0;
    bool m_bDesiredDirection = false;
    double m_DesiredDirection[3] = {0, 0, 0};
    int32_t m_iDamageLevel = 0;
};
} // namespace SimulationSystem
