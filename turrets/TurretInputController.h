#pragma once
// The player's gunner station ("CTurretInputController"): over the turret
// controller's station cycle it registers the gunner's numbered controls
// and works the turret the crew member mans: the triggers, the gun and
// gun-group switches, reloading, the gunsight knobs and their return to
// the defaults, the canopy and the window, the visor axes, the aiming of
// the aim solver along the gunner's look, and the seat memory that takes a
// gunner back to the gun once the turret can fight again.
#include "turrets/TurretController.h"

#include "objects/ControlTable.h"

#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class CTurretInputController : public CTurretController
{
public:
    CTurretInputController(int32_t gid, ISimulationHost* owner, int32_t typeCode = 0);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTurretInputController"; }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // The turret controller's uninit, then every control of the table
    // unregistered.
    bool uninit() override;
    // The head axes, then the station's table.
    void registerControls() override;
    void control(float timeStep) override;
    // The yaw axis wraps with a visor that turns all the way round; the
    // knobs take the turret's values when the player takes the station.
    void onActivationChanged(bool active) override;
    // With a turret bound, the cover flags take the covers' positions.
    void setCurrentType(int32_t typeCode) override;

    static const std::vector<SControlEntry>& getControlTable();
    bool getCanopyFlag() const { return m_bCanopyFlag != 0; }
    bool getWindowFlag() const { return m_bWindowFlag != 0; }
    int32_t getAimRecheckCountdown() const { return m_iAimRecheckCountdown; }

private:
    // The first step: knobs and visor axes at the turret's defaults.
    void resync(CTurret& turret);
    void updateSeatMemory(CTurret& turret, CBot& crew, bool& seat);
    void aim(CTurret& turret, CBot& crew, bool seat, float dt);
    // The solver along the gunner's look (the turret camera's, else his
    // head's), kept as the turret's sight direction.
    void aimAlongLook(CTurret& turret, CBot& crew);
    void updateTriggers(CTurret& turret);
    void updateGunSight(CTurret& turret, float dt);
    void updateButtons(CTurret& turret);
    inputinterface::IControlValue* item(int32_t id) const;
    inputinterface::ButtonValue* button(int32_t id) const;
    double axis(int32_t id) const;
    void setAxis(int32_t id, double value);

    CControlRegistration m_Registration;
    uint8_t m_bCanopyFlag = 0;
    uint8_t m_bWindowFlag = 0;
    uint8_t m_bResyncPending = 1;
    uint8_t m_bSeatSaved = 0;
    uint8_t m_bSavedSeatFlag = 0;
    uint8_t m_bLastSeatFlag = 0;
    int32_t m_iAimRecheckCountdown = 0;
};
} // namespace SimulationSystem
