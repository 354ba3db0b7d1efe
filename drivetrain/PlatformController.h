#pragma once
// The controller base of the device platforms' crews: the platform input
// controller of a human driver and the platform AI. It adds nothing to the
// controller base; its init is the shared controller init.
#include "objects/Controller.h"

namespace SimulationSystem
{
class CPlatformController : public CController
{
public:
    using CController::CController;
    ~CPlatformController() override = default;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CPlatformController"; }
    // The controls are read through the vehicle, never here: nothing to make.
    void createInputs() override {}
};
} // namespace SimulationSystem
