/*
 * Turns a supplier's service values into a packed word, publishes it with the radius as body
 * commands, and combines the offers around a receiver. The query reads those commands back from
 * each nearby body instead of the supplier's members, so an offer counts only once it is
 * published. For that, init has to bind the owner before configure runs; without an owner,
 * configure changes just the members.
 */
#include "vehicles/VehicleMaintenance.h"

#include "objects/Controlled.h"
#include "objects/Damage.h"
#include "objects/GridSearch.h"
#include "objects/MaintenanceLevels.h"
#include "objects/PhysicsBody.h"
#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/core/LimitedInt.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr uint16_t kCommandFlags = 2;
constexpr uint32_t kAllSearchClasses = 0xFFFFFFFFu;

int16_t coalitionOf(const CPhysicsBody& body)
{
    return missionCoalitionOf(body.getOwner(), body.getAttr().m_CountryID);
}

// A missing command reads as 0. A body that never published a radius therefore reaches nobody, as
// no distance is below 0.
uint32_t commandWord(const CPhysicsBody& body, int32_t id)
{
    int32_t value = 0;
    return body.getCommandValue(id, &value) ? static_cast<uint32_t>(value) : 0;
}
} // namespace

void CVehicleMaintenance::init(CFGREADER* config, CControlled* owner)
{
    (void)config;
    m_pOwner = owner;
}

uint32_t CVehicleMaintenance::encodeLogNibble(float value)
{
    if (!(value > 0))
        return 0;
    // The lower limit keeps the logarithm from going negative: 1 gives code 1, 10 gives trunc(8.5)
    // = 8 and 100 gives 15.
    const float v = std::clamp(value, 1.0f, 100.0f);
    return static_cast<uint32_t>(7 * std::log10(v) + 1.5f);
}

void CVehicleMaintenance::configure(const float* values, int32_t count, float radius)
{
    m_uRadius = core::limitedInt<uint32_t>(radius + 0.5f);
    const int32_t n = values ? std::clamp(count, 0, kMaxServices) : 0;
    // Each value enters at the top and moves down as the next one comes,
    // so after the last shift value k sits in code k.
    uint32_t word = 0;
    for (int32_t k = 0; k < n; ++k)
    {
        word >>= 4;
        word |= encodeLogNibble(values[k]) << 28;
    }
    // Three values end up in the top three nibbles, and a shift by 20 bits brings them down to
    // codes 0 to 2. Zero values would need a shift by 32, which C++ leaves undefined, so that case
    // is set apart.
    m_uSupply = n > 0 ? word >> (4 * (8 - n)) : 0;
    if (m_pOwner)
    {
        m_pOwner->setCommandValue(CMD_MAINTENANCE_SUPPLY, m_uSupply, kCommandFlags);
        m_pOwner->setCommandValue(CMD_MAINTENANCE_RADIUS, m_uRadius, kCommandFlags);
    }
}

uint32_t CVehicleMaintenance::getMaintenanceSupply(CPhysicsBody* receiver)
{
    if (!receiver)
        return 0;
    auto* grid = dynamic_cast<IGridSearch*>(receiver->getOwner());
    if (!grid)
        return 0;
    const int16_t coalition = coalitionOf(*receiver);
    const double* at = receiver->getPosition();
    // One list serves every query of the simulation thread.
    static thread_local CQuickVector<CPhysicsBody*> candidates;
    grid->queryGridCellAt(at[0], at[2], candidates, kAllSearchClasses);
    uint32_t result = 0;
    for (CPhysicsBody* supplier : candidates)
    {
        if (!supplier || (supplier->getType() != GOT_VEHICLE && supplier->getType() != GOT_TANK))
            continue;
        const CDamage* damage = getDamagePart(supplier);
        if (!damage || !(damage->getHealth() > 0) || !dynamic_cast<const CVehicleMaintenance*>(supplier))
            continue;
        const double* p = supplier->getPosition();
        const float distance = static_cast<float>(
            std::sqrt((p[0] - at[0]) * (p[0] - at[0]) + (p[1] - at[1]) * (p[1] - at[1]) + (p[2] - at[2]) * (p[2] - at[2])));
        const auto radius = static_cast<float>(static_cast<int32_t>(commandWord(*supplier, CMD_MAINTENANCE_RADIUS)));
        // A receiver exactly at the radius is already outside.
        if (!(distance < radius) || coalitionOf(*supplier) != coalition)
            continue;
        // The best level is taken service by service, perhaps from different suppliers: 0x21 and
        // 0x13 combine to 0x23.
        result = maxMaintenanceLevels(result, commandWord(*supplier, CMD_MAINTENANCE_SUPPLY));
    }
    return result;
}
} // namespace SimulationSystem
