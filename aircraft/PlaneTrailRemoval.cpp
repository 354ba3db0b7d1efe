// Ending the aircraft's trail items: the two of each engine and those of
// the smoke generators. An item is only touched while the mission has a
// batch factory (the factory owns the records); the references go in any
// case.
#include "aircraft/Plane.h"

#include "aircraft/PlaneContactMessages.h"
#include "aircraft/PlaneMessages.h"

#include "objects/SimulationHost.h"

#include "platform/physics/DebugInfo.h"

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

void CPlane::deleteEngineTrailsEffects(int32_t engine)
{
    // The third test guards the array, which holds kMaxPlaneEngines entries whatever m_nEngines
    // says.
    if (engine < 1 || engine > m_nEngines || engine > kMaxPlaneEngines)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__,
                                 ContactFunction::kDeleteEngineTrailsEffects, ContactText::kTrailEngineOutOfRange,
                                 m_nEngines, engine, getModelName(true).c_str());
        return;
    }
    // Asked once, before the loop: without a factory the records are gone, so the pointers below
    // must not be followed, only dropped.
    const bool factory = hasPlaneTrailFactory(getOwner());
    for (SPlaneTrailItem*& item : m_aEngineTrailItems[static_cast<size_t>(engine - 1)])
    {
        if (factory && item)
            endPlaneTrailItem(*item);
        // Cleared in either case, so a second call finds null and does not end the same item
        // again.
        item = nullptr;
    }
}

void CPlane::deleteEngineTrailsEffects()
{
    for (int32_t engine = 1; engine <= m_nEngines; ++engine)
        deleteEngineTrailsEffects(engine);
}

void CPlane::deleteSmokeGeneratorTrailsEffects()
{
    const bool factory = hasPlaneTrailFactory(getOwner());
    for (SSmokeGeneratorTrail& generator : m_aSmokeGeneratorTrails)
    {
        // A negative slot marks an entry with no generator, which is passed over whole.
        if (generator.payloadSlot < 0)
            continue;
        if (factory && generator.item)
            endPlaneTrailItem(*generator.item);
        // Only the item reference goes; the payload slot stays, so the entry still counts as a
        // generator.
        generator.item = nullptr;
    }
}

void CPlane::setEngineTrailItem(int32_t engine, int32_t which, SPlaneTrailItem* item)
{
    // An index outside the array is ignored without a report. The pointer is simply replaced: an
    // item stored there before is not ended, so a caller that wants it to fade must end it first.
    if (engine >= 1 && engine <= kMaxPlaneEngines && which >= 0 && which < kEngineTrailItems)
        m_aEngineTrailItems[static_cast<size_t>(engine - 1)][static_cast<size_t>(which)] = item;
}

SPlaneTrailItem* CPlane::getEngineTrailItem(int32_t engine, int32_t which) const
{
    if (engine < 1 || engine > kMaxPlaneEngines || which < 0 || which >= kEngineTrailItems)
        return nullptr;
    return m_aEngineTrailItems[static_cast<size_t>(engine - 1)][static_cast<size_t>(which)];
}

void CPlane::setSmokeGenerator(int32_t generator, int32_t payloadSlot, SPlaneTrailItem* item)
{
    if (generator < 0 || generator >= kSmokeGenerators)
        return;
    // Any negative slot is stored as -1. The whole entry is replaced, so its active flag returns
    // to false as well.
    m_aSmokeGeneratorTrails[static_cast<size_t>(generator)] = {payloadSlot < 0 ? -1 : payloadSlot, item};
}

SPlaneTrailItem* CPlane::getSmokeGeneratorTrailItem(int32_t generator) const
{
    // Null means either an index out of range or a generator that has no item at present.
    if (generator < 0 || generator >= kSmokeGenerators)
        return nullptr;
    return m_aSmokeGeneratorTrails[static_cast<size_t>(generator)].item;
}
} // namespace SimulationSystem
