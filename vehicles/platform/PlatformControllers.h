#pragma once
// The controllers of a platform vehicle's driver. The player's
// ("CPlatformInputController") registers the vehicle's named controls with
// the simulation thread's input buffer and keeps their value objects in
// its control table at their fixed numbers, where the vehicle, its
// devices, its hatch and its crew places read them through the crew
// member. The AI's ("CPlatformAI") is the artificial controller class of
// the platform vehicles: the controller base as it is.
#include "drivetrain/PlatformController.h"
#include "objects/ControlTable.h"

#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class CPlatformInputController : public CPlatformController
{
public:
    CPlatformInputController(int32_t gid, ISimulationHost* owner, int32_t typeCode = 0);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CPlatformInputController"; }

    // The shared controller init with the full control table; true.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // The shared uninit, then every name of the table unregistered from the
    // buffer it was registered with.
    bool uninit() override;
    // Run by the shared init, only with an input buffer: the table's
    // controls in its order, each value object at its number.
    void createInputs() override;

    // The 40 controls: name, kind, response curve ("" for none), number.
    static const std::vector<SControlEntry>& getControlTable();
    inputinterface::InputBuffer* getRegisteredBuffer() const { return m_pRegistered; }

private:
    CControlRegistration m_Registration;
    inputinterface::InputBuffer* m_pRegistered = nullptr; // not owned
};

class CPlatformAI : public CPlatformController
{
public:
    CPlatformAI(int32_t gid, ISimulationHost* owner, int32_t typeCode = 0);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CPlatformAI"; }
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
};
} // namespace SimulationSystem
