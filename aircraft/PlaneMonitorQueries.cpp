// What the flight command monitor asks of its aircraft beyond the flight
// state: cargo and stores still on board, and the signal flares it fires
// for the flight's orders.
#include "aircraft/Plane.h"

#include "ballistics/AttachedObject.h"

#include "world/SignalFlares.h"

#include "platform/physics/Aeroplane.h"

namespace SimulationSystem
{
namespace
{
// The cargo states: 0 none, 1 loaded, 2 unloading asked for, 3 unloading,
// 4 unloaded.
constexpr int32_t kCargoLoaded = 1;
constexpr int32_t kCargoUnloading = 3;
} // namespace

bool CPlane::hasCargo() const
{
    return m_iCargoState >= kCargoLoaded && m_iCargoState <= kCargoUnloading;
}

const Kestrin::SInstruments* CPlane::getInstruments() const
{
    return m_pAeroplane ? m_pAeroplane->getPointerToInstruments() : nullptr;
}

double CPlane::getStructureLife() const
{
    return m_pAeroplane ? m_pAeroplane->getLife() : 1.0;
}

bool CPlane::fireFlare(float dt, int32_t colour)
{
    (void)dt;
    if (!m_pSignalFlares)
        return false;
    const float up[3] = {0, 1, 0};
    float velocity[3];
    getVelocity_wcs(velocity);
    return m_pSignalFlares->launch(colour, getOwner(), getPosition(), up, velocity, 1, true);
}
} // namespace SimulationSystem
