#pragma once
// The crew's equipment of an aircraft: the anti-g suit, the goggles, the
// radio, the sirens, the combat-alert timer, the cockpit-air alarm and the
// heartbeat. The aircraft reads these fields as its own.
#include <array>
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

struct SPlaneCrewState
{
    double m_dAntiGPressure = 0; // mm of mercury
    double m_dGlassesTimer = 0;  // s: a reason lasts (> 0), none (< 0)
    bool m_bGlassesOn = false;
    bool m_bGlassesOnReplica = false;
    bool m_bRadioAmbientSound = true;
    float m_fRadioReceiverVolume = 1;
    int32_t m_iRadioChannel = 0;
    std::array<SPlaneSirenRecord, 2> m_aSirens{};
    double m_dEquipmentTimer = 0; // s: the request lasts (> 0), none (< 0)
    bool m_bEquipmentTimerOn = false;
    uint8_t m_uCallByte = 0;
    double m_dCockpitAirAlarm = 0;
    double m_dHeartbeatTimer = 0;
    bool m_bHeartbeat = false;
    // Set by the flight command monitor and the mission.
    uint8_t m_uCombatAlert = 0;
    uint8_t m_uAltMessages = 0;
};
} // namespace SimulationSystem
