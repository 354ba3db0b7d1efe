/*
 * Keeps a trail item alive until it has been released and its remaining time is spent, and
 * registers the function that makes the pool-less prototype handler for a batch factory.
 */
#include "aircraft/PlaneTrailHandler.h"

#include "aircraft/PlaneTrailItems.h"

#include "ballistics/BatchFactory.h"
#include "objects/TypeCodes.h"

#include <cstddef>
#include <memory>

namespace SimulationSystem
{
static_assert(CBatchPlaneTrail::kItemSize == sizeof(SPlaneTrailItem));

CBatchPlaneTrail::CBatchPlaneTrail(CBatchFactory* factory, CBatchPool* pool)
    : CBatchHandler(factory, pool, GOT_FREEEFFECT)
{
}

CBatchHandler* CBatchPlaneTrail::create(CBatchFactory* factory, CBatchPool* pool)
{
    return new CBatchPlaneTrail(factory, pool);
}

bool CBatchPlaneTrail::updateItem(float dt, uint8_t* record)
{
    CBatchHandler::updateItem(dt, record);
    auto* item = reinterpret_cast<SPlaneTrailItem*>(record);
    if (!item->m_uReleased)
        return true;
    // The time is tested before it is reduced, so the step that uses it up still keeps the item:
    // 0.05 s left with a dt of 0.1 becomes -0.05, and the next call returns false.
    if (!(item->m_fRemainingTime > 0))
        return false;
    item->m_fRemainingTime -= dt;
    return true;
}

int32_t CBatchPlaneTrail::getSteppedEnd() const
{
    return offsetof(SPlaneTrailItem, m_uReleased) + 1;
}

namespace
{
std::unique_ptr<CBatchHandler> makeTrailPrototype(CBatchFactory* factory)
{
    return std::make_unique<CBatchPlaneTrail>(factory, nullptr);
}
} // namespace

void registerPlaneTrailHandler()
{
    registerBatchHandlerClass(&makeTrailPrototype);
}
} // namespace SimulationSystem
