#pragma once
// The seam between the AI pilot and its orders: the mission commands, the
// object messages and flight tasks, and the lost-wingman search make
// maneuvers of every kind, which are built above this library. The orders
// library installs its maker once (`setPlaneAIOrdersMaker`); every AI pilot
// then makes its own handler on first use. A pilot without a maker takes
// no orders.
#include "ai/plane/pilot/Maneuver.h"

#include <cstdint>
#include <memory>

namespace SimulationSystem
{
struct SScenarioMessage;
} // namespace SimulationSystem

namespace AI
{
class CPlaneAI;

class IPlaneAIOrders
{
public:
    virtual ~IPlaneAIOrders() = default;
    // A mission command, after the airfield dialogue heard it.
    virtual void onMissionCommand(const SimulationSystem::SScenarioMessage& command) = 0;
    // An object message, after the airfield dialogue heard it; never while
    // the pilot steps its maneuvers (such a message waits for the step's end).
    virtual void onMessage(int32_t senderId, const SAIEvent& event) = 0;
    // The flight task's step while a task schedule exists.
    virtual void stepFlightTask(float dt) = 0;
    // The wingman search's timers and, when due, its step; followsNobody:
    // the pilot leads its flight.
    virtual void stepWingmanSearch(float dt, bool followsNobody) = 0;
    // An aircraft on the ground takes no attack: it takes off first (the
    // take-off goes onto the active schedule as the attack order's does).
    virtual void takeOffFirst() {}
    // Whether the wingman search's next step of dt keeps to its timers (does
    // not search, send or change the flight); no, unless a handler knows.
    virtual bool isWingmanSearchQuiet(float dt, bool followsNobody) const
    {
        (void)dt;
        (void)followsNobody;
        return false;
    }
};

using PlaneAIOrdersMaker = std::unique_ptr<IPlaneAIOrders> (*)(CPlaneAI& ai);
// Installs the maker every AI pilot makes its order handler with.
void setPlaneAIOrdersMaker(PlaneAIOrdersMaker maker);
PlaneAIOrdersMaker getPlaneAIOrdersMaker();
} // namespace AI
