#pragma once
// The crew's equipment of an aircraft: the anti-g suit, the goggles, the
// radio, the sirens, the combat-alert timer, the cockpit-air alarm and the
// heartbeat. The aircraft derives from it and reads the fields as its own.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Kestrin
{
class CImpeller;
}

namespace SimulationSystem
{
// One of the aeroplane's sirens.
struct SPlaneSirenRecord
{
    Kestrin::CImpeller* siren = nullptr;
    bool running = false;
    double rpm = 0;
    double phase = 0; // 0..1, from a random start
    double flicker = 0;
    double blur = 0;
    double normalisedSpeed = 0;
};

class CPlaneCrewState
{
public:
    double getAntiGSuitValue() const { return m_dAntiGPressure; }
    double getCockpitAirAlarm() const { return m_dCockpitAirAlarm; }
    void setCockpitAirAlarm(double level) { m_dCockpitAirAlarm = level; }
    double getProtectiveGlassesTimer() const { return m_dGlassesTimer; }
    bool areProtectiveGlassesOn() const { return m_bGlassesOn; }
    void setGlassesOnReplica(bool on) { m_bGlassesOnReplica = on; }
    // The radio receiver's ambient sound and volume (kept by the sound step).
    void setRadioReceiverSound(bool ambient, float volume)
    {
        m_bRadioAmbientSound = ambient;
        m_fRadioReceiverVolume = volume;
    }
    int32_t getRadioChannel() const { return m_iRadioChannel; }
    const SPlaneSirenRecord& getSiren(int32_t k) const { return m_aSirens[static_cast<size_t>(k)]; }
    bool isEquipmentTimerOn() const { return m_bEquipmentTimerOn; }
    bool isCombatAlertOn() const { return m_bEquipmentTimerOn; }
    double getEquipmentTimer() const { return m_dEquipmentTimer; }
    // The radio state byte (command 20005).
    void setRadioStateByte(uint8_t value) { m_uCallByte = value; }
    uint8_t getRadioStateByte() const { return m_uCallByte; }
    bool getHeartbeatState() const { return m_bHeartbeat; }
    // The crew figures' combat alert, held by the flight command monitor;
    // the AI pilot's request of the equipment timer is the same flag.
    void setCombatAlert(uint8_t on) { m_uCombatAlert = on; }
    uint8_t getCombatAlert() const { return m_uCombatAlert; }
    void setEquipmentTimerRequest(uint8_t request) { m_uCombatAlert = request; }
    uint8_t getEquipmentTimerRequest() const { return m_uCombatAlert; }
    // The mission's choice of the alternative cockpit messages.
    void setAltMessagesFlag(uint8_t value) { m_uAltMessages = value; }
    uint8_t getAltMessagesFlag() const { return m_uAltMessages; }

protected:
    // What the tick reads first, then what it leaves.
    double m_dGlassesTimer = 0;  // s: a reason lasts (> 0), none (< 0)
    bool m_bGlassesOn = false;
    bool m_bEquipmentTimerOn = false;
    uint8_t m_uCallByte = 0;
    // Set by the flight command monitor and the mission.
    uint8_t m_uCombatAlert = 0;
    double m_dEquipmentTimer = 0; // s: the request lasts (> 0), none (< 0)
    double m_dCockpitAirAlarm = 0;
    double m_dHeartbeatTimer = 0;
    std::array<SPlaneSirenRecord, 2> m_aSirens{};

    double m_dAntiGPressure = 0; // mm of mercury
    bool m_bGlassesOnReplica = false;
    bool m_bRadioAmbientSound = true;
    float m_fRadioReceiverVolume = 1;
    int32_t m_iRadioChannel = 0;
    bool m_bHeartbeat = false;
    uint8_t m_uAltMessages = 0;
};
} // namespace SimulationSystem
