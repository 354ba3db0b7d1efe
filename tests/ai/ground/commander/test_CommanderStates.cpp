// The commander machine's states: the request table, the turn and its
// wrap thresholds, the engine switch pulses, the point and object
// followers' stops and speeds, the formation's column speed.
#include "CommanderTestSupport.h"

#include "ai/ground/commander/CommanderFollowStates.h"
#include "ai/ground/commander/CommanderFormation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace SimulationSystem;
using namespace AI;

namespace
{
constexpr double kPi = std::numbers::pi;
// It matches no state number in the table, so a cell cannot be read both ways.
constexpr int32_t S = -100; // the cell "stays"

// The tank belongs to no group, which makes it the "alone" vehicle wherever a test also sets up a
// group.
class CommanderStatesTest : public ::testing::Test
{
protected:
    void send(const SObjectMessage& m) { tank.ai->receiveCustomMessage(-1, &m); }

    CDriveHost host;
    SDrivenVehicle tank{host, 0x100, GOT_TANK, kWithMonitor};
};

TEST_F(CommanderStatesTest, TheRequestTableOfTheTopLevelStates)
{
    SDrivenVehicle leader(host, 0x200, GOT_TANK, kWithMonitor);
    SDrivenVehicle member(host, 0x300, GOT_TANK, kWithMonitor);
    CGroupDouble group{host, 0x50};
    joinGroup(group, {&leader, &member});
    // The column order of both arrays below: cell i is the outcome when states[i] is the current
    // state.
    const int32_t states[] = {2, 8, 13, 14, 15, 16};
    struct SRow
    {
        int32_t code;
        int32_t next[6];       // alone
        int32_t withLeader[6]; // a member led by another tank
    };
    // A cell that names its own column's state is not the same as S. Code 15 in state 8, alone,
    // gives 8: the state is kept but the request is used up. With S the state is kept too, but the
    // code stays stored and can be answered later from another state. So code 15 without a leader
    // is dropped, while code 2 in state 13 waits.
    const SRow rows[] = {
        {1, {8, S, 8, 8, 8, 8}, {8, S, 8, 8, 8, 8}},
        {2, {S, 2, S, S, S, S}, {S, 2, S, S, S, S}},
        {3, {S, 3, S, S, S, S}, {S, 3, S, S, S, S}},
        {9, {9, 9, 9, 9, 9, 9}, {9, 9, 9, 9, 9, 9}},
        {12, {12, 12, 12, 12, 12, 12}, {12, 12, 12, 12, 12, 12}},
        {13, {13, 13, S, 13, 13, 13}, {13, 13, S, 13, 13, 13}},
        {14, {14, 14, 14, S, S, 14}, {14, 14, 14, S, S, 14}},
        {15, {2, 8, 13, 14, S, 16}, {15, 15, 15, 15, S, 15}},
        {16, {16, 16, 16, 16, 16, S}, {16, 16, 16, 16, 16, S}},
        {17, {S, S, S, S, S, 2}, {S, S, S, S, S, 2}},
        {42, {S, S, S, S, S, S}, {S, S, S, S, S, S}},
    };
    for (const SRow& row : rows)
        for (int i = 0; i < 6; ++i)
            for (const bool led : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "code " << row.code << " in " << states[i] << (led ? " led" : ""));
                // A fresh copy for each call, because nextCommanderState clears the code it is
                // given once the request is answered.
                int32_t code = row.code;
                const int32_t expected = led ? row.withLeader[i] : row.next[i];
                const int32_t next = nextCommanderState(code, states[i], led ? *member.ai : *tank.ai);
                if (expected == S)
                {
                    EXPECT_EQ(next, states[i]);
                    EXPECT_EQ(code, row.code) << "the code stays stored";
                }
                else
                {
                    // The expected state may equal the current one, so the cleared code below is
                    // what proves that the request was answered.
                    EXPECT_EQ(next, expected);
                    EXPECT_EQ(code, CommanderRequest::kNone) << "consumed";
                }
            }
}

// The rest is the ordered angle less the angle turned, kept in a window one full circle wide that
// leans to the ordered side: -135 to 225 degrees for a positive order, -315 to 135 for a negative
// one. Drifting 2.0 rad the wrong way on a +90 degree order leaves 3.57 rad, about 205 degrees,
// still turned the ordered way. At 2.5 rad the rest is 4.07, about 233 degrees, and becomes -2.21.
TEST(CommanderTurn, TheWrapThresholdsFollowTheSideOfTheTurn)
{
    struct SCase
    {
        double m, turned, u;
    };
    const SCase cases[] = {
        {kPi, 0, kPi},                            // a half turn is not wrapped
        {kPi / 2, kPi / 2, 0},                    // done
        {kPi / 2, -2.0, kPi / 2 + 2.0},           // 3.57: below 225 degrees
        {kPi / 2, -2.5, kPi / 2 + 2.5 - 2 * kPi}, // beyond 225 degrees: the short way
        {kPi / 2, 2.5, kPi / 2 - 2.5},            // -0.93
        {0.1, 3.0, 0.1 - 3.0 + 2 * kPi},          // below -135 degrees
        {-kPi / 2, -1.0, -kPi / 2 + 1.0},
        {-0.1, -2.0, -0.1 + 2.0},                 // 1.9: below 135 degrees
        {-0.1, -3.0, -0.1 + 3.0 - 2 * kPi},       // beyond 135 degrees for a turn to -
        {-kPi, 2.0, -kPi - 2.0},                  // -5.14: above -315 degrees
        {-kPi, 2.4, -kPi - 2.4 + 2 * kPi},        // below -315 degrees
        {0, 3.0, -3.0},                           // no turn is not wrapped
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(CVehicleCommanderStateTurn::remainingTurn(c.m, c.turned), c.u, 1e-9) << c.m << " " << c.turned;
}

TEST_F(CommanderStatesTest, ATurnSteersUntilTheHeadingReachesTheAngle)
{
    // Step 5 is +90 degrees, 1.5708 rad, just over the 1.5 rad limit on the steer direction, so
    // the first check sees the limit and not the angle.
    STankOrder turn(4, {{TANK_ARG_ANGLE_NUM, 5}});
    send(turn.message);
    tank.tick();
    ASSERT_EQ(commanderState(*tank.ai), VEHICLE_COMMANDER_STATE_TURN);
    const float* s = tank.ai->getSteerTarget();
    EXPECT_NEAR(std::atan2(s[2], s[0]), 1.5, 1e-5) << "at most 1.5 rad off the heading";
    // Placing the vehicle at the new heading stands in for the turn; the reference heading taken
    // at the start of the order must survive it.
    tank.vehicle.place(0, 0, kPi / 2);
    tank.tick();
    s = tank.ai->getSteerTarget();
    EXPECT_NEAR(std::atan2(s[2], s[0]), kPi / 2, 1e-5) << "turned: the steer direction is the heading";

    // A half turn from the new heading is not wrapped; after a release the
    // next order takes a new reference.
    send(orderEnd(4));
    STankOrder back(4, {{TANK_ARG_ANGLE_NUM, 7}});
    send(back.message);
    tank.tick();
    s = tank.ai->getSteerTarget();
    // The rest is a half turn, cut to 1.5 rad on the positive side. The sum, about 3.07, stays
    // below pi, so atan2 returns it without a jump in sign.
    EXPECT_NEAR(std::atan2(s[2], s[0]), kPi / 2 + 1.5, 1e-5);
}

TEST_F(CommanderStatesTest, EngineOffPressesTheSwitchEvery120TicksWhileTheEngineRuns)
{
    STankOrder off(14);
    send(off.message);
    tank.vehicle.setCommandValue(PLATFORM_ENGINE_COMMAND, PLATFORM_ENGINE_RUNNING, 0);
    std::vector<int32_t> pressed;
    // Long enough for two presses 120 ticks apart. The count also shows that a press lasts a
    // single tick, since a held switch would be recorded on every tick.
    for (int i = 0; i < 300; ++i)
    {
        tank.tick();
        if (tank.ai->getCommanderInputs().engineStart.getValue() == VehicleInput::kPressed)
            pressed.push_back(tank.vehicle.getBodyTicks());
    }
    ASSERT_EQ(pressed.size(), 2u);
    // Presses fall on body ticks divisible by 120, so they follow the vehicle's own tick count and
    // not the time since the order.
    EXPECT_EQ(pressed[0] % 120, 0);
    EXPECT_EQ(pressed[1] - pressed[0], 120);
    EXPECT_TRUE(tank.ai->isEngineStop());
    EXPECT_EQ(tank.ai->getCommanderBrakeDemand(), 1.0);
    // The engine off: no more presses.
    tank.vehicle.setCommandValue(PLATFORM_ENGINE_COMMAND, 0, 0);
    // 130 ticks are more than one full period, so a press that was still due would show up here.
    for (int i = 0; i < 130; ++i)
    {
        tank.tick();
        EXPECT_EQ(tank.ai->getCommanderInputs().engineStart.getValue(), 0);
    }
}

TEST(CommanderFollowObject, TheRoadSpeedFallsWithinEightSearchDistances)
{
    // S = 20: l / 160 between 40 and 160 m, at least 0.25.
    EXPECT_DOUBLE_EQ(followObjectSpeedFactor(20, 20), 0.25);
    EXPECT_DOUBLE_EQ(followObjectSpeedFactor(40, 20), 0.25);
    EXPECT_DOUBLE_EQ(followObjectSpeedFactor(80, 20), 0.5);
    EXPECT_DOUBLE_EQ(followObjectSpeedFactor(120, 20), 0.75);
    EXPECT_DOUBLE_EQ(followObjectSpeedFactor(160, 20), 1.0);
    EXPECT_DOUBLE_EQ(followObjectSpeedFactor(500, 20), 1.0);
}

TEST_F(CommanderStatesTest, AMoveOrderDrivesToThePointAndStopsWithinTheSearchDistance)
{
    STankOrder move(1, {{TANK_ARG_SPEED, 1}}, 100, 0);
    send(move.message);
    // A single tick is enough to enter MoveTo; the second gives its inner machine time to be
    // checked as well.
    tank.tick(2);
    ASSERT_EQ(commanderState(*tank.ai), VEHICLE_COMMANDER_STATE_MOVETO);
    // commanderSubState gives -1 outside MoveTo, so this also confirms which outer state is
    // current.
    EXPECT_EQ(commanderSubState(*tank.ai), VEHICLE_COMMANDER_STATE_FOLLOW_POINT);
    EXPECT_GT(tank.ai->getSpeedLimit(), 0.0f);
    EXPECT_EQ(tank.ai->getCommanderBrakeDemand(), 0.0);
    // The steer target is a direction, not the point: the order's point at x = 100 shows up as 1
    // along x.
    EXPECT_NEAR(tank.ai->getSteerTarget()[0], 1.0f, 1e-6);
    // Within S = 20 m of the point it stands.
    tank.vehicle.place(85, 0, 0);
    // At x = 85 the tank is 15 m short of the point at 100, inside the 20 m.
    tank.tick();
    EXPECT_EQ(tank.ai->getSpeedLimit(), 0.0f);
    EXPECT_EQ(tank.ai->getCommanderBrakeDemand(), 1.0);
}

TEST_F(CommanderStatesTest, FollowingAnObjectAcrossCountryStopsNearIt)
{
    SDrivenVehicle followed(host, 0x600, GOT_TANK, kWithMonitor);
    followed.vehicle.place(0, 100, 0);
    followed.vehicle.step();
    // The order carries the id of the vehicle body, not of its driver. No road argument is given,
    // so the follower goes across country.
    STankOrder follow(2, {{TANK_ARG_SPEED, 1}}, 0, 0, followed.vehicle.getGID());
    send(follow.message);
    tank.tick(2);
    EXPECT_EQ(commanderSubState(*tank.ai), VEHICLE_COMMANDER_STATE_FOLLOW_OBJECT);
    // The order's own point is (0, 0) and the object stands at z = 100, so steering along +z shows
    // that the object's position is used.
    EXPECT_NEAR(tank.ai->getSteerTarget()[2], 1.0f, 1e-6) << "toward the object";
    followed.vehicle.place(0, 10, 0);
    followed.vehicle.step();
    // The object has come in from z = 100 to z = 10, within the search distance, so the follower
    // brakes without having reached it.
    tank.tick();
    EXPECT_EQ(tank.ai->getCommanderBrakeDemand(), 1.0);
    EXPECT_EQ(tank.ai->getSpeedLimit(), 0.0f);
}

// The first two arguments are the gap and the speed of the vehicle in front, the third the
// interval, the fifth the follower's top speed. The fourth is 1 or -1, with -1 used for the cases
// behind a turn.
TEST(CommanderColumn, TheSpeedKeepsTheIntervalToTheVehicleInFront)
{
    // Starts false, so the true after the first call was set by that call, at a gap well inside
    // the interval.
    bool forget = false;
    // c = 50 m.
    EXPECT_EQ(commanderColumnSpeed(40, 5, 50, 1, 10, forget), 0);
    EXPECT_TRUE(forget);
    EXPECT_EQ(commanderColumnSpeed(48, 5, 50, 1, 10, forget), 5) << "inside the interval: the predecessor's speed";
    // Same gap as the line above, but the vehicle in front is almost standing: the follower stops
    // and does not creep along at 0.8.
    EXPECT_EQ(commanderColumnSpeed(48, 0.8, 50, 1, 10, forget), 0);
    // 0.9 of the speed in front: 5 * 0.9 = 4.5. At a gap of 120, the next line, the reduction no
    // longer applies.
    EXPECT_NEAR(commanderColumnSpeed(70, 5, 50, -1, 10, forget), 4.5, 1e-12) << "behind a turn";
    EXPECT_EQ(commanderColumnSpeed(120, 5, 50, -1, 10, forget), 5);
    EXPECT_EQ(commanderColumnSpeed(120, 0, 50, 1, 10, forget), 10) << "a wide gap behind a standing vehicle";
    // Behind a crawling vehicle at a medium gap the follower takes half its speed, 0.4 / 2 = 0.2.
    EXPECT_EQ(commanderColumnSpeed(70, 0.4, 50, 1, 10, forget), 0.2);
    EXPECT_TRUE(forget);
}
} // namespace

namespace
{
TEST(CommanderFormation, AMemberStandsAtItsSlotAndDrivesTowardIt)
{
    CDriveHost host;
    SDrivenVehicle leader(host, 0x200, GOT_TANK, kWithMonitor);
    SDrivenVehicle member(host, 0x300, GOT_TANK, kWithMonitor);
    CGroupDouble group{host, 0x50};
    // The leader comes first in the list. The member needs a leader other than itself, or the
    // formation order would not bring it into FollowFormation.
    joinGroup(group, {&leader, &member});
    STankOrder wedge(7, {{TANK_ARG_FORMATION, 3}});
    member.ai->receiveCustomMessage(-1, &wedge.message);
    member.tick();
    ASSERT_EQ(commanderState(*member.ai), VEHICLE_COMMANDER_STATE_FOLLOW_FORMATION);
    float offset[2];
    // Fills x and z of the slot. The test uses them directly as world coordinates, which relies on
    // the leader staying at its starting place: it is neither moved nor ticked here.
    member.ai->getFormationOffset(offset);
    // Far from the slot: it drives toward it.
    member.vehicle.place(offset[0] - 200, offset[1], 0);
    // The member now stands 200 m short of its slot along x and level with it in z, so the way to
    // the slot is straight along +x.
    member.tick();
    EXPECT_GT(member.ai->getSpeedLimit(), 0.0f);
    EXPECT_EQ(member.ai->getCommanderBrakeDemand(), 0.0);
    EXPECT_GT(member.ai->getSteerTarget()[0], 0.9f) << "toward the slot ahead";
    // At the slot: it stands.
    member.vehicle.place(offset[0], offset[1], 0);
    // With the distance to the slot at zero, the limit drops to 0 and the brake is fully on, the
    // same way of standing that the point and object followers use.
    member.tick();
    EXPECT_EQ(member.ai->getSpeedLimit(), 0.0f);
    EXPECT_EQ(member.ai->getCommanderBrakeDemand(), 1.0);
}
} // namespace
