#pragma once
// What the turret AI asks of the turret it works, in the turret's own
// terms: the gun that fires alone, whether the turret can fight at all,
// the heat of its guns, its triggers and where its muzzle is.
#include <cstdint>

namespace SimulationSystem
{
class CTurret;
class CTurretsGun;
} // namespace SimulationSystem

namespace AI
{
// The gun at the current place of the current group (the first place
// while every gun of the group fires); null without one.
SimulationSystem::CTurretsGun* getCurrentGun(SimulationSystem::CTurret& turret);
// True without a crew member to ask about, else while the crew member is
// fit to work the gun (alive above 0.01 and not unconscious).
bool hasCapableCrew(const SimulationSystem::CTurret& turret);
// Guns, a capable crew, the covers as aiming needs them and a gun of the
// current group that is not destroyed.
bool isOperational(SimulationSystem::CTurret& turret);
// The highest heat (0..1) among the guns of the current group: the
// dispersion their firing has built up.
float getMaxGunHeat(SimulationSystem::CTurret& turret);
// Presses (or lets go of) the trigger of every selected gun, whichever
// trigger it answers.
void setTriggers(SimulationSystem::CTurret& turret, bool on);
// The muzzle of the gun in the world.
void getMuzzlePosition(const SimulationSystem::CTurretsGun& gun, double out[3]);
} // namespace AI
