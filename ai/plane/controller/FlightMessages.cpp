// The table of the flight message codes.
#include "ai/plane/controller/FlightMessages.h"

#include <algorithm>
#include <iterator>

namespace SimulationSystem
{
namespace
{
// In code order, so that a look-up can halve the table.
constexpr SFlightMessageInfo kMessages[] = {
    {FLIGHT_SIGNAL_TAKEOFF, "take-off signal", 0},
    {FLIGHT_ORDER_ATTACK, "attack", 0},
    {FLIGHT_ORDER_COVER, "cover", 0},
    {FLIGHT_ORDER_BACK_TO_MISSION, "back to mission", 0},
    {FLIGHT_ORDER_FOLLOW_ME, "follow me", 0},
    {FLIGHT_ORDER_COVER_LEADER, "cover the leader", 0},
    {FLIGHT_ORDER_HOLD_POSITION, "hold position", 0},
    {FLIGHT_ORDER_PATROL, "patrol", 0},
    {FLIGHT_ORDER_RETURN_TO_BASE, "return to base", 0},
    {FLIGHT_ORDER_ATTACK_POI, "attack around a point of interest", 0},
    {FLIGHT_ORDER_RETURN_CRUISE, "cruise back to the map", kReturnCruiseRecordSize},
    {FLIGHT_ORDER_END_RETURN_CRUISE, "end the cruise back", 0},
    {FLIGHT_ORDER_FOLLOW_SPOTTER, "follow the spotter", 0},
    {FLIGHT_ORDER_SPOTTER_TARGET, "attack the spotter's target", 0},
    {FLIGHT_ORDER_JOIN_FORMATION, "join the formation", 0},
    {FLIGHT_EVENT_ENGAGEABLE, "engageable", 0},
    {FLIGHT_EVENT_NEW_LEADER, "new leader", 0},
    {FLIGHT_EVENT_LEADER_GOES_HOME, "leader goes home", 0},
    {FLIGHT_EVENT_AI_TAKES_CONTROL, "AI takes control", 0},
    {FLIGHT_EVENT_ENGAGE_REQUEST, "engage request", 0},
    {FLIGHT_EVENT_WINGMAN_GOES_HOME, "wingman goes home", 0},
    {FLIGHT_EVENT_START_TAKEOFF, "start the take-off dialogue", 0},
    {FLIGHT_EVENT_MATE_READY, "mate ready", 0},
    {FLIGHT_EVENT_START_LANDING, "start the landing dialogue", kLandingOrderSize},
    {FLIGHT_EVENT_TAXI_STARTED, "taxi started", 0},
    {FLIGHT_EVENT_COVER_SPOTTER, "cover spotter", 0},
    {FLIGHT_EVENT_SPOTTER_TAKES, "spotter takes the flight", 0},
    {FLIGHT_EVENT_SPOTTER_RELEASES, "spotter releases the flight", 0},
    {FLIGHT_EVENT_ASK_SPOTTER, "ask the spotter", 0},
    {FLIGHT_EVENT_TARGET_DESTROYED, "target destroyed", 0},
    {GUNNER_REPORT_FIRST, "gunner report", 0},
    {FLIGHT_TASK_ATTACK, "attack task", 0},
    {FLIGHT_TASK_CANCEL_ATTACK, "cancel the attack", 0},
    {FLIGHT_TASK_COVER_TARGET, "cover task", 0},
    {FLIGHT_TASK_DROP_AREA_ATTACK, "drop the area attack", 0},
    {FLIGHT_TASK_RELEASE_BOMBS, "release bombs", 0},
    {FLIGHT_TASK_DROP_ORDERS, "drop the orders", 0},
    {FLIGHT_TASK_COVER_LEADER, "cover the leader task", 0},
    {FLIGHT_TASK_FOLLOW_ME, "follow me task", 0},
    {FLIGHT_TASK_HOLD_POSITION, "hold position task", 0},
    {FLIGHT_TASK_PATROL, "patrol task", 0},
    {FLIGHT_TASK_RETURN_TO_BASE, "return to base task", 0},
    {FLIGHT_TASK_FORMATION, "formation", 0},
    {FLIGHT_TASK_THREAT_ALERT, "threat alert", 0},
    {FLIGHT_TASK_BOMB_DOORS, "bomb doors", 0},
    {FLIGHT_TASK_RELEASE_ALL_STORES, "release all stores", 0},
    {FLIGHT_TASK_ATTACK_POI, "attack the point of interest", 0},
    {FLIGHT_TASK_CHECK_FORMATION, "check the formation place", 0},
    {FLIGHT_TASK_SPIRAL_CLIMB, "climb in a spiral to the hold altitude", 0},
};
} // namespace

// The look-up runs in three steps: fold a gunner report onto its range's first code, search the
// sorted table by halving, then check that the entry found is the code asked for. The pointer
// returned points into the static table, so it stays valid for the whole run and the caller must
// not free it.
const SFlightMessageInfo* findFlightMessage(uint32_t kind)
{
    // The table holds one row for the whole gunner range, so any code in it must become the first
    // one before the search. For example 0xEAAC0005 is looked up as 0xEAAC0000 and answers "gunner
    // report".
    if (isGunnerReport(kind))
        kind = GUNNER_REPORT_FIRST;
    // lower_bound gives the first row whose kind is not below the code, which is right only while
    // the rows ascend by numeric value. A new row put out of order could make this search miss
    // codes that are listed.
    const auto found = std::lower_bound(std::begin(kMessages), std::end(kMessages), kind,
                                        [](const SFlightMessageInfo& e, uint32_t k) { return e.kind < k; });
    // The search also stops somewhere for an unlisted code: 0xDEED000E lands on the row of
    // 0xDEED000F, and the comparison of kinds turns that into null. A code above the last row
    // gives the end, which must be tested first because it cannot be read.
    return found != std::end(kMessages) && found->kind == kind ? found : nullptr;
}

// Hands out the table itself, not a copy; count is overwritten and is the bound for walking it.
const SFlightMessageInfo* getFlightMessages(int32_t& count)
{
    count = static_cast<int32_t>(std::size(kMessages));
    return kMessages;
}
} // namespace SimulationSystem
