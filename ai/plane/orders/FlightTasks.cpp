// The flight tasks that run on the AI pilot's task schedule: follow the
// leader, orbit, and return to base.
#include "ai/plane/orders/PlaneAIOrders.h"

#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/maneuvers/Cruise.h"
#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/maneuvers/Landing.h"
#include "ai/plane/pilot/FlyAround.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PilotMath.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "world/Airfield.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"

#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
constexpr float kSlowDownRange = 10000; // m: the return slows to cruise inside it
constexpr float kLandingRange = 5500;   // m: nearer, the return lands at once
constexpr float kReturnHeight = 150;
// Smaller than kLandingRange, so a leg that ends within 5000 m of the field leaves the aircraft
// inside 5500 m, and the next returnStep lands instead of pushing another leg.
constexpr float kReturnRadius = 5000;
constexpr float kFieldSearchRadius = 50000;

// A null maneuver counts as OTHER, so an empty schedule is never taken for a landing.
bool isLandingKind(const CManeuver* maneuver)
{
    const EManeuverKind kind = maneuver ? maneuver->getKind() : EManeuverKind::OTHER;
    return kind == EManeuverKind::LANDING || kind == EManeuverKind::LAND_AFTER_TARGET;
}

// The point 25 m behind an aircraft, along its horizontal heading.
void pointBehind(const CPlane& aircraft, float out[3])
{
    float h[3];
    aircraft.getHeadingVectorHorizontal(h);
    const double* at = aircraft.getPosition();
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(at[k] - 25 * h[k]);
}
} // namespace

// The schedule is updated before the task's step, so the step decides on what is still flying
// after dt. Does nothing without a task schedule or with flight task 0, the state that dropping
// the orders leaves behind. onMessage also calls this with dt 0 to start a new task at once.
void CPlaneAIOrders::stepFlightTask(float dt)
{
    CPlaneSchedule* tasks = m_AI.getTaskSchedule();
    if (!tasks || m_AI.getFlightTask() == 0)
        return;
    tasks->update(dt);
    switch (m_AI.getFlightTask())
    {
    case FLIGHT_TASK_COVER_LEADER:
    case FLIGHT_TASK_FOLLOW_ME: followStep(); break;
    case FLIGHT_TASK_HOLD_POSITION:
    case FLIGHT_TASK_PATROL: orbitStep(); break;
    case FLIGHT_TASK_RETURN_TO_BASE: returnStep(); break;
    default: break;
    }
}

// Follows the leader's state: while the leader flies or moves this pilot keeps flying, and once
// the leader stands this pilot lands behind it. It runs every step, so each push is guarded
// against repeating itself.
void CPlaneAIOrders::followStep()
{
    CPlane* aircraft = m_AI.getAircraft();
    CPlaneSchedule* tasks = m_AI.getTaskSchedule();
    if (!aircraft || !tasks)
        return;
    const SPlaneAIProfile* profile = m_AI.getProfile();
    const float minCruise = profile ? profile->minCruiseCAS : 0;
    CPlane* leader = m_AI.pickLeaderOrTarget();
    const bool out = isObjectDisabled(aircraft);
    // An empty schedule is filled first, but the step goes on: if the leader already stands, the
    // maneuver pushed here is cleared again below and replaced by a landing. Without a leader the
    // aircraft circles the place where it is now.
    if (tasks->isEmpty() && !out)
    {
        if (leader)
            tasks->push(std::make_unique<CPlaneFlyFor>(&m_AI, 0));
        else
        {
            const double* at = aircraft->getPosition();
            const float centre[3] = {static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])};
            tasks->push(std::make_unique<CPlaneFlyAround>(&m_AI, 0, centre, minCruise, 300));
        }
    }
    if (out)
    {
        const CManeuver* current = tasks->getCurrent();
        // The kind test keeps one take-off running; without it every step would push another while
        // the leader is above 10 m.
        if (leader && leader->getTrueAltitude() > 10 &&
            !(current && current->getKind() == EManeuverKind::TAKE_OFF_FROM_AIRFIELD))
            tasks->push(std::make_unique<CPlaneTakeOffFromAirfield>(&m_AI, 0, 30, profile ? profile->takeOffCAS : 0));
        return;
    }
    if (!leader)
        return;
    // Either condition keeps the leader "under way": one rolling at 3 m/s on the ground still
    // counts, so the followers do not start to land until it is both below 10 m and slower than 1
    // m/s. If it gets under way again, a landing already begun is dropped.
    if (leader->getTrueAltitude() >= 10 || leader->getTAS() >= 1)
    {
        if (isLandingKind(tasks->getCurrent()))
        {
            tasks->clear();
            tasks->push(std::make_unique<CPlaneFlyFor>(&m_AI, 0));
        }
        return;
    }
    // A landing in progress is left alone; clearing and pushing it again each step would restart
    // it forever.
    if (isLandingKind(tasks->getCurrent()))
        return;
    tasks->clear();
    float point[3];
    // pickLeaderOrTarget may return this very aircraft; it then lands on its own account, not
    // after another one.
    if (leader == aircraft)
    {
        pointBehind(*aircraft, point);
        tasks->push(std::make_unique<CPlaneLanding>(&m_AI, 0, point, 0.0f));
    }
    else
    {
        pointBehind(*leader, point);
        tasks->push(std::make_unique<CPlaneLandAfterTarget>(&m_AI, 0, point, 0.0f));
    }
}

// Pushes a circle only into an empty schedule, so the centre is the leader's position at that
// moment and does not follow the leader afterwards.
void CPlaneAIOrders::orbitStep()
{
    CPlane* aircraft = m_AI.getAircraft();
    CPlaneSchedule* tasks = m_AI.getTaskSchedule();
    if (!aircraft || !tasks || !tasks->isEmpty() || isObjectDisabled(aircraft))
        return;
    const CPlane* leader = m_AI.pickLeaderOrTarget();
    const double* at = (leader ? leader : aircraft)->getPosition();
    float centre[3] = {static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])};
    // Stacks the group in height: position 2 circles 200 m above the leader's height. Without a
    // leader the own height is used unchanged.
    if (leader)
        centre[1] += 100.0f * static_cast<float>(m_AI.getPositionInGroup());
    const SPlaneAIProfile* profile = m_AI.getProfile();
    tasks->push(std::make_unique<CPlaneFlyAround>(&m_AI, 0, centre, profile ? profile->minCruiseCAS : 0, 500));
}

// Works in stages, one maneuver at a time: while something flies, only its speed may change; when
// the schedule is empty, the distance to the field decides between another leg and the landing.
void CPlaneAIOrders::returnStep()
{
    m_AI.dropPayloadBeforeLanding(false, false);
    CPlane* aircraft = m_AI.getAircraft();
    CPlaneSchedule* tasks = m_AI.getTaskSchedule();
    if (!aircraft || !tasks)
        return;
    const SPlaneAIProfile* profile = m_AI.getProfile();
    const float minCruise = profile ? profile->minCruiseCAS : 0;
    const float maxSpeed = profile ? profile->maxSpeed : 0;
    const double* own = aircraft->getPosition();
    if (CManeuver* current = tasks->getCurrent())
    {
        if (auto* flyTo = dynamic_cast<CPlaneFlyTo*>(current))
        {
            const float* target = flyTo->getTarget();
            // The first test makes this a single change: once the speed is minCruise it no longer
            // exceeds it. Only horizontal distance counts, so height over the field does not delay
            // slowing down.
            if (flyTo->getTargetSpeed() > minCruise && std::hypot(target[0] - own[0], target[2] - own[2]) < kSlowDownRange)
                flyTo->setSpeed(minCruise);
        }
        return;
    }
    const float position[3] = {static_cast<float>(own[0]), static_cast<float>(own[1]), static_cast<float>(own[2])};
    // The radius limits only the dialogue's selection; findReturnAirfield below searches the whole
    // body list on its own.
    if (CAirfieldDialogue* dialogue = m_AI.getAirfieldDialogue())
        dialogue->selectAirfield(position, kFieldSearchRadius, 0);
    // No aircraft of ours floats: the seaplane flag is off for every one.
    CAirfield* field = findReturnAirfield(m_AI, *aircraft, false);
    m_AI.setCollisionWatch(true);
    // With no usable field the aircraft lands at its recorded start position and heading.
    if (!field)
    {
        const CPlaneAI::SStartRecord& start = m_AI.getStartRecord();
        tasks->push(std::make_unique<CPlaneLanding>(&m_AI, 0, start.position, start.heading));
        return;
    }
    const double* at = field->getPosition();
    if (horizontalDistance(at, own) > kLandingRange)
    {
        const int32_t mode = m_AI.getReturnSpeedMode();
        // Any mode other than 0 and 1 gives the mean: a maximum of 500 and a minimum cruise of 300
        // give 400.
        const float speed = mode == 0 ? maxSpeed : mode == 1 ? minCruise : (maxSpeed + minCruise) / 2;
        const float point[3] = {static_cast<float>(at[0]), static_cast<float>(at[1] + kReturnHeight),
                                static_cast<float>(at[2])};
        tasks->push(std::make_unique<CPlaneFlyTo>(&m_AI, 0, point, speed, kReturnRadius));
        return;
    }
    const float point[3] = {static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])};
    tasks->push(std::make_unique<CPlaneLanding>(&m_AI, 0, point, 0.0f));
}

// Returns the nearest field of the wanted kind, or the nearest of the other kind if there is none;
// null without a body list or when every field is excluded. Without a running mission no field is
// excluded as hostile.
CAirfield* CPlaneAIOrders::findReturnAirfield(CPlaneAI& ai, const CPlane& aircraft, bool seaplane)
{
    ISimulationHost* host = ai.getOwner();
    const CQuickVector<CPhysicsBody*>* bodies = host ? host->getBodyList() : nullptr;
    if (!bodies)
        return nullptr;
    const MissionManagerSpace::Mission* mission = runningMissionOf(host);
    const int16_t country = aircraft.getAttr().m_CountryID;
    CAirfield* best = nullptr;
    bool bestMatches = false;
    double bestDistance = 0;
    for (int32_t i = 0; i < bodies->size(); ++i)
    {
        auto* field = dynamic_cast<CAirfield*>((*bodies)[i]);
        if (!field || (mission && mission->areEnemies(country, field->getAttr().m_CountryID)))
            continue;
        const bool matches = field->getHydrodrome() == seaplane;
        const double d = horizontalDistance(field->getPosition(), aircraft.getPosition());
        // Kind outranks distance: a matching field at 40 km replaces a non-matching one at 5 km,
        // and is not replaced by it in turn. At equal distance the earlier body stays.
        if (!best || (matches && !bestMatches) || (matches == bestMatches && d < bestDistance))
        {
            best = field;
            bestMatches = matches;
            bestDistance = d;
        }
    }
    return best;
}
} // namespace AI
