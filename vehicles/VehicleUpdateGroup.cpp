// Whether a ground vehicle's tick may run on a worker, and the truck's
// update group from it. A vehicle that drives (or stands) whole under an AI
// driver touches in its tick only itself, its crew and their own records:
// the ground it reads does not change, and the controller that drives it
// runs after the bodies. Such ticks of many trucks run at once on the
// simulation thread's workers, each truck with its crew on one worker.
// Anything that reaches other objects (damage, fire and death with their
// effects and removal, a fall or the water with their drop objects, a crew
// that gets out, turrets and their rounds, bodies it rests on or that rest
// on it, a script, the player, the network, the driver's button that lets
// the crew out) keeps the tick in the serial group, where it runs in
// registration order as always. The test is made before the tick from what
// the vehicle is: it errs on the side of the serial group.
#include "vehicles/Truck.h"

#include "characters/QuietCrew.h"

#include "objects/Bot.h"
#include "objects/SimulationHost.h"

#include "platform/input/ControlIds.h"

namespace SimulationSystem
{
namespace
{
constexpr int32_t kApartGroup = 3;
constexpr int32_t kSerialGroup = 2;
// The driver's button whose action reaches past the vehicle: the crew's way
// out. The vehicle's own buttons (the lights, the engine's start) act on it
// alone.
constexpr SControlSpan kReachingButtons[] = {
    {inputinterface::controls::BC_EJECT, inputinterface::controls::BC_EJECT},
};
} // namespace

int32_t CTruck::getUpdateGroup() const
{
    return canStepApart() ? kApartGroup : kSerialGroup;
}

bool CVehicle::canStepApart() const
{
    // All on the line the update-group pass reads first: the host, the
    // flags and the serial marks. Set up (initialised and past the first
    // ticks, the ground probes and first sends), resting on nothing and
    // carrying nothing that rests (a freeze or a wake reaches the other
    // bodies), whole, above the health at which it burns, on dry ground,
    // its crew not getting out, nothing sent pending: the marks the body
    // and the land object keep.
    ISimulationHost* host = getOwner();
    if (!host || getSerialMarks() != 0 || isNetReplica() || getScriptInstance() || isMarkedForRemoval())
        return false;
    if (host->getNetworkMode() != 0 || getParent() || isPlayerControlled())
        return false;
    // An AI driver at the wheel who does not let the crew out, and nothing
    // else aboard.
    const CBot* driver = getCrewMember();
    return driver && aiHoldsNoButton(*driver, kReachingButtons) && hasQuietCrew(*this);
}
} // namespace SimulationSystem
