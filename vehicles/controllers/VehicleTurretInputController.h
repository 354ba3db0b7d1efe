#pragma once
// The player's controller of a vehicle turret
// ("CVehicleTurretInputController"): the same three driving controls lay
// and fire the gun: "VC_TURN" the yaw command, "VC_GAS" the pitch command,
// and "VC_BRAKE" the main trigger (1 on each press, 0 on each release, in
// the order they happened).
#include "objects/ControlTable.h"

#include "ai/ground/vehicleturret/VehicleTurretAI.h"

#include <vector>

namespace SimulationSystem
{
class CVehicleTurret;

class CVehicleTurretInputController : public CVehicleTurretController
{
public:
    CVehicleTurretInputController(int32_t gid, ISimulationHost* owner, int32_t typeCode = 0);
    const char* getRuntimeClassName() const override
    {
        return "class SimulationSystem::CVehicleTurretInputController";
    }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // The base's uninit, then the three controls unregistered.
    bool uninit() override;
    void registerControls() override;
    void control(float timeStep) override;
    // Binds the vehicle turret the crew member occupies for
    // GOT_VEHICLE_TURRET; none otherwise.
    void setCurrentType(int32_t typeCode) override;

    static const std::vector<SControlEntry>& getControlTable();
    CVehicleTurret* getTurret() const { return m_pTurret; }

private:
    CControlRegistration m_Registration;
    CVehicleTurret* m_pTurret = nullptr;                        // not owned
};
} // namespace SimulationSystem
