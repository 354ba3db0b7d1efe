// Group members with a leader: a column of five following a road route in
// order and keeping its spacing when the leader is destroyed, and the
// formation member's rejoin point and slot.
#include "FollowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;
using namespace AI;

namespace
{
class ColumnStatesTest : public CFollowTest
{
protected:
    // Vehicles 0x100, 0x200, ... at x = 200, 150, ... along the road's first
    // leg, heading east, in one group led by the first.
    void makeColumn(int count)
    {
        std::vector<int32_t> ids;
        for (int i = 0; i < count; ++i)
        {
            const int32_t gid = 0x100 * (i + 1);
            ids.push_back(gid);
            members.push_back(std::make_unique<SDrivenVehicle>(host, gid, GOT_TANK, kMonitored, kFollowAIConfig));
            members.back()->vehicle.place(200.0 - 50.0 * i, 0, 0);
        }
        group = std::make_unique<CGroupDouble>(host, 0x50, ids);
        for (auto& m : members)
        {
            m->vehicle.getCommandMonitor()->setGroup(0x50);
            m->vehicle.step();
        }
    }
    void command(const MissionManagerSpace::SWorldMessage& record)
    {
        for (auto& m : members)
            m->command(record);
    }
    void drive(int ticks)
    {
        for (int t = 0; t < ticks; ++t)
            for (auto& m : members)
            {
                m->tick();
                if (m->vehicle.moves)
                    moveByInputs(*m, 0.02);
            }
    }
    // How far along the road (east 800 m, then north) a vehicle is.
    static double alongRoad(const SDrivenVehicle& v)
    {
        const double x = v.vehicle.at[0], z = v.vehicle.at[2];
        return x < 790 ? x : 800 + std::max(0.0, z);
    }

    std::vector<std::unique_ptr<SDrivenVehicle>> members;
    std::unique_ptr<CGroupDouble> group;
};
} // namespace

TEST_F(ColumnStatesTest, AColumnOfFiveFollowsTheRoadInOrderAndKeepsItsSpacingWhenTheLeaderIsDestroyed)
{
    std::string error;
    ASSERT_TRUE(host.manager.getDBLandscape()->loadMap(GAME_TEST_FILE("/road.landscape"), error)) << error;
    makeColumn(5);
    command(formationOrder(4)); // column on the road
    command(waypointOrder(800, 700, 5, 36));
    drive(5);
    EXPECT_EQ(followStateId(*members[0]), VEHICLE_STATE_FOLLOW_ROAD);
    for (size_t i = 1; i < members.size(); ++i)
        EXPECT_EQ(followStateId(*members[i]), VEHICLE_STATE_FOLLOW_COLUMN) << i;

    double closest = 1e9;
    auto watch = [&](size_t from) {
        for (size_t i = from + 1; i < members.size(); ++i)
        {
            const double gap = alongRoad(*members[i - 1]) - alongRoad(*members[i]);
            EXPECT_GT(gap, 0.0) << "member " << i << " passed the one ahead";
            closest = std::min(closest, gap);
        }
    };
    for (int second = 0; second < 60; ++second)
    {
        drive(50);
        watch(0);
    }
    EXPECT_GT(alongRoad(*members[4]), 300.0) << "the column moves";
    EXPECT_GT(closest, 45.0) << "the safe interval of 50 m, never within 0.9 of it";

    // The leader is destroyed where it is (pushed off the road); the group
    // goes on under the next.
    SDrivenVehicle& dead = *members[0];
    dead.vehicle.setHealth(0);
    dead.vehicle.moves = false;
    dead.vehicle.setSpeed(0);
    dead.vehicle.place(dead.vehicle.at[0], dead.vehicle.at[2] + 40, 0);
    group->members.erase(group->members.begin());
    group->leader = group->members.front();
    closest = 1e9;
    for (int second = 0; second < 120; ++second)
    {
        drive(50);
        watch(1);
    }
    EXPECT_EQ(followStateId(*members[2]), VEHICLE_STATE_FOLLOW_COLUMN);
    const auto* column = dynamic_cast<const CVehicleStateFollowColumn*>(followState(*members[2]));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->getLeaderId(), 0x200);
    EXPECT_GT(closest, 45.0);
    // The new leader drove on to the waypoint on the road; the column
    // stands behind it, the interval kept.
    EXPECT_EQ(followStateId(*members[1]), VEHICLE_STATE_FOLLOW_ROAD);
    EXPECT_LT(distanceTo(*members[1], 800, 700), 10.0);
    for (size_t i = 2; i < members.size(); ++i)
    {
        const double gap = alongRoad(*members[i - 1]) - alongRoad(*members[i]);
        EXPECT_GT(gap, 45.0) << i;
        EXPECT_LT(gap, 100.0) << i;
        EXPECT_LT(speedOf(*members[i]), 0.1) << i;
    }
}

// The distance to the one ahead along the path is measured again about
// once a second (every 1 to 1.2 s) while the column closes up and drives
// off, not once and then hardly ever again.
TEST_F(ColumnStatesTest, AMemberMeasuresItsDistanceAlongThePathAboutOnceASecond)
{
    std::string error;
    ASSERT_TRUE(host.manager.getDBLandscape()->loadMap(GAME_TEST_FILE("/road.landscape"), error)) << error;
    makeColumn(3);
    command(formationOrder(4)); // column on the road
    command(waypointOrder(800, 700, 5, 36));
    drive(5);
    const auto* column = dynamic_cast<const CVehicleStateFollowColumn*>(followState(*members[2]));
    ASSERT_NE(column, nullptr);
    int measured = 0, ticks = 0;
    float last = column->getPathDistance();
    for (; ticks < 30 * 50; ++ticks)
    {
        drive(1);
        if (column->getPathDistance() != last)
            ++measured, last = column->getPathDistance();
    }
    // 30 s: 25 to 30 measures (a few perhaps of the same distance), and the
    // state's other updates of it.
    EXPECT_GE(measured, 20) << "the path distance measured " << measured << " times in " << ticks << " ticks";
    EXPECT_LE(measured, 40);
}

TEST_F(ColumnStatesTest, AMemberWhoseLeaderIsDestroyedRejoinsAtLeastThreeSearchDistancesPastIt)
{
    makeColumn(2); // leader at x = 200, the member at 150
    command(formationOrder(5)); // column across country
    command(waypointOrder(1000, 0, 5, 36));
    drive(50 * 5);
    ASSERT_EQ(followStateId(*members[1]), VEHICLE_STATE_FOLLOW_COLUMN);
    SDrivenVehicle& dead = *members[0];
    const double lx = dead.vehicle.at[0];
    dead.vehicle.setHealth(0);
    dead.vehicle.moves = false;
    dead.vehicle.setSpeed(0);
    group->members.erase(group->members.begin());
    group->leader = group->members.front();
    drive(1);
    ASSERT_EQ(followStateId(*members[1]), VEHICLE_STATE_FOLLOW);
    const auto* follow = dynamic_cast<const CVehicleStateFollow*>(followState(*members[1]));
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->isRejoinPending());
    // The member was about 50 m behind: 3 S = 60 m beyond the old leader.
    EXPECT_NEAR(follow->getRejoinPoint().x(), lx + 60.0, 1.0);
    EXPECT_NEAR(follow->getRejoinPoint().z(), 0.0, 1e-6);
    float offset[2] = {1, 1};
    members[1]->ai->getFormationOffset(offset);
    EXPECT_EQ(offset[0], 0.0f);
    EXPECT_EQ(offset[1], 0.0f);
    // It drives past the wreck to the rejoin point and on to the waypoint.
    int ticks = 0;
    for (; ticks < 50 * 60 && follow->isRejoinPending(); ++ticks)
        drive(1);
    EXPECT_FALSE(follow->isRejoinPending()) << "within S of the rejoin point";
    EXPECT_GT(members[1]->vehicle.at[0], lx + 60.0 - 20.0);
    drive(50 * 90);
    EXPECT_LT(distanceTo(*members[1], 1000, 0), 12.0);
}

TEST_F(ColumnStatesTest, AFormationMemberKeepsItsSlotBesideTheLeader)
{
    makeColumn(2);
    command(formationOrder(6)); // formation
    command(waypointOrder(1500, 0, 5, 36));
    drive(5);
    ASSERT_EQ(followStateId(*members[0]), VEHICLE_STATE_FOLLOW);
    ASSERT_EQ(followStateId(*members[1]), VEHICLE_STATE_FOLLOW_FORMATION);
    float offset[2] = {0, 0};
    members[1]->ai->getFormationOffset(offset);
    ASSERT_GT(std::hypot(offset[0], offset[1]), 1.0f) << "a slot of its own";
    // The slot is taken where the member stood: within 3 m of it, it holds.
    EXPECT_EQ(members[1]->ai->getBrakeDemand(), 4.0);
    const auto* formation = dynamic_cast<const CVehicleStateFollowFormation*>(followState(*members[1]));
    ASSERT_NE(formation, nullptr);
    drive(50 * 60);
    // Leader heading east: the slot is the offset itself, led by the speed.
    const SDrivenVehicle& leader = *members[0];
    const double lead = 1.5 * std::min(speedOf(leader), 10.0);
    const double sx = leader.vehicle.at[0] + offset[0] + lead, sz = leader.vehicle.at[2] + offset[1];
    EXPECT_LT(distanceTo(*members[1], sx, sz), 15.0) << "slot " << sx << ", " << sz << " member at "
                                                      << members[1]->vehicle.at[0] << ", " << members[1]->vehicle.at[2];
    EXPECT_GT(speedOf(*members[1]), 5.0);
}

TEST_F(ColumnStatesTest, AFormationMemberAheadOfItsSlotDrivesParallelAtAHalfOfTheLeadersSpeed)
{
    makeColumn(2);
    command(formationOrder(6));
    command(waypointOrder(3000, 0, 5, 72));
    // The leader is driven by the test: east at 8 m/s.
    SDrivenVehicle& leader = *members[0];
    SDrivenVehicle& member = *members[1];
    const auto step = [&](int ticks) {
        for (int i = 0; i < ticks; ++i)
        {
            leader.vehicle.at[0] += 8 * 0.02;
            leader.vehicle.setSpeed(8);
            leader.vehicle.step();
            member.tick();
            moveByInputs(member, 0.02);
        }
    };
    step(5);
    ASSERT_EQ(followStateId(member), VEHICLE_STATE_FOLLOW_FORMATION);
    float offset[2] = {0, 0};
    member.ai->getFormationOffset(offset);
    ASSERT_NEAR(offset[0], -50.0f, 1.0f) << "its slot 50 m behind the leader, taken where they stood";
    const auto* formation = dynamic_cast<const CVehicleStateFollowFormation*>(followState(member));
    ASSERT_NE(formation, nullptr);
    // Now the member finds itself 60 m ahead of the leader.
    leader.vehicle.place(0, 0, 0);
    member.vehicle.place(60, 0, 0);
    member.vehicle.setSpeed(4);
    step(50 * 3);
    EXPECT_TRUE(formation->isHoldingCourse()) << "its slot lies behind it";
    EXPECT_NEAR(speedOf(member), 0.475 * 8, 0.5);
    EXPECT_NEAR(member.vehicle.heading, 0.0f, 0.05f) << "parallel to the leader";
    // The leader draws level and the slot comes ahead: it steers for the slot.
    int ticks = 0;
    for (; ticks < 50 * 60 && formation->isHoldingCourse(); ++ticks)
        step(1);
    EXPECT_FALSE(formation->isHoldingCourse());
}
