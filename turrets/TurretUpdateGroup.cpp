// Whether a mount's tick keeps to itself, so that its carrier may take it
// along onto a worker of the update groups. A quiet mount, its AI gunner in
// his seat with the triggers off, aims, sways and lays its guns: it writes
// itself, its guns and its crew, and reads its carrier, which steps before
// it on the same worker. Anything that reaches other objects keeps it in
// the serial group: a round fired or a gun that may fire, cycle, reload or
// sound this tick, cases thrown, a flare, a rearm, a radio phrase, the
// player's station, a platform's gun state, a carrier that shows the crew's
// panel, damage, a removal, a script, the network. The test is made before
// the tick from what the mount is: it errs on the side of the serial group.
#include "turrets/Turret.h"

#include "turrets/TurretsGun.h"

#include "characters/QuietCrew.h"

#include "objects/Bot.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

namespace SimulationSystem
{
namespace
{
constexpr float kIntactHealth = 0.999f;
// A gunner below full health says so on the radio.
constexpr float kUnhurt = 1.0f;
} // namespace

bool CTurret::canStepApart() const
{
    ISimulationHost* host = getOwner();
    // Not set up yet (initialised and past the body's first ticks): the
    // body's own mark says, on the line the group pass reads anyway.
    if (!host || host->getNetworkMode() != 0 || isNetReplica() || (getSerialMarks() & SERIAL_SETUP) || !isEnabled())
        return false;
    if (getScriptInstance() || isMarkedForRemoval())
        return false;
    // The triggers off, no removal counted down, no flares, not a crew that
    // says a reload on the radio: the reasons kept beside the guns.
    if (m_uSerialReasons != 0 || getHealth() < kIntactHealth || !getEntries().empty())
        return false;
    // A rearm reloads from the carrier's stores.
    if (((static_cast<uint32_t>(getMaintenanceState()) >> 8) & 0xF) != 0)
        return false;
    const CPhysicsBody* parent = getParent();
    if (!parent || parent->getType() == GOT_PHYS_PLATFORM || (parent->getInfoFlags() & 1) != 0)
        return false;
    for (const auto& gun : m_Guns)
        if (!gun->isQuiet())
            return false;
    const CBot* gunner = getCrewMember();
    return gunner && gunner->getHealth() >= kUnhurt && aiHoldsNoButton(*gunner) && hasQuietCrew(*this);
}
} // namespace SimulationSystem
