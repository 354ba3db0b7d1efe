// What the flight command monitor asks of its aircraft beyond the flight
// state: cargo and stores still on board, and the signal flares it fires
// for the flight's orders.
#include "aircraft/Plane.h"

#include "ballistics/AttachedObject.h"

#include "objects/Bot.h"

#include "world/SignalFlares.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/CacheLines.h"

#include <bit>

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
void CPlane::prefetchForMonitor(Kestrin::CLineAsks& asks, int depth) const
{
    if (depth == 0)
    {
        prefetchForReaders(asks, 0);
        prefetchHealthReads(asks, 0);
        asks.add(getCrewMemberLink(), sizeof(CBot*));
        // The damage state's out-of-action head; the guns' block and the
        // slots taken; the aircraft's own head, from the profile's priority
        // through its parts, flares and who flies; the configuration's
        // flare flag; the settings' return decision.
        asks.addBetween(&m_dRemovalCountdown, &m_bCrewArmoredKnown + 1);
        asks.addBetween(&m_aGuns, &m_uGunSlotsTaken + 1);
        asks.addBetween(&m_Performance.priorityType, &m_nEngines + 1);
        asks.add(&m_Config.flareDisabled, sizeof(m_Config.flareDisabled));
        asks.add(&m_bAiRTBDecision, sizeof(m_bAiRTBDecision));
        return;
    }
    if (depth == 1)
    {
        prefetchForReaders(asks, 1);
        prefetchHealthReads(asks, 1);
        if (const CBot* crew = getCrewMember())
        {
            asks.add(crew, Kestrin::kCacheLineBytes);
            crew->prefetchPassLine(asks);
            asks.add(&crew->getControllers(), sizeof(crew->getControllers()));
        }
        // The gun slots ever taken: the ammunition count walks those alone.
        for (uint32_t slots = m_uGunSlotsTaken; slots != 0; slots &= slots - 1)
        {
            const SPlaneGun& slot = m_aGuns[static_cast<size_t>(std::countr_zero(slots))];
            asks.add(&slot.gun, sizeof(slot.gun));
            asks.add(&slot.belt, sizeof(slot.belt));
        }
        if (m_pTerrain[0])
            asks.add(m_pTerrain[0].get(), Kestrin::kCacheLineBytes);
        if (m_pTerrainPoint)
            asks.add(m_pTerrainPoint.get(), Kestrin::kCacheLineBytes);
        return;
    }
    for (uint32_t slots = m_uGunSlotsTaken; slots != 0; slots &= slots - 1)
        if (const SPlaneGun& slot = m_aGuns[static_cast<size_t>(std::countr_zero(slots))]; slot.belt)
            asks.add(slot.belt.get(), sizeof(*slot.belt));
}
} // namespace SimulationSystem
