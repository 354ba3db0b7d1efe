#pragma once
// The tick's and the controls' state of an aircraft: whether who flies it
// was sent, its age and smoothed readings, the engine-axis bank, the engines' rotation
// clocks, start-up states and interlocks as the cockpit shows them, and
// the mouse steering's aim. The aircraft derives from it and reads the
// fields as its own.
#include "aircraft/EngineAxisControllers.h"
#include "aircraft/PlaneColdBlock.h"
#include "aircraft/EngineRotation.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
class CPlaneControlsState
{
public:
    double getAge() const { return m_age; }
    double getStepEAS() const { return m_eas; }
    double getSmoothedVerticalSpeed() const { return m_dSmoothedVerticalSpeed; }
    bool isGunsightResync() const { return m_bGunsightResync; }
    int32_t getStatusCounter() const { return m_statusCounter; }
    const double* getMouseAimPoint() const { return m_MouseAimPoint; }
    bool isInputAxesConfigured() const { return m_bInputAxesConfigured; }
    // The wreck hidden, a while after the explosion.
    bool isHidden() const { return m_bHidden; }
    void setCanopyKept(bool kept) { m_bCanopyKept = kept; }
    uint8_t getTestEvent() const { return m_uTestEvent; }
    uint8_t getTestEventToggle() const { return m_uTestEventToggle; }

    // The bank's selection of engine n, the link of every engine's lever of
    // an axis to the all-engines lever, and a value handed to an axis in a
    // mode (see EngineAxisControllers.h).
    int32_t switchEngineSelection(int32_t engine) { return m_EngineAxes->switchEngineSelection(engine); }
    int32_t linkEngineAxesToAll(int32_t axis) { return m_EngineAxes->linkEngineAxesToAll(axis); }
    int32_t changeEngineAxisInput(int32_t slot, int32_t axis, int32_t mode, double value)
    {
        return m_EngineAxes->changeEngineAxisInput(slot, axis, mode, value);
    }
    IEAC_controllersBank& getEngineAxesBank() { return *m_EngineAxes; }
    const IEAC_controllersBank& getEngineAxesBank() const { return *m_EngineAxes; }
    double getThrottleAxisMovement(int32_t slot) const { return m_EngineAxes->axisState(slot, kAxisThrottle).movement; }
    bool isEngineAxesResync() const { return m_EngineAxes->isResyncFromPilot(); }
    // Engine 1..4's clocks (not checked).
    SEngineRotation& getEngineRotation(int32_t engine) { return m_aEngineRotation[static_cast<size_t>(engine - 1)]; }
    const SEngineRotation& getEngineRotation(int32_t engine) const
    {
        return m_aEngineRotation[static_cast<size_t>(engine - 1)];
    }

protected:
    // What the tick leaves first; what it reads after, the engines'
    // rotations last (the walk ahead asks those of the engines the aircraft
    // has).
    bool m_bPlayerHasBeenAboard = false;
    bool m_bInputAxesConfigured = false;
    std::array<uint8_t, kEngineSlots> m_aEngineStartUp{}; // by engine 1..4
    // The turbosupercharger interlock of engines 1..4 as the cockpit shows it.
    std::array<std::array<uint8_t, 2>, kEngineSlots> m_aTurboInterlockShown{};
    double m_MouseAimPoint[3] = {0, 0, 0};
    bool m_bCanopyKept = false;
    uint8_t m_uTestEvent = 0;
    uint8_t m_uTestEventToggle = 0;

    bool m_bControlModeSent = false;
    bool m_bPresenceSent = false;
    bool m_bGunsightResync = false;
    bool m_bHidden = false;
    int32_t m_statusCounter = 0;
    double m_age = 0;
    double m_eas = 0;
    double m_dSmoothedVerticalSpeed = 0;
    double m_dDustTimer = 0.2;
    CPlaneColdBlock<IEAC_controllersBank> m_EngineAxes;
    std::array<SEngineRotation, kMaxBankEngines> m_aEngineRotation{engineRotationStart(1), engineRotationStart(2),
                                                                    engineRotationStart(3), engineRotationStart(4)};
};
} // namespace SimulationSystem
