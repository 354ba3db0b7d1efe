#pragma once
// The four sub-states of the commander's MoveTo that carry out a move
// order: FollowPoint drives straight to the ordered point, FollowPointRoad
// along a road route to it, FollowObject follows the ordered object across
// country and FollowObjectRoad along roads. All plan in the commander path
// agent; the road point follower drives the commander regulators itself,
// the others leave a steer direction and a speed cap.
#include "ai/ground/follow/FollowVehicle.h"
#include "ai/ground/paths/FollowRules.h"
#include "ai/ground/vehicle/RequestedState.h"
#include "ai/ground/vehicle/VehicleAI.h"

#include <cstdint>

namespace AI
{
// Adds FollowPoint, FollowPointRoad, FollowObject and FollowObjectRoad.
void addCommanderFollowStates(CVehicleMachine& moveTo, CVehicleAI& owner);

// The next state of a follower with id own for the stored code: 1, 9 to
// 13 and 16 name their state, 15 the formation with a leader (else own);
// anything else is own. A listed code is consumed.
int32_t nextCommanderFollowState(int32_t& code, int32_t own, const CVehicleAI& ai);

// The road speed factor of an object follower l metres from the object:
// l / (8 S) below 8 S, at least 0.25; 1 beyond.
double followObjectSpeedFactor(double l, double searchDist);

// The followed object's position (plus the follow offset in x and z), or
// false when the order names none or it is gone.
bool followedObjectPosition(const CVehicleAI& ai, bool withOffset, TVec3& out);

class CCommanderFollowState : public TRequestedState<CVehicleState>
{
public:
    using TRequestedState::TRequestedState;
    // The commander path is cleared (the road states: while registered).
    void exit(int32_t nextId) override;
    int32_t getNextStateId() override { return nextCommanderFollowState(m_iRequested, getId(), *getOwner()); }

protected:
    // The road route from p to T in the commander agent, cleared when none.
    void searchRoute(const TVec3& p, const TVec3& T);
    // The same from where the vehicle stands, once its agent is registered
    // and the vehicle can be read.
    void searchRouteFromVehicle(const TVec3& T);
};

// A follower of the order over the base (across country or along roads),
// with its own id: the point it plans to, the ordered point or, following
// an object, where the object stood when it last planned.
template <class TBase, int32_t Id> class TCommanderFollower : public TBase
{
public:
    explicit TCommanderFollower(CVehicleAI* owner) : TBase(Id, owner) {}
    void enter(int32_t previousId) override;
    void update(double dt) override;
    const TVec3& getPlanned() const { return m_Planned; }

private:
    TVec3 m_Planned;
};

using CVehicleCommanderStateFollowPoint =
    TCommanderFollower<CCommanderFollowState, VEHICLE_COMMANDER_STATE_FOLLOW_POINT>;
template <> void CVehicleCommanderStateFollowPoint::enter(int32_t previousId);
template <> void CVehicleCommanderStateFollowPoint::update(double dt);

// The road states yield to the idle sub-state while there is no route.
class CCommanderRoadState : public CCommanderFollowState
{
public:
    using CCommanderFollowState::CCommanderFollowState;
    void exit(int32_t nextId) override;
    int32_t getNextStateId() override;

protected:
    struct SRoadTick
    {
        TVec3 steer;          // unit direction to the steer point
        double speed = 0;     // the speed wanted
        double turn = 0;      // the turn regulator's input
        double force = 0;     // the force input before its limit
        bool blocked = false;
    };
    // One tick along the commander route: the look-ahead point, the check
    // every 10 s that the vehicle is still on it (else a new route to
    // routeTarget), the arrival near its end, the avoidance and the speed.
    // The speed starts at v and is scaled by speedFactor while the end is
    // far. False when the avoidance stops the vehicle for this tick (both
    // commander regulators fed 0, brake 1).
    bool driveAlongRoute(double dt, const TVec3& routeTarget, double v, double aheadShare, double speedFactor,
                         SRoadTick& out);
    CRerouteTimer m_Reroute;
};

using CVehicleCommanderStateFollowPointRoad =
    TCommanderFollower<CCommanderRoadState, VEHICLE_COMMANDER_STATE_FOLLOW_POINT_ROAD>;
template <> void CVehicleCommanderStateFollowPointRoad::enter(int32_t previousId);
template <> void CVehicleCommanderStateFollowPointRoad::update(double dt);

using CVehicleCommanderStateFollowObject =
    TCommanderFollower<CCommanderFollowState, VEHICLE_COMMANDER_STATE_FOLLOW_OBJECT>;
template <> void CVehicleCommanderStateFollowObject::enter(int32_t previousId);
template <> void CVehicleCommanderStateFollowObject::update(double dt);

using CVehicleCommanderStateFollowObjectRoad =
    TCommanderFollower<CCommanderRoadState, VEHICLE_COMMANDER_STATE_FOLLOW_OBJECT_ROAD>;
template <> void CVehicleCommanderStateFollowObjectRoad::enter(int32_t previousId);
template <> void CVehicleCommanderStateFollowObjectRoad::update(double dt);
} // namespace AI
