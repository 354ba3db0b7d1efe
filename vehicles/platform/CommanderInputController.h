#pragma once
// The player's controller of a commander's place
// ("CCommanderInputController"): the gunner station with the commander's
// target selection. "commandmenu" starts and ends the selection; while it
// runs the fire button belongs to it ("TC_FIRE" locks the target, the gun
// does not fire) and the ray follows the commander's head. The tank
// commands pool shows the commander's orders while he mans the place and
// forgets them when his inputs are reset or the controller goes.
#include "vehicles/platform/CommanderSelector.h"

#include "turrets/TurretInputController.h"

#include <cstdint>

namespace SimulationSystem
{
class CCommanderInputController : public CTurretInputController, public CCommanderSelector
{
public:
    static constexpr int32_t kFireControl = 264;
    static constexpr const char* kCommandMenu = "commandmenu";

    CCommanderInputController(int32_t gid, ISimulationHost* owner, int32_t typeCode = 0);
    const char* getRuntimeClassName() const override
    {
        return "class SimulationSystem::CCommanderInputController";
    }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;
    void control(float dt) override;
    // The gunner's controls, then "commandmenu"; the fire button is kept.
    void registerControls() override;
    void attach(CBot* body) override;
    void detach() override;
    void onActivationChanged(bool active) override;
    void resetInputs() override;

    // The selection on or off, and the fire button with it.
    void setSelecting(bool on);
    inputinterface::IControlValue* getCommandMenuControl() const { return m_pCommandMenu; }
    inputinterface::IControlValue* getSavedFireControl() const { return m_pSavedFire; }

private:
    // The fire button back into the table when the selection took it.
    void restoreFireControl();
    // The fire button's entry of the table; null without a table.
    inputinterface::IControlValue** fireSlot();
    bool hasFireEntry();

    inputinterface::IControlValue* m_pCommandMenu = nullptr; // the input buffer's
    inputinterface::IControlValue* m_pSavedFire = nullptr;   // the input buffer's
    inputinterface::InputBuffer* m_pMenuBuffer = nullptr;    // where "commandmenu" was registered
};
} // namespace SimulationSystem
