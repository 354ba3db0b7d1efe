#pragma once
// The tick's and the controls' state of an aircraft: who flies it, its age
// and smoothed readings, the engine-axis bank, the engines' rotation
// clocks, start-up states and interlocks as the cockpit shows them, and
// the mouse steering's aim. The aircraft reads these fields as its own.
#include "aircraft/EngineAxisControllers.h"
#include "aircraft/EngineRotation.h"

#include <array>
#include <cstdint>

namespace SimulationSystem
{
struct SPlaneControlsState
{
    int32_t m_controlMode = 0;
    bool m_bControlModeSent = false;
    bool m_bPresenceSent = false;
    bool m_bGunsightResync = false;
    double m_age = 0;
    double m_eas = 0;
    double m_dSmoothedVerticalSpeed = 0;
    double m_dDustTimer = 0.2;
    int32_t m_statusCounter = 0;
    bool m_bPlayerHasBeenAboard = false;
    bool m_bHidden = false;
    bool m_bInputAxesConfigured = false;
    IEAC_controllersBank m_EngineAxes;
    std::array<SEngineRotation, kMaxBankEngines> m_aEngineRotation{engineRotationStart(1), engineRotationStart(2),
                                                                    engineRotationStart(3), engineRotationStart(4)};
    std::array<uint8_t, kEngineSlots> m_aEngineStartUp{}; // by engine 1..4
    // The turbosupercharger interlock of engines 1..4 as the cockpit shows it.
    std::array<std::array<uint8_t, 2>, kEngineSlots> m_aTurboInterlockShown{};
    double m_MouseAimPoint[3] = {0, 0, 0};
    bool m_bCanopyKept = false;
    uint8_t m_uTestEvent = 0;
    uint8_t m_uTestEventToggle = 0;
};
} // namespace SimulationSystem
