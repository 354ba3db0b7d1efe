#pragma once
// The controller an observation balloon's crew member carries. A balloon
// does not fly itself, so it neither steers nor takes commands: it gives
// the local player's observer the head-look controls, tells the balloon
// when the AI takes its crew member over, and makes the observer jump once
// the balloon is destroyed more than 100 m above the ground, at most once.
#include "ai/plane/controller/PlaneController.h"

#include "platform/input/ControlValue.h"

#include <cstdint>

namespace SimulationSystem
{
class CAerostat;
}

namespace AI
{
class CAerostatAI : public SimulationSystem::CPlaneController
{
public:
    // The eject countdown: armed until the balloon is destroyed, then one
    // check a tick later; after a jump it rests at kEjectDone.
    static constexpr float kEjectArmed = -20.0f;
    static constexpr float kEjectArmedBelow = -15.0f;
    static constexpr float kEjectDone = -10.0f;
    // Above this many metres over the ground the observer jumps.
    static constexpr float kEjectMinHeight = 100.0f;
    // The value with which an AI presses a control.
    static constexpr char kPressed = static_cast<char>(136);

    CAerostatAI(int32_t gid, SimulationSystem::ISimulationHost* owner, int32_t typeCode = 0);
    ~CAerostatAI() override;

    // The plane controller's initialisation; its leave and eject values
    // stand in the input table even without an input buffer.
    bool init(CFGREADER* reader, const SimulationSystem::SObjectAttr& attributes) override;
    // Unregisters the head-look controls it registered, then the plane
    // controller's uninit (the next player is given them again).
    bool uninit() override;
    // The eject countdown (nothing without a balloon).
    void control(float timeStep) override;
    // The leave and eject values at "BC_LEAVE" (284) and "BC_EJECT" (285).
    void createInputs() override;
    // Activated for a person: the balloon hears that the AI takes over.
    void setActive(bool active) override;
    // Type 2 binds the balloon the crew member sits in; any other none.
    void setCurrentType(int32_t typeCode) override;
    // While the local player drives the crew member, the head-look
    // controls are registered once; then the controller's item.
    inputinterface::IControlValue* getInputItem(int32_t typeCode, int32_t controlId) override;
    // Commands and object messages change nothing.
    void handleCommand(const SimulationSystem::SScenarioMessage* command) override { (void)command; }
    void handleMessage(int32_t senderId, const SimulationSystem::SObjectMessage* message) override
    {
        (void)senderId;
        (void)message;
    }
    const char* getRuntimeClassName() const override { return "class AI::CAerostatAI"; }

    // The balloon served, or null (looked up by id: the balloon may go first).
    SimulationSystem::CAerostat* getAerostat() const;
    float getEjectTimer() const { return m_fEjectTimer; }
    bool areHeadControlsBound() const { return m_bHeadControlsBound; }
    const inputinterface::ButtonValue& getEjectControl() const { return m_EjectControl; }
    const inputinterface::ButtonValue& getLeaveControl() const { return m_LeaveControl; }

private:
    void placeOwnControls();
    void bindHeadControls();
    void unbindHeadControls();

    inputinterface::ButtonValue m_EjectControl;
    inputinterface::ButtonValue m_LeaveControl; // never changed here
    int32_t m_iAerostatId = -1;
    float m_fEjectTimer = kEjectArmed;
    bool m_bHeadControlsBound = false;
    inputinterface::InputBuffer* m_pHeadBuffer = nullptr; // not owned: where the head controls were registered
};
} // namespace AI
