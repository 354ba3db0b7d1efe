#pragma once
// The gun position of an aircraft ("CPlaneTurret"): a turret with no
// behaviour of its own, under its own class name so that aircraft
// configurations can name it.
#include "turrets/Turret.h"

namespace SimulationSystem
{
class CPlaneTurret : public CTurret
{
public:
    using CTurret::CTurret;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CPlaneTurret"; }
};
} // namespace SimulationSystem
