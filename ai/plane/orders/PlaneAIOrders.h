#pragma once
// The orders of an AI pilot: what it makes of the mission commands of the
// scenario, of the object messages of its flight monitor, of other aircraft
// and of its own maneuvers, and the flight tasks that run on its task
// schedule (follow, orbit, return). Every order becomes a maneuver on the
// main or the active schedule, or a change of the pilot's state.
#include "ai/plane/orders/WingmanSearch.h"

#include "ai/plane/pilot/PlaneAIOrders.h"

#include "ai/plane/airattack/AttackAirTarget.h"
#include "ai/plane/controller/AirfieldDialogue.h"
#include "ai/plane/maneuvers/TakeOffFromAirfield.h"

#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class CAirfield;
class CPlane;
} // namespace SimulationSystem

namespace AI
{
class CPlaneAI;

// The mission command types the AI pilot acts on.
enum EPlaneCommand : int32_t
{
    PLANE_CMD_IDLE = 0,
    PLANE_CMD_TAKEOFF = 1,
    PLANE_CMD_LAND = 2,
    PLANE_CMD_MOVETO = 3,
    PLANE_CMD_WAYTO = 11,
    PLANE_CMD_SET_FORMATION = 13,
    PLANE_CMD_ATTACK = 14,
    PLANE_CMD_ATTACK_AREA = 15,
    PLANE_CMD_ENGAGEABLE = 21,
    PLANE_CMD_AILEVEL = 23,
    PLANE_CMD_FORCECOMPLETE = 33,
    PLANE_CMD_COVER = 44,
};

// The departure a new order carries over: the dialogue's state and the
// take-off's.
struct SDepartureState
{
    SimulationSystem::SDialogueSnapshot dialogue;
    STakeOffAirfieldState takeOff;
};

class CPlaneAIOrders : public IPlaneAIOrders
{
public:
    explicit CPlaneAIOrders(CPlaneAI& ai);

    void onMissionCommand(const SimulationSystem::SScenarioMessage& command) override;
    void onMessage(int32_t senderId, const SAIEvent& event) override;
    void stepFlightTask(float dt) override;
    void stepWingmanSearch(float dt, bool followsNobody) override;
    bool isWingmanSearchQuiet(float dt, bool followsNobody) const override
    {
        return m_Search.isQuiet(dt, followsNobody);
    }

    void takeOffFirst() override;
    // Flight task 0xFAAC0001: the attack on the target the event names.
    void startAttack(const SAIEvent& event);
    // Flight task 0xFAAC0019: a fall-behind from the first close member ahead.
    void startFallBehind();
    // Flight task 0xFAAC0017: the area attack around a point of interest.
    void attackPointOfInterest(int32_t poiId);

    bool saveDepartureState(SDepartureState& state);
    void restoreDepartureState(const SDepartureState& state);
    bool saveAirAttackState(SAirAttackState& state);

    // The airfield the return flies to: the nearest that is no enemy's,
    // one whose hydrodrome flag matches the seaplane flag before any other.
    static SimulationSystem::CAirfield* findReturnAirfield(CPlaneAI& ai, const SimulationSystem::CPlane& aircraft,
                                                           bool seaplane);

    CWingmanSearch& getWingmanSearch() { return m_Search; }

private:
    void followStep();
    void orbitStep();
    void returnStep();
    // The payload at an offset of the command's parameter block.
    template <typename T> T read(size_t offset) const;
    void keepPayload(size_t length);
    // The point at the start of the command's parameter block; false when
    // it is no point of numbers (the order is then ignored).
    bool readPoint(float out[3]) const;
    // Carries a departure (and for a cover an air attack) over the push of
    // a new order's maneuver.
    void pushCarryingOver(std::unique_ptr<CManeuver> order, int32_t priority, bool carryAirAttack);

    CPlaneAI& m_AI;
    CWingmanSearch m_Search;
    // The command in work: its parameter block.
    const uint8_t* m_pPayload = nullptr;
    size_t m_uPayloadLength = 0;
};

// An order's priority as the AI reads it: above 2 counts as 0.
int32_t orderPriority(int32_t value);
// The point of an order, three doubles at bytes (24 of them); false when
// one of them is no finite number as a float.
bool readOrderPoint(const uint8_t* bytes, float out[3]);
} // namespace AI
