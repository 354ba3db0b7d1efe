// Which update group the aircraft's tick runs in. Most of a mission's
// aircraft cruise: their tick reads the world and writes nothing but the
// aircraft, its crew and their own records, and such ticks of many aircraft
// may run at once on the simulation thread's workers. Anything that reaches
// other objects (a shot, a store, dust, a fragment, a message, the player's
// devices, the network, a script, the shared random sequence) keeps the
// tick in the serial group, where it runs in registration order as always.
// The test is made before the tick from what the aircraft is: it errs on
// the side of the serial group.
#include "aircraft/Plane.h"

#include "aircraft/GunnerOrders.h"
#include "aircraft/PlaneControls.h"
#include "aircraft/PlaneGuns.h"
#include "aircraft/PlaneNetworkArgs.h"
#include "aircraft/PlanePayload.h"

#include "characters/QuietCrew.h"

#include "objects/SimulationHost.h"

#include "platform/physics/Aeroplane.h"

#include <algorithm>
#include <bit>

namespace SimulationSystem
{
namespace
{
constexpr int32_t kApartGroup = 3;
constexpr int32_t kSerialGroup = 2;
// Well in flight: off the ground this long and this high above it, the
// ground neither raises dust nor takes the aircraft within a tick.
constexpr double kApartFlightTime = 3.0;
constexpr double kApartHeight = 50.0;
constexpr float kIntactHealth = 0.999f;
constexpr int32_t kNobodyFlies = 0;
constexpr int32_t kAIFlies = 1;
// The order buttons lie in one run of numbers.
constexpr SControlSpan gunnerOrderButtons()
{
    SControlSpan span{kGunnerOrderControls[0].control, kGunnerOrderControls[0].control};
    for (const SGunnerOrderControl& row : kGunnerOrderControls)
    {
        span.first = std::min(span.first, row.control);
        span.last = std::max(span.last, row.control);
    }
    return span;
}
// The buttons whose action reaches past the aircraft and its crew: the
// siren, the guns (fire, guard, safety, reload), the stores (doors, bombs,
// rockets, jettison), the canopy thrown off, the crew out, the orders to
// the gunners (a radio text). An AI pilot holds others (the trims' reset)
// that act on the aircraft alone.
constexpr SControlSpan kReachingButtons[] = {
    {PlaneControl::kCanopyRemove, PlaneControl::kCanopyRemove},
    {PlaneControl::kAttackSiren, GunControl::kGunReload1 + kPlaneGuns - 1},
    {StoreControl::kBombDoorsToggle, StoreControl::kJettisonStoresCommand},
    gunnerOrderButtons(),
    {PlaneControl::kEject, PlaneControl::kEject},
};
} // namespace

int32_t CPlane::getUpdateGroup() const
{
    return canStepApart() ? kApartGroup : kSerialGroup;
}

bool CPlane::canStepApart() const
{
    ISimulationHost* host = getOwner();
    if (!host || host->getNetworkMode() != 0 || isNetReplica() || !isInitialised() || !m_pAeroplane)
        return false;
    // The first ticks set the aircraft up.
    if (getTickCount() <= kPlaneFactorTick + 1 || getScriptInstance() || Kestrin::g_bSimpleFM_changed)
        return false;
    // The player nowhere near, nothing to service, not blown apart, not
    // burning or leaking, guns idle and silent, sirens absent: the reasons
    // kept beside the aeroplane.
    const CBot* crew = getCrewMember();
    if (m_uSerialReasons != 0 || !crew)
        return false;
    // Nobody at the controls, or an AI pilot who holds no button (so fires,
    // drops, calls and toggles nothing this tick).
    if (m_controlMode != kNobodyFlies && !(m_controlMode == kAIFlies && aiHoldsNoButton(*crew, kReachingButtons)))
        return false;
    // Whole and well in flight.
    if (getHealth() < kIntactHealth || !m_pAeroplane->isInFlight() ||
        m_pAeroplane->getInFlightTimer() <= kApartFlightTime || getTrueAltitude() <= kApartHeight)
        return false;
    // No store aboard or coming.
    for (int32_t s = 0; s < m_uPayloadSlotsInUse; ++s)
    {
        const SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
        if (slot.state != SLOT_EMPTY || slot.reloadTimer > 0)
            return false;
    }
    return hasQuietCrew(*this);
}

void CPlane::markGunsReason()
{
    bool busy = m_bGunFired;
    for (uint32_t slots = m_uGunSlotsTaken; slots != 0 && !busy; slots &= slots - 1)
        busy = m_aGuns[static_cast<size_t>(std::countr_zero(slots))].serviceState != kServiceIdle;
    markSerial(SERIAL_GUNS, busy);
}
} // namespace SimulationSystem
