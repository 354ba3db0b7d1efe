#pragma once
// The artificial controller of an ejection place's crew member
// ("CEjectorController"): it waits until the crew may leave the vehicle
// and then sets the eject control as a player would. The check runs every
// 64th step: the crew member sits in a controlled body, that body's eject
// order is 0 (the vehicle's own crew member is dead, the vehicle does not
// hold its crew, and nobody ahead of the place is still aboard) and he is
// alive. With "AlwaysEject" the ejection starts on the first step.
#include "objects/Controller.h"

#include "platform/input/ControlValue.h"

#include <cstdint>

namespace SimulationSystem
{
class CEjectorController : public CController
{
public:
    static constexpr int32_t kCheckSteps = 64;
    // The eject control's value once the ejection starts: down and one press.
    static constexpr char kEjectValue = static_cast<char>(0x88);

    CEjectorController(int32_t gid, ISimulationHost* owner, int32_t typeCode = 0);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CEjectorController"; }

    // The controller init with the full control table, then
    // "PreEjectDuration" (1 s, within 0.1 .. 60) and "AlwaysEject"; true.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    void control(float dt) override;
    // The eject control into its entry of the table.
    void createInputs() override { registerControls(); }
    void registerControls();
    // Vulnerability (20) goes to the crew member's damage part, country (59)
    // becomes the controller's.
    void propagateCommand(const SScenarioMessage* command) override;

    bool isEjecting() const { return m_bEjecting != 0; }
    float getProgress() const { return m_fProgress; }
    float getPreEjectDuration() const { return m_fPreEjectDuration; }
    bool isAlwaysEject() const { return m_bAlwaysEject != 0; }
    int32_t getTickCount() const { return m_iTickCount; }
    const inputinterface::ButtonValue& getEjectControl() const { return m_EjectControl; }

private:
    void startEjection();

    inputinterface::ButtonValue m_EjectControl;
    int32_t m_iTickCount = 0;
    float m_fProgress = 0;
    float m_fPreEjectDuration = 1;
    uint8_t m_bEjecting = 0;
    uint8_t m_bAlwaysEject = 0;
};
} // namespace SimulationSystem
