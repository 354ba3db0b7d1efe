#pragma once
// The player's controller of a land vehicle, a ship or a train
// ("CVehicleInputController"): it registers the driver's named controls
// with the simulation thread's input buffer under their fixed numbers and
// turns them into the drive inputs of the object its crew member occupies:
// steering 332 ("VC_TURN") and throttle 331 ("VC_GAS") every tick, the
// brake 334 ("VC_BRAKE") 1 on each press and 0 on each release, in the
// order they happened. "VC_ENGINE_SWITCH" and "Landing_Lights" the vehicle
// reads itself.
#include "objects/ControlTable.h"
#include "vehicles/controllers/VehicleController.h"

#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class CControlled;

class CVehicleInputController : public CVehicleController
{
public:
    CVehicleInputController(int32_t gid, ISimulationHost* owner, int32_t typeCode = 0);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CVehicleInputController"; }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // The base's uninit, then every control it registered unregistered.
    bool uninit() override;
    void createInputs() override;
    void control(float timeStep) override;
    // Binds the object the crew member occupies when the type is a ground
    // or naval vehicle's; none otherwise.
    void setCurrentType(int32_t typeCode) override;

    static const std::vector<SControlEntry>& getControlTable();
    CControlled* getVehicle() const { return m_pVehicle; }

private:
    CControlRegistration m_Registration;
    CControlled* m_pVehicle = nullptr;                          // not owned
};
} // namespace SimulationSystem
