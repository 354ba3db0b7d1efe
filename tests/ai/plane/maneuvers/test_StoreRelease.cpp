// The route legs' store releases on flight tasks: only under an order that
// permits them (a formation command, an area attack that bombs its area,
// the follow-me task), with a free fire-request list and above 50 m; the
// salvo of a wingman waits until it is where its leader was.
#include "ai/plane/maneuvers/Cruise.h"
#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/maneuvers/StoreRelease.h"

#include "tests/ai/plane/monitor/PictureTestHost.h"

#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/pilot/FireRequest.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace picture_test;
using namespace SimulationSystem;

namespace
{
using TRequests = std::vector<std::pair<uint32_t, float>>;

TRequests requestsOf(AI::CPlaneAI& ai)
{
    TRequests out;
    for (const AI::SFireRequest& r : ai.getFireRequests())
        out.emplace_back(r.kind, r.timeLeft);
    return out;
}

// The order a pilot flies under: the last command (its area-bombing byte)
// and the flight task.
struct SOrder
{
    int32_t command;
    uint8_t areaBombing;
    uint32_t task;
};

void give(AI::CPlaneAI& ai, const SOrder& order)
{
    uint8_t payload[72] = {};
    payload[29] = order.areaBombing;
    ai.setLastCommand(order.command, payload, sizeof payload);
    ai.setFlightTask(order.task);
}
} // namespace

TEST(StoreRelease, TheOrderPermitsReleasesAfterAFormationCommandAnAreaBombingOrUnderFollowMe)
{
    CPictureHost host;
    SAIPlane crew(host, 100, 101);
    struct SCase
    {
        SOrder order;
        bool allowed;
    } const cases[] = {
        {{13, 0, 0}, true},                           // set formation
        {{15, 1, 0}, true},                           // area attack that bombs the area
        {{15, 0, 0}, false},                          // area attack without bombing
        {{3, 1, 0}, false},                           // a waypoint
        {{3, 0, FLIGHT_TASK_FOLLOW_ME}, true},        // follow me
        {{-1, 0, FLIGHT_TASK_HOLD_POSITION}, false},  // orbit
    };
    for (const SCase& c : cases)
    {
        give(crew.ai, c.order);
        EXPECT_EQ(crew.ai.isStoreReleaseAllowed(), c.allowed) << c.order.command << " / " << c.order.task;
    }
    // An area attack whose payload was not kept permits nothing.
    crew.ai.setLastCommand(15, nullptr, 0);
    crew.ai.setFlightTask(0);
    EXPECT_FALSE(crew.ai.isStoreReleaseAllowed());
}

TEST(StoreRelease, TheFlyToReleasesBombsASalvoOrTogglesTheDoorsUnderAPermittingOrder)
{
    CPictureHost host;
    SAIPlane crew(host, 100, 101);
    crew.plane.bombs = 3;
    const float point[3] = {9000, 1000, 0};
    AI::CPlaneFlyTo leg(&crew.ai, 0, point, 200, 100);
    const SOrder permitted{13, 0, 0}, refused{3, 0, 0};
    struct SCase
    {
        const char* what;
        SOrder order;
        double height;
        uint32_t code;
        int32_t first;
        uint32_t waiting; // the kind already first in the list, or 99 for none
        TRequests expected;
    } const cases[] = {
        {"bombs", permitted, 1000, FLIGHT_TASK_RELEASE_BOMBS, 0, 99, {{7, 1.0f}}},
        {"bombs, second code", permitted, 1000, 0xFAAC0016, 0, 99, {{7, 1.0f}}},
        {"bombs, third code", permitted, 1000, 0xFAAC0018, 0, 99, {{7, 1.0f}}},
        {"salvo", permitted, 1000, FLIGHT_TASK_RELEASE_ALL_STORES, 0, 99, {{7, 0.1f}, {7, 0.1f}, {7, 3.1f}}},
        {"not permitted", refused, 1000, FLIGHT_TASK_RELEASE_BOMBS, 0, 99, {}},
        {"too low", permitted, 40, FLIGHT_TASK_RELEASE_ALL_STORES, 0, 99, {}},
        {"behind the doors", permitted, 1000, FLIGHT_TASK_RELEASE_BOMBS, 0, 5, {{5, 9}, {7, 1.0f}}},
        {"behind a burst", permitted, 1000, FLIGHT_TASK_RELEASE_BOMBS, 0, 4, {{4, 9}}},
        // Without bays the doors count as open: closing toggles, opening does not.
        {"doors to close", permitted, 1000, FLIGHT_TASK_BOMB_DOORS, 0, 99, {{5, 0}}},
        {"doors to open", permitted, 1000, FLIGHT_TASK_BOMB_DOORS, 1, 99, {}},
        {"doors behind the doors", permitted, 1000, FLIGHT_TASK_BOMB_DOORS, 0, 5, {{5, 9}}},
        {"doors not permitted", refused, 1000, FLIGHT_TASK_BOMB_DOORS, 0, 99, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        give(crew.ai, c.order);
        crew.plane.fly(0, c.height, 0, 60, 0, 0);
        crew.ai.getFireRequests().clear();
        if (c.waiting != 99)
            crew.ai.addFireRequest(c.waiting, 9);
        leg.handleEvent(0, makeFlightMessage(c.code, c.first, 0));
        EXPECT_EQ(requestsOf(crew.ai), c.expected);
    }
}

TEST(StoreRelease, AWingmansSalvoWaitsUntilItIsWhereItsLeaderWas)
{
    // Closing at (2V - C)(1 + clamp01((V - C) / 15)) along the own velocity.
    struct SCase
    {
        float toLeader[3], velocity[3];
        float leaderSpeed, delay;
    } const cases[] = {
        {{600, 0, 0}, {60, 0, 0}, 60, 10},    // 600 m at 60 m/s: capped
        {{300, 0, 0}, {60, 0, 0}, 60, 5},     // the same speed: 300 / 60
        {{300, 0, 0}, {75, 0, 0}, 60, 300.0f / 180}, // faster by 15: 300 / (90 x 2)
        {{0, 0, 300}, {60, 0, 0}, 60, 0},     // abeam
        {{300, 0, 0}, {20, 0, 0}, 60, 0},     // no closing
        {{-300, 0, 0}, {60, 0, 0}, 60, -5},   // the leader behind: at once
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(AI::stores::releaseDelay(c.toLeader, c.velocity, c.leaderSpeed), c.delay, 1e-4)
            << c.toLeader[0] << ", " << c.toLeader[2] << " at " << c.velocity[0];

    CPictureHost host;
    SAIPlane leader(host, 100, 101), wingman(host, 200, 101);
    flight_test::CTestGroup group(host, 0x3000);
    for (SAIPlane* member : {&leader, &wingman})
    {
        group.members.push_back(member->plane.getGID());
        member->plane.setCommandValue(BODY_GROUP_COMMAND, 0x3000u, 0);
    }
    leader.plane.fly(300, 1000, 0, 60, 0, 0);
    wingman.plane.fly(0, 1000, 0, 60, 0, 0);
    wingman.plane.bombs = 2;
    give(wingman.ai, {13, 0, 0});
    AI::CPlaneFlyFor leg(&wingman.ai, 0);
    leg.handleEvent(0, makeFlightMessage(FLIGHT_TASK_RELEASE_ALL_STORES, 0, 0));
    EXPECT_NEAR(leg.getReleaseDelay(), 5, 1e-3);
    EXPECT_TRUE(wingman.ai.getFireRequests().empty()) << "nothing at once";
    // The wait runs down; then the stores go, and nothing waits any more.
    for (int i = 0; i < 5; ++i)
        leg.update(1.0);
    EXPECT_TRUE(wingman.ai.getFireRequests().empty()) << "not yet: " << leg.getReleaseDelay();
    leg.update(0.02);
    EXPECT_EQ(requestsOf(wingman.ai), (TRequests{{7, 0.1f}, {7, 3.1f}}));
    EXPECT_LE(leg.getReleaseDelay(), AI::CPlaneFlyFor::kSalvoInactive);
    // Without permission the salvo is not timed.
    AI::CPlaneFlyFor other(&wingman.ai, 0);
    give(wingman.ai, {3, 0, 0});
    other.handleEvent(0, makeFlightMessage(FLIGHT_TASK_RELEASE_ALL_STORES, 0, 0));
    EXPECT_LE(other.getReleaseDelay(), AI::CPlaneFlyFor::kSalvoInactive);
}
