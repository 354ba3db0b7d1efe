#pragma once
// What a vehicle turret asks of the turret AI that works it: the AI keeps a
// link to its carrier's vehicle AI and resolves it again when it next needs
// it, once the turret has told it to forget the link. The turret AI
// implements it on its controller.
namespace SimulationSystem
{
class IVehicleTurretAILink
{
public:
    virtual ~IVehicleTurretAILink() = default;
    // Forgets the carrier's vehicle AI.
    virtual void clearVehicleAILink() = 0;
};
} // namespace SimulationSystem
