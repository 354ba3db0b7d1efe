// What the AI, the flight's monitor and the effects ask of the aircraft's
// stores, fuel tanks, distant-detail effects and maintenance.
#include "aircraft/Plane.h"

#include "ballistics/Ballistics.h"
#include "ballistics/stores/ParatroopersCreator.h"

#include "objects/TypeCodes.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/PipelineSystem.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
// A fire shows at a distance only above this.
constexpr double kLeastDistantFire = 0.1;

// Every child hanging on a slot that still holds its stores, slot by slot
// over the leading slots in use; visit answers true to stop the walk.
template <class Visit> bool anyLoadedSlotChild(const CPlane& plane, Visit visit)
{
    // The walk ends at the first slot not in use, so slots in use must stand together from index
    // 0; one behind a gap is not visited.
    for (int32_t s = 0; isPayloadSlotInUse(plane.getPlaneConfig(), s); ++s)
    {
        if (plane.getPayloadSlot(s).state != SLOT_ATTACHED)
            continue;
        // Children are matched by attach site and not by a pointer in the slot, so a site without
        // a child costs nothing and several children on one site are each visited.
        const int32_t site = plane.getPlaneConfig().payloadSlots[static_cast<size_t>(s)].attachIdx;
        for (const auto& [child, info] : plane.getChildren())
            if (info.m_iAttachSiteID == site && visit(child))
                return true;
    }
    return false;
}

// Any ballistic object that is not a rocket counts as a bomb. A null store gives false, since
// dynamic_cast of null is null.
bool isBomb(const CPhysicsBody* store)
{
    return dynamic_cast<const CBallistics*>(store) && store->getType() != GOT_ROCKET;
}
} // namespace

// The visitor answers false each time so that the walk runs over all loaded slots and the count is
// complete.
int32_t CPlane::getRocketsCount() const
{
    int32_t count = 0;
    anyLoadedSlotChild(*this, [&count](const CPhysicsBody* child) {
        count += dynamic_cast<const CRocket*>(child) ? 1 : 0;
        return false;
    });
    return count;
}

// The type's flag answers at once. Otherwise a container counts, and a paratrooper creator only
// while it has men left; ballistic children are ruled out before their type is read.
bool CPlane::hasDroppableCargo() const
{
    if (getInfoFlags() & PLANE_INFO_DROPPABLE_CARGO)
        return true;
    return anyLoadedSlotChild(*this, [](const CPhysicsBody* child) {
        if (dynamic_cast<const CBallistics*>(child))
            return false;
        if (child->getType() == GOT_CARGO_CONTAINER)
            return true;
        const auto* paratroopers = dynamic_cast<const CParatroopersCreator*>(child);
        return paratroopers && paratroopers->getRemaining() > 0;
    });
}

// The first slot in order with a valid impact wins. On false, point and time stay as the caller
// passed them. With onlyBombs, a slot whose store pointer is null still passes the filter.
bool CPlane::getBombTargetingResult(double point[3], double& time, bool onlyBombs) const
{
    if (!m_bBombTargeting)
        return false;
    for (int32_t s = 0; isPayloadSlotInUse(m_Config, s); ++s)
    {
        const SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
        if (!slot.impact.valid || (onlyBombs && slot.store && !isBomb(slot.store)))
            continue;
        std::copy(slot.impact.point, slot.impact.point + 3, point);
        time = slot.impact.time;
        return true;
    }
    return false;
}

// The physics engine's pipeline system has the word when there is one; otherwise the classic tanks
// with a part of 0 or more are counted.
uint32_t CPlane::getNumFuelTanks() const
{
    if (m_pAeroplane)
        if (const Kestrin::CPipelineSystem* pipeline = m_pAeroplane->getPointerToPipelineFuelSystem())
            return pipeline->getNumTanks();
    uint32_t count = 0;
    for (const SClassicFuelTank& tank : m_aFuelTanks)
        count += tank.part >= 0 ? 1 : 0;
    return count;
}

// Engines count from 1 here but are stored from 0. A number out of range is ignored.
void CPlane::setEngineCondensationTrail(int32_t engine, double value)
{
    if (engine >= 1 && engine <= kMaxPlaneEngines)
        m_ExteriorAnimation.engines[static_cast<size_t>(engine - 1)].condensation = value;
}

double CPlane::getCondensationTrailLevel() const
{
    double level = 0;
    for (int32_t e = 0; e < m_nEngines && e < kMaxPlaneEngines; ++e)
        level = std::max(level, m_ExteriorAnimation.engines[static_cast<size_t>(e)].condensation);
    return level;
}

// The strongest fire of engines, tanks and fuel effects, not their sum. Values of 0.1 or less are
// dropped: 0.1 alone gives 0, while 0.3 and 0.5 give 0.5.
double CPlane::getFireEffectLevel() const
{
    double level = 0;
    const auto take = [&level](double value) {
        if (value > kLeastDistantFire && value > level)
            level = value;
    };
    for (int32_t e = 1; e <= m_nEngines; ++e)
        take(getEngineFireIntensity(e));
    for (const SClassicFuelTank& tank : m_aFuelTanks)
        take(tank.fireValue);
    for (const auto& [argument, effect] : m_fuelEffects)
        if (effect.kind == kFuelEffectFire)
            take(effect.value);
    return level;
}

// Without a physics aeroplane the answer is 0.
float CPlane::queryFlapsControl(float position, float tolerance) const
{
    return m_pAeroplane ? static_cast<float>(m_pAeroplane->getPointerToControlSystem()->queryFlapsControl(position, tolerance))
                        : 0.0f;
}
} // namespace SimulationSystem
