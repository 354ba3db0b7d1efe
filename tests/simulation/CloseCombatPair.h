#pragma once
// The two Shrikes of the close-combat mission: red (country 101) and blue.
#include "aircraft/Plane.h"

#include "simulation/SimulationThread.h"

namespace SimulationSystem
{
struct SCloseCombatPair
{
    CPlane* red = nullptr;
    CPlane* blue = nullptr;
};

inline SCloseCombatPair findCloseCombatPair(CSimulationThread& thread)
{
    SCloseCombatPair pair;
    for (CPhysicsBody* body : thread.getObjectList())
        if (auto* plane = dynamic_cast<CPlane*>(body))
            (plane->getAttr().m_CountryID == 101 ? pair.red : pair.blue) = plane;
    return pair;
}
} // namespace SimulationSystem
