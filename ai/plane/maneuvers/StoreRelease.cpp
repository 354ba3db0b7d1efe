/*
 * Turns flight tasks into timed entries of the pilot's fire-request list; nothing is released here
 * directly. A task is first recognised by its code, then checked against permission, the state of
 * the list and the height, and only then queued. The salvo and its closing of the doors are also
 * offered on their own, together with the delay that lets a wingman release in step with its
 * leader.
 */
#include "ai/plane/maneuvers/StoreRelease.h"

#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/pilot/FireRequest.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>

namespace AI::stores
{
using namespace SimulationSystem;

namespace
{
constexpr float kBombsPress = 1.0f, kSalvoStep = 0.1f, kSalvoLast = 3.1f, kDoorsClose = 3.0f;
constexpr uint32_t kReleaseBombs2 = 0xFAAC0016, kReleaseBombs3 = 0xFAAC0018;
constexpr float kSlowestClosing = 0.1f, kLongestDelay = 10, kClosingBlend = 0.0666667f;

bool hasDoors(const CPlane& aircraft) { return aircraft.getNumBombBays() > 0; }

void closeDoorsAfter(CPlaneAI& ai, const CPlane& aircraft)
{
    // The same request kind opens and closes the doors, so queueing it with the doors shut would
    // open them.
    if (hasDoors(aircraft) && aircraft.isAnyBombBayOpen())
        ai.addFireRequest(FIRE_BOMB_DOORS, kDoorsClose);
}

using Math::length3;
} // namespace

bool isFireListFree(CPlaneAI& ai)
{
    const auto& list = ai.getFireRequests();
    // front() is read only once the list is known not to be empty.
    return list.empty() || list.front().kind == FIRE_PAUSE || list.front().kind == FIRE_BOMB_DOORS;
}

void queueSalvo(CPlaneAI& ai, const CPlane& aircraft)
{
    // Four bombs give three presses of 0.1 s and the long one; one bomb or none gives the long one
    // alone.
    for (int32_t i = 1; i < aircraft.getBombsCount(); ++i)
        ai.addFireRequest(FIRE_DROP_BOMBS, kSalvoStep);
    ai.addFireRequest(FIRE_DROP_BOMBS, kSalvoLast);
    closeDoorsAfter(ai, aircraft);
}

bool handleReleaseTask(CPlaneAI& ai, const SAIEvent& event, bool salvoToo)
{
    const uint32_t code = event.m_uKind;
    const bool bombs = code == FLIGHT_TASK_RELEASE_BOMBS || code == kReleaseBombs2 || code == kReleaseBombs3;
    const bool salvo = salvoToo && code == FLIGHT_TASK_RELEASE_ALL_STORES;
    const bool doors = code == FLIGHT_TASK_BOMB_DOORS;
    if (!bombs && !salvo && !doors)
        return false;
    const CPlane* aircraft = ai.getAircraft();
    // A refused task still returns true: it counts as handled and is not kept for later.
    if (!aircraft || !ai.isStoreReleaseAllowed())
        return true;
    if (doors)
    {
        const auto& list = ai.getFireRequests();
        const bool open = aircraft->isAnyBombBayOpen();
        // A door request already waiting blocks another. The doors have not moved yet, so a
        // repeated task would queue a second toggle and undo the first.
        if ((list.empty() || list.front().kind == FIRE_PAUSE) && (open == (event.m_iParam1 == 0)))
            ai.addFireRequest(FIRE_BOMB_DOORS, 0);
        return true;
    }
    if (!isFireListFree(ai) || aircraft->getTrueAltitude() <= kReleaseHeight)
        return true;
    if (salvo)
        queueSalvo(ai, *aircraft);
    else
    {
        ai.addFireRequest(FIRE_DROP_BOMBS, kBombsPress);
        closeDoorsAfter(ai, *aircraft);
    }
    return true;
}

float releaseDelay(const float toLeader[3], const float ownVelocity[3], float leaderSpeed)
{
    const float V = length3(ownVelocity);
    const float D = length3(toLeader);
    // At equal speeds of 100 m/s the closing speed is 100, so a leader 300 m straight ahead gives
    // 3 s. At 115 against 100 the blend is full and it becomes 130 * 2 = 260.
    const float c = (2 * V - leaderSpeed) * (1 + std::clamp((V - leaderSpeed) * kClosingBlend, 0.0f, 1.0f));
    if (!(c > kSlowestClosing) || V <= 0 || D <= 0)
        return 0;
    float along = 0;
    // Sums up the cosine between the own velocity and the direction to the leader, so a leader off
    // to the side shortens the delay.
    for (int k = 0; k < 3; ++k)
        along += ownVelocity[k] / V * (toLeader[k] / D);
    return std::min(along * D / c, kLongestDelay);
}
} // namespace AI::stores
