// The AI pilot's flight and formation: the group's slots, whom the pilot
// follows, the formation offsets by type, variant and height, and the own
// formation point along the leader's track.
#include "tests/ai/plane/monitor/PictureTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace picture_test;
using namespace SimulationSystem;

namespace
{
class PlaneAIFormationTest : public PictureFixture
{
protected:
    // A flight of the given aircraft in slot order, the first leading.
    std::unique_ptr<flight_test::CTestGroup> group(int32_t gid, const std::vector<CPhysicsBody*>& members)
    {
        return flight_test::CTestGroup::of(host, gid, members);
    }
};
} // namespace

TEST_F(PlaneAIFormationTest, TheGroupsSlotsAndWhomThePilotFollows)
{
    SAIPlane leader(host, 100, 101), wingman(host, 200, 101), alone(host, 300, 101);
    EXPECT_EQ(alone.ai.getGroupSize(), 0);
    EXPECT_EQ(alone.ai.getPositionInGroup(), 0);
    EXPECT_EQ(alone.ai.pickLeaderOrTarget(), nullptr);
    EXPECT_EQ(alone.ai.getGroupPlane(0), nullptr);
    double point[3] = {1, 1, 1};
    alone.ai.getFormationPoint(point);
    EXPECT_EQ(point[0] + point[1] + point[2], 0); // no group: the zero point

    auto flight = group(0x3000, {&leader.plane, &wingman.plane});
    EXPECT_EQ(wingman.ai.getGroupSize(), 2);
    EXPECT_EQ(leader.ai.getPositionInGroup(), 1);
    EXPECT_EQ(wingman.ai.getPositionInGroup(), 2);
    EXPECT_EQ(wingman.ai.getGroupPlane(0), &leader.plane);
    EXPECT_EQ(wingman.ai.getGroupPlane(2), nullptr);
    EXPECT_EQ(wingman.ai.pickLeaderOrTarget(), &leader.plane);
    EXPECT_EQ(leader.ai.pickLeaderOrTarget(), nullptr); // a leader follows nobody
    // The places follow the group's order whatever slots the mission gave.
    flight->firstSlot = 1;
    EXPECT_EQ(leader.ai.getPositionInGroup(), 1);
    EXPECT_EQ(wingman.ai.getPositionInGroup(), 2);
    EXPECT_EQ(wingman.ai.getPositionInGroupOf(&leader.plane), 1);
    EXPECT_EQ(wingman.ai.getPrecedingGroupPlane(), &leader.plane);
    flight->members = {200};
    EXPECT_EQ(leader.ai.getPositionInGroup(), 0); // not listed
    EXPECT_EQ(wingman.ai.pickLeaderOrTarget(), nullptr);
}

TEST_F(PlaneAIFormationTest, OffsetsByTypeVariantSlotAndHeight)
{
    SAIPlane leader(host, 100, 101), wingman(host, 200, 101);
    auto flight = group(0x3000, {&leader.plane, &wingman.plane});
    const float c = leader.plane.getRadius(false) > 0 ? leader.plane.getRadius(false) : 5.0f;
    struct SCase
    {
        int32_t type, variant, k;
        double height;
        float x, y, z; // in radiuses
    };
    // At 100 m and below: the stack rises (e = +v) and the spacing doubles
    // (d = 2h); from 700 m the stack hangs (e = -v), from 500 m single spacing.
    const SCase cases[] = {
        {3, 2, 2, 100, -10, 2, 10},  {3, 2, 3, 100, -20, 4, 20}, {3, 2, 2, 1000, -5, -2, 5},
        {2, 2, 2, 1000, -5, -2, -5}, {1, 0, 2, 1000, -3, -1, -3}, {1, 0, 3, 1000, -3, -1, 3},
        {0, 1, 3, 1000, -10, -4.5f, 0}, {4, 0, 2, 1000, -20, -2, 0}, {3, 0, 1, 1000, 0, 0, 0},
        {7, 2, 2, 1000, 0, 0, 0},    {3, 0, 2, 400, -3.75f, 0, 3.75f},
    };
    for (const SCase& s : cases)
    {
        leader.plane.place(0, s.height, 0, s.height);
        float offset[3];
        wingman.ai.getFormationOffset(s.type, s.variant, s.k, offset);
        EXPECT_NEAR(offset[0], s.x * c, 1e-4) << s.type << ' ' << s.variant << ' ' << s.k << ' ' << s.height;
        EXPECT_NEAR(offset[1], s.y * c, 1e-4) << s.type << ' ' << s.variant << ' ' << s.k << ' ' << s.height;
        EXPECT_NEAR(offset[2], s.z * c, 1e-4) << s.type << ' ' << s.variant << ' ' << s.k << ' ' << s.height;
    }
}

TEST_F(PlaneAIFormationTest, TheWingmansPointFollowsTheLeadersTrack)
{
    SAIPlane leader(host, 100, 101), wingman(host, 200, 101);
    auto flight = group(0x3000, {&leader.plane, &wingman.plane});
    const float c = leader.plane.getRadius(false) > 0 ? leader.plane.getRadius(false) : 5.0f;
    // Right echelon, wide, at 1000 m: 5 radiuses back, 5 to the side, 2 below.
    EXPECT_EQ(wingman.ai.getFormation().type, 3);
    EXPECT_EQ(wingman.ai.getFormation().variant, 2);
    leader.plane.place(1000, 1000, 2000, 1000);
    struct SCase
    {
        float vx, vz;
        double x, z; // the point less the leader's position, in radiuses
    } cases[] = {{100, 0, -5, 5}, {0, 50, -5, -5}, {0, 0, 0, 0}}; // a leader standing still: its position
    for (const SCase& s : cases)
    {
        leader.plane.world[0] = s.vx, leader.plane.world[1] = 20, leader.plane.world[2] = s.vz;
        double point[3];
        wingman.ai.getFormationPoint(point);
        EXPECT_NEAR(point[0], 1000 + s.x * c, 1e-3) << s.vx << ' ' << s.vz;
        EXPECT_NEAR(point[1], 1000 - 2 * c, 1e-3);
        EXPECT_NEAR(point[2], 2000 + s.z * c, 1e-3) << s.vx << ' ' << s.vz;
    }
    // The leader's own place is where it flies.
    double own[3];
    leader.ai.getFormationPoint(own);
    EXPECT_EQ(own[0], 1000);
    EXPECT_EQ(own[2], 2000);
}
