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

#include "aircraft/PlaneGuns.h"
#include "aircraft/PlaneNetworkArgs.h"

#include "characters/BotTypes.h"

#include "objects/Bot.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/physics/Aeroplane.h"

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

// What hangs on the aircraft: its crew (people and their heads), none of
// them the player's, alive and in their seats, none with a script.
bool quietCrew(const CPhysicsBody& body)
{
    for (const auto& [child, info] : body.getChildren())
    {
        if (child->getScriptInstance())
            return false;
        if (child->getType() == GOT_BOT)
        {
            const auto* person = dynamic_cast<const CBot*>(child);
            if (!person || !person->isAlive() || person->isPlayerControlled())
                return false;
            const int32_t state = person->getActionState();
            if (state != BOT_STAND_IN_SEAT && state != BOT_SEATED && state != BOT_SEATED_LOOKOUT)
                return false;
        }
        else if (child->getType() != GOT_BOTHEAD)
            return false;
        if (!quietCrew(*child))
            return false;
    }
    return true;
}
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
    // Nobody at the controls, the player nowhere near, nothing to service.
    if (m_bPlayerAboard || m_controlMode != kNobodyFlies || m_uMaintenanceWord != 0 || !getCrewMember())
        return false;
    // Whole, not burning, not blown apart.
    if (m_explosionTime >= 0 || m_bEffectsStopped || m_bHidden || getHealth() < kIntactHealth || m_bTankFire ||
        m_bFuelLeak || m_tankFireTime > 0)
        return false;
    if (!m_pAeroplane->isInFlight() || m_pAeroplane->getInFlightTimer() <= kApartFlightTime ||
        getTrueAltitude() <= kApartHeight)
        return false;
    // Guns idle and silent, sirens absent, no store aboard or coming.
    if (m_bGunFired)
        return false;
    for (const SPlaneGun& gun : m_aGuns)
        if (gun.serviceState != kServiceIdle)
            return false;
    for (const SSirenRecord& siren : m_aSirens)
        if (siren.siren)
            return false;
    for (int32_t s = 0; s < m_Config.payloadSlotsInUse; ++s)
    {
        const SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
        if (slot.state != SLOT_EMPTY || slot.reloadTimer > 0)
            return false;
    }
    return quietCrew(*this);
}
} // namespace SimulationSystem
