// The formation hold: the wanted track by the distance to the point, the
// overshoot's slowing, the leader's spiral climb order and its height, the
// climb rate of the climb-time table, and the end once the leader is parked.
#include "FigureTestHost.h"

#include "ai/plane/combat/HoldFormation.h"
#include "ai/plane/controller/FlightMessages.h"

#include <cmath>
#include <memory>

using namespace figure_test;
using R = AI::CPlaneAI;

namespace
{
// A leader and its wingman (the crew) in one group, the leader first.
struct SFormationPair
{
    explicit SFormationPair(flight_test::CFlightHost& host)
        : wingman(host, 100), leader(host, 200), group(host, 300)
    {
        group.members = {leader.getGID(), wingman.plane.getGID()};
        leader.setCommandValue(BODY_GROUP_COMMAND, 300, 0);
        wingman.plane.setCommandValue(BODY_GROUP_COMMAND, 300, 0);
        leader.fly(0, 3000, 0, 100, 0, 0);
        wingman.plane.fly(-100, 3000, 30, 100, 0, 0);
    }
    SFigureCrew wingman;
    CFigurePlane leader;
    flight_test::CTestGroup group;
};

AI::SAIEvent spiralOrder(int32_t side, int32_t height)
{
    AI::SAIEvent event;
    event.m_uKind = SimulationSystem::FLIGHT_TASK_SPIRAL_CLIMB;
    event.m_iParam1 = side, event.m_iParam2 = height;
    return event;
}
} // namespace

TEST(HoldFormation, TheTrackBlendsTowardThePointByItsDistance)
{
    using T = AI::CPlaneHoldFormation;
    // Formation along +x, the point to the side (+z), the point a moment on ahead (-z).
    const float f[3] = {1, 0, 0}, toP[3] = {0, 0, 1}, ahead[3] = {0, 0, -1};
    struct SCase
    {
        float distance, horizontal;
        bool circling;
        float approach;
        float x, z;
    };
    const SCase cases[] = {
        {501, 501, false, 0, 0.6f, 0.4f},    // far blend: toward the point itself
        {501, 30, false, 0, 0.9f, 0.1f},     // ... flying parallel when close horizontally
        {499, 499, false, 0, 0.6f, -0.4f},   // near blend: toward the point a moment on
        {499, 50, false, 0, 0.9f, -0.1f},
        {2700, 2700, false, 0, 0, 1},        // straight at the point
        {400, 400, true, 2, 0.9f, -0.1f},    // circling, near the centre's line
        {400, 400, true, 10, 0, 1},          // circling, well off it
    };
    for (const SCase& c : cases)
    {
        T::STrackInputs in{c.distance, c.horizontal, {}, {}, {}, c.circling, c.approach, 150};
        std::copy(f, f + 3, in.formation);
        std::copy(toP, toP + 3, in.toPoint);
        std::copy(ahead, ahead + 3, in.ahead);
        float out[3];
        T::desiredTrack(in, out);
        EXPECT_NEAR(out[0], c.x, 1e-5) << c.distance << " " << c.horizontal;
        EXPECT_NEAR(out[2], c.z, 1e-5) << c.distance << " " << c.horizontal;
    }
}

TEST(HoldFormation, AnOvershootingWingmanSlowsAtMost20KmhInTrailAnd40Otherwise)
{
    EXPECT_FLOAT_EQ(AI::CPlaneHoldFormation::overshootSlowing(4, 1000), 20);
    EXPECT_FLOAT_EQ(AI::CPlaneHoldFormation::overshootSlowing(4, 100), 10);
    EXPECT_FLOAT_EQ(AI::CPlaneHoldFormation::overshootSlowing(1, 1000), 40);
    EXPECT_FLOAT_EQ(AI::CPlaneHoldFormation::overshootSlowing(3, 10), 20);
}

TEST(HoldFormation, TheRunningAverageKeepsItsLast25Samples)
{
    AI::CPlaneHoldFormation::CAverage average;
    EXPECT_FLOAT_EQ(average.mean(), 0);
    for (int i = 0; i < 25; ++i)
        average.push(1);
    EXPECT_FLOAT_EQ(average.mean(), 1);
    for (int i = 0; i < 5; ++i)
        average.push(6);
    EXPECT_FLOAT_EQ(average.mean(), 2) << "20 ones and 5 sixes";
}

TEST_F(FigureFixture, TheLeadersSpiralOrderFliesTheClimbUntilPastItsWholeMetreHeight)
{
    SFormationPair pair(host);
    AI::CPlaneAI& ai = pair.wingman.ai;
    AI::CPlaneHoldFormation hold(&ai, 0);
    AI::SAIEvent other;
    other.m_uKind = SimulationSystem::FLIGHT_TASK_FORMATION;
    hold.handleEvent(200, other);
    EXPECT_EQ(hold.getClimb(), nullptr) << "other tasks are not its business";
    hold.handleEvent(200, spiralOrder(-1, 3400));
    ASSERT_NE(hold.getClimb(), nullptr);
    EXPECT_FLOAT_EQ(hold.getStopHeight(), 3400.0f) << "the whole number taken by value";
    EXPECT_EQ(hold.getClimb()->getDirection(), -1);
    // Below the height the spiral flies: its first bank, 24.5 to the left.
    hold.update(0.02);
    EXPECT_NE(hold.getClimb(), nullptr);
    EXPECT_EQ(pair.wingman.samples(R::REG_ROLL), 1);
    // A new order replaces the climb; its side is only a sign.
    hold.handleEvent(200, spiralOrder(7, 3600));
    EXPECT_EQ(hold.getClimb()->getDirection(), 1);
    // Past the height: the climb goes and the formation is held again.
    pair.wingman.plane.fly(-100, 3700, 30, 100, 0, 0);
    hold.update(0.02);
    EXPECT_EQ(hold.getClimb(), nullptr);
    EXPECT_FLOAT_EQ(hold.getStopHeight(), 0);
    EXPECT_EQ(pair.wingman.samples(R::REG_SPEED), 2);
}

TEST_F(FigureFixture, TheFormationHoldFeedsOnlyWhileBothFlyAndEndsWithTheLeaderParked)
{
    SFormationPair pair(host);
    AI::CPlaneAI& ai = pair.wingman.ai;
    AI::CPlaneHoldFormation hold(&ai, 0);
    // Standing on the ground: only the ignition timer runs.
    pair.wingman.plane.fly(-100, 2, 30);
    hold.update(0.02);
    EXPECT_EQ(pair.wingman.samples(R::REG_ROLL), 0);
    EXPECT_LT(hold.getIgnitionTimer(), 0);
    pair.wingman.plane.fly(-100, 3000, 30, 100, 0, 0);
    hold.update(0.02);
    EXPECT_EQ(pair.wingman.samples(R::REG_ROLL), 1);
    EXPECT_EQ(hold.status(), 0);
    pair.leader.fly(0, 5, 0, 0.5f, 0, 0);
    EXPECT_EQ(hold.status(), 1) << "the leader parked";
    pair.leader.fly(0, 5, 0, 3, 0, 0);
    EXPECT_EQ(hold.status(), 0) << "still rolling";
    // Without a leader it feeds nothing.
    pair.group.members = {pair.wingman.plane.getGID()};
    hold.update(0.02);
    EXPECT_EQ(pair.wingman.samples(R::REG_ROLL), 1);
    EXPECT_EQ(hold.status(), 0);
}

TEST_F(FigureFixture, HighUpTheClimbRateComesFromTheHighestThousandMetresThatTakeTime)
{
    SFigureCrew crew(host, 100);
    crew.plane.climbRate = 8;
    EXPECT_FLOAT_EQ(AI::CPlaneHoldFormation::climbRateAt(crew.plane, 6000), 8);
}

TEST_F(FigureFixture, APointFarStraightBehindGivesNoTurnOfItsOwnAndSlowsTheWingman)
{
    SFormationPair pair(host);
    AI::CPlaneAI& ai = pair.wingman.ai;
    double point[3];
    ai.getFormationPoint(point);
    // 3000 m ahead of its place, on the formation's line and height.
    pair.wingman.plane.fly(point[0] + 3000, point[1], point[2], 100, 0, 0);
    pair.leader.eas = 100;
    AI::CPlaneHoldFormation hold(&ai, 0);
    hold.update(0.02);
    EXPECT_NEAR(hold.getTrack()[0], -1, 1e-4) << "straight at the point";
    EXPECT_TRUE(hold.isOvershooting());
    EXPECT_FLOAT_EQ(pair.wingman.error(R::REG_ROLL), 0) << "180 degrees folds to 0";
    EXPECT_LT(hold.getSpeedDemand(), 100 * 3.6f) << "slower than the formation";
}
