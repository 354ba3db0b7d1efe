#pragma once
// What the mission, the player's selection and the options set on an
// aircraft: the assists of the difficulty options, the mission's craft
// settings, the turret configurations and the permissions and options of
// the pilot's automation, with their plain setters and getters. The
// aircraft derives from it and reads the fields as its own.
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

class CPlaneSettingsState
{
public:
    // The mission's craft settings, each stored as given.
    void setStartInAir(int32_t start) { m_iStartMode = start; }
    int32_t getStartMode() const { return m_iStartMode; }
    void setDeleteAfterDeath(bool remove) { m_bDeleteAfterDeath = remove; }
    bool getDeleteAfterDeath() const { return m_bDeleteAfterDeath; }
    void setCallSign(uint8_t sign, uint8_t number)
    {
        m_uCallSign = sign;
        m_uCallNum = number;
    }
    uint8_t getCallSign() const { return m_uCallSign; }
    uint8_t getCallNum() const { return m_uCallNum; }
    void setRouteTime(int32_t seconds) { m_iRouteTime = seconds; }
    int32_t getRouteTime() const { return m_iRouteTime; }
    void setAiRTBDecision(bool decides) { m_bAiRTBDecision = decides; }
    bool getAiRTBDecision() const { return m_bAiRTBDecision; }
    // The banner number is a signed byte, -2 until set.
    void setBanner(int32_t number, bool advanced)
    {
        m_iBanner = static_cast<int8_t>(number);
        m_bAdvancedBanner = advanced;
    }
    int32_t getBanner() const { return m_iBanner; }
    bool isAdvancedBanner() const { return m_bAdvancedBanner; }
    // The payload setting handed to the payload items; -1 unset.
    void setPayloadSetting(float value) { m_fPayloadSetting = value; }
    float getPayloadSetting() const { return m_fPayloadSetting; }
    void setOptionFlag(bool on) { m_bOptionFlag = on; }
    bool getOptionFlag() const { return m_bOptionFlag; }
    // The selection's second value, passed through as chosen.
    void setSecondValue(float value) { m_fSecondValue = value; }
    float getSecondValue() const { return m_fSecondValue; }
    bool isUnlimFuel() const { return m_bUnlimFuel; }
    const std::map<int32_t, std::string>& getTurretConfigs() const { return m_TurretConfigs; }
    // The mission settings byte copied at spawn.
    void setMissionSettingByte(int32_t value) { m_iMissionSetting = value; }
    int32_t getMissionSettingByte() const { return m_iMissionSetting; }

    // The player's assists of the difficulty options, each stored as set.
    const SPlaneAssists& getAssists() const { return m_Assists; }
    void setNoMisfire(bool on) { m_Assists.noMisfire = on; }
    void setAimingHelp(bool on) { m_Assists.aimingHelp = on; }
    void setCourseWeaponsAimingHelp(bool on) { m_Assists.courseWeaponsAimingHelp = on; }
    void setSimpleDevices(bool on) { m_Assists.simpleDevices = on; }
    void setAutoThrottle(bool on) { m_Assists.autoThrottle = on; }
    void setEngineNoStop(bool on) { m_Assists.engineNoStop = on; }
    void setHotEngine(bool on) { m_Assists.hotEngine = on; }
    // The physics realism of the aeroplane: no moments.
    void setNoMoment(bool on) { m_Assists.noMoment = on; }
    void setAutoCoordination(bool on) { m_Assists.autoCoordination = on; }
    void setEasyFlight(bool on) { m_Assists.easyFlight = on; }
    void setAutoPilot(bool on) { m_Assists.autoPilot = on; }

    // The options of the pilot's automation and the player's option byte.
    void setImpactMarkersEnabled(uint8_t on) { m_bImpactMarkers = on != 0; }
    bool isImpactMarkersEnabled() const { return m_bImpactMarkers; }
    void setAimingHelperEnabled(uint8_t on) { m_bAimingHelperWanted = on != 0; }
    bool isAimingHelperEnabled() const { return m_bAimingHelperWanted; }
    void setBombTargetingEnabled(uint8_t on) { m_bBombTargeting = on != 0; }
    bool isBombTargetingEnabled() const { return m_bBombTargeting; }
    void setGroundStartOption(uint8_t option) { m_uGroundStartOption = option; }
    uint8_t getGroundStartOption() const { return m_uGroundStartOption; }
    void setPlayerOptionByte(uint8_t value) { m_uPlayerOption = value; }
    uint8_t getPlayerOptionByte() const { return m_uPlayerOption; }
    // The commanded direction the pilot steers to (world axes).
    bool isDesiredPointOn() const { return m_bDesiredDirection; }
    const double* getDesiredDirection() const { return m_DesiredDirection; }
    int32_t getDamageLevel() const { return m_iDamageLevel; }

protected:
    // What the tick leaves first; last, the call sign and the flags it
    // reads, which run on into the maintenance record that follows.
    std::map<int32_t, std::string> m_TurretConfigs;
    SPlaneAssists m_Assists;
    int32_t m_iStartMode = 2;
    float m_fPayloadSetting = -1;
    int32_t m_iRouteTime = 0;
    float m_fSecondValue = 0;
    int8_t m_iBanner = -2;
    bool m_bAdvancedBanner = false;
    bool m_bOptionFlag = false;
    bool m_bUnlimFuel = false;
    int32_t m_iMissionSetting = 0;
    // Automation and options.
    std::array<uint8_t, 12> m_aAutomationAllowed{};
    bool m_bImpactMarkers = false;
    bool m_bAimingHelperWanted = false;
    uint8_t m_uGroundStartOption = 0;
    uint8_t m_uPlayerOption = 0;
    bool m_bDesiredDirection = false;
    double m_DesiredDirection[3] = {0, 0, 0};
    int32_t m_iDamageLevel = 0;

    uint8_t m_uCallSign = 0;
    uint8_t m_uCallNum = 0;
    bool m_bAiRTBDecision = false;
    bool m_bDeleteAfterDeath = false;
    bool m_bBombTargeting = false;
};
} // namespace SimulationSystem
