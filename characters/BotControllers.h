#pragma once
// The controllers of a person on its own feet. CBotController is the base of
// every walking person's controller: its head rotation reads 0.
// CBotInputController is the local player's: it registers the person's "BC_"
// controls with the input buffer, so the person reads the player's keys.
#include "objects/Controller.h"

#include <string>
#include <vector>

namespace SimulationSystem
{
class CBotController : public CController
{
public:
    CBotController(int32_t gid, ISimulationHost* owner, int32_t typeCode = 0);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CBotController"; }

    // The controller's keys and its input table. Without an input buffer (a
    // dedicated server) it still succeeds: only the buffer's controls are
    // not registered, so AI controllers built on it run on a server.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // Binds the three head-rotation slots to this controller's own values.
    void createInputs() override;

protected:
    // Registration with the input buffer; nothing for this base.
    virtual void registerControls(inputinterface::InputBuffer* buffer);

private:
    void bindHeadRotation();

    inputinterface::AxisValue m_HeadRoll;  // "BC_HEAD_ROLL", always 0
    inputinterface::AxisValue m_HeadYaw;   // "BC_HEAD_YAW", always 0
    inputinterface::AxisValue m_HeadPitch; // "BC_HEAD_PITCH", always 0
};

class CBotInputController : public CBotController
{
public:
    CBotInputController(int32_t gid, ISimulationHost* owner, int32_t typeCode = 0);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CBotInputController"; }

    // Unregisters every control it registered, then the controller's uninit;
    // false without an input buffer.
    bool uninit() override;

    // The registered names, in order of registration.
    static const std::vector<std::string>& getControlNames();
    inputinterface::InputBuffer* getRegisteredBuffer() const { return m_pRegisteredBuffer; }

protected:
    void registerControls(inputinterface::InputBuffer* buffer) override;

private:
    inputinterface::AxisValue m_HeadTranslation; // one value in the three head-translation slots
    inputinterface::InputBuffer* m_pRegisteredBuffer = nullptr; // not owned
};
} // namespace SimulationSystem
