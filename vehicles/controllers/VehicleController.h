#pragma once
// The base of the controllers that drive a land vehicle, a ship or a train:
// the player's input controller and the vehicle AI's.
#include "objects/Controller.h"

namespace SimulationSystem
{
class CVehicleController : public CController
{
public:
    using CController::CController;
    ~CVehicleController() override = default;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CVehicleController"; }
};
} // namespace SimulationSystem
