// Keeping a column's interval and a formation's slot.
#include "ai/ground/paths/ColumnLaw.h"
#include "ai/ground/paths/FormationSlot.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace AI;

namespace
{
SColumnSituation situation(double distance, double predecessorSpeed)
{
    SColumnSituation s;
    s.distance = distance;
    s.interval = 50;
    s.predecessorSpeed = predecessorSpeed;
    s.topSpeed = 12;
    s.cruiseSpeed = 6;
    return s;
}
} // namespace

TEST(ColumnLaw, TheIntervalFollowsTheDensity)
{
    const SColumnIntervals intervals{31, 52, 83};
    EXPECT_EQ(columnInterval(1, intervals), 31);
    EXPECT_EQ(columnInterval(2, intervals), 52);
    EXPECT_EQ(columnInterval(3, intervals), 83);
    EXPECT_EQ(columnInterval(0, intervals), 52);
    EXPECT_EQ(columnInterval(-7, intervals), 52);
    EXPECT_EQ(columnInterval(1, SColumnIntervals{}), 30);
}

TEST(ColumnLaw, BehindAMovingPredecessorTheFollowerClosesUpByTheSquareRootOfTheGap)
{
    struct SCase
    {
        double distance, predecessorSpeed, speed;
        bool settle;
    };
    const double gain = 5.0 * (1.0 + 0.3 * (std::sqrt(1.2) - 1.0));
    const SCase cases[] = {
        {60, 5, gain, false},        // about 5.14 m/s
        {44.9, 5, 0, true},          // within 0.9 c
        {45, 5, 0, true},            // 0.9 c itself
        {48, 5, 5, false},           // within c: the predecessor's speed
        {48, 0.8, 0, true},          // within c, slow predecessor: stand
        {199, 5, std::min(12.0, 5.0 * (1.0 + 0.3 * (std::sqrt(199.0 / 50) - 1))), false},
        {201, 5, 12, false},         // beyond 4 c: top speed
        {150, 11, 12, false},        // capped at the top speed
    };
    for (const SCase& c : cases)
    {
        const SColumnSpeed out = columnSpeed(situation(c.distance, c.predecessorSpeed));
        EXPECT_NEAR(out.speed, c.speed, 1e-9) << "H " << c.distance << " P " << c.predecessorSpeed;
        EXPECT_EQ(out.settle, c.settle) << "H " << c.distance << " P " << c.predecessorSpeed;
        EXPECT_FALSE(out.hold);
    }
    EXPECT_NEAR(columnSpeed(situation(60, 5)).speed, 5.14, 0.005);
    // A predecessor behind along the look-ahead, or an obstacle reported.
    SColumnSituation s = situation(80, 5);
    s.predecessorBehind = true;
    EXPECT_NEAR(columnSpeed(s).speed, 4.5, 1e-9);
    s = situation(300, 5);
    s.obstacleReported = true;
    EXPECT_NEAR(columnSpeed(s).speed, 5, 1e-9);
}

TEST(ColumnLaw, BehindAStandingPredecessorTheFollowerHoldsThenCreepsThenDrives)
{
    struct SCase
    {
        double distance, predecessorSpeed, speed;
        bool settle, hold;
    };
    const SCase cases[] = {
        {120, 0, 3, false, false},     // standing 120 m ahead: 3 m/s
        {151, 0, 12, false, false},    // beyond 3 c: top speed
        {120, 0.3, 6, false, false},   // creeping, not standing: cruise speed
        {99, 0, 0.27, true, true},     // closer than 2 c: holds
        {80, 0, 0, true, true},
        {97, 0.2, 0.21, true, false},  // creeping at 0.2, 97 m: 0.21 m/s
        {60, 0.4, 0.2, true, false},   // P / 2 below 1.8 c
    };
    for (const SCase& c : cases)
    {
        const SColumnSpeed out = columnSpeed(situation(c.distance, c.predecessorSpeed));
        EXPECT_NEAR(out.speed, c.speed, 1e-9) << "H " << c.distance << " P " << c.predecessorSpeed;
        EXPECT_EQ(out.settle, c.settle) << "H " << c.distance;
        EXPECT_EQ(out.hold, c.hold) << "H " << c.distance;
    }
}

TEST(ColumnLaw, AHoldingFollowerBrakesWithDemandFour)
{
    SColumnBrake b;
    b.interval = 50;
    // Standing predecessor 80 m ahead, small turn: held.
    b.distance = 80;
    b.hold = true;
    bool moving = true;
    EXPECT_EQ(columnBrakeDemand(b, &moving), kBrakeHold);
    EXPECT_FALSE(moving);
    // The same with a turn to make: held too, still moving.
    b.turnCommand = 0.2;
    EXPECT_EQ(columnBrakeDemand(b, &moving), kBrakeHold);
    EXPECT_TRUE(moving);
    // Close behind a standing predecessor without holding: brake 1.
    b = SColumnBrake{};
    b.distance = 40;
    b.commandedSpeed = 0;
    EXPECT_EQ(columnBrakeDemand(b, &moving), kBrakeSlow);
    EXPECT_FALSE(moving);
    // A moving predecessor: released when speeding up, 1 when slowing down,
    // 4 when the commanded speed is nothing.
    b = SColumnBrake{};
    b.distance = 60;
    b.predecessorSpeed = 5;
    b.commandedSpeed = 5;
    b.speedError = 1;
    EXPECT_EQ(columnBrakeDemand(b), kBrakeRelease);
    b.speedError = -1;
    EXPECT_EQ(columnBrakeDemand(b), kBrakeSlow);
    b.blocked = true;
    EXPECT_EQ(columnBrakeDemand(b), kBrakeRelease);
    b.reverse = true;
    b.blocked = false;
    b.speedError = 1;
    EXPECT_EQ(columnBrakeDemand(b), kBrakeSlow);
    b.commandedSpeed = 0.05;
    EXPECT_EQ(columnBrakeDemand(b), kBrakeHold);
}

TEST(FormationSlot, TheSlotTurnsWithTheLeaderAndLeadsByOneAndAHalfSecondsOfItsSpeed)
{
    struct SCase
    {
        TVec3 heading;
        double speed;
        TVec3 slot;
    };
    const TVec3 leader(1000, 5, 2000);
    // Offset: 20 m behind, 10 m to the +z side when heading +x.
    const SCase cases[] = {
        {TVec3(1, 0, 0), 0, TVec3(980, 0, 2010)},
        {TVec3(1, 0, 0), 4, TVec3(986, 0, 2010)},
        {TVec3(1, 0, 0), 25, TVec3(995, 0, 2010)}, // the lead stops at 15 m
        {TVec3(0, 0, 1), 0, TVec3(990, 0, 1980)},
        {TVec3(0, 0, -1), 0, TVec3(1010, 0, 2020)},
        {TVec3(-1, 0, 0), 10, TVec3(1005, 0, 1990)},
    };
    for (const SCase& c : cases)
    {
        const TVec3 slot = formationSlot(leader, c.heading, c.heading, c.speed, -20, 10);
        EXPECT_NEAR(slot.x(), c.slot.x(), 1e-9) << c.heading.x() << "," << c.heading.z() << " at " << c.speed;
        EXPECT_NEAR(slot.z(), c.slot.z(), 1e-9) << c.heading.x() << "," << c.heading.z() << " at " << c.speed;
        EXPECT_EQ(slot.y(), 0.0);
    }
    // Reversing: the offset turns with the heading, the lead with the
    // direction driven.
    const TVec3 slot = formationSlot(leader, TVec3(1, 0, 0), TVec3(-1, 0, 0), 4, -20, 10);
    EXPECT_NEAR(slot.x(), 974, 1e-9);
}

TEST(FormationSlot, TheLeaderSpeedCountsOnlyAlongItsDirectionAndTheSlotHoldsWithinThreeMetres)
{
    EXPECT_NEAR(formationLeaderSpeed(TVec3(3, 9, 4), TVec3(1, 0, 0)), 5.0, 1e-12);
    EXPECT_EQ(formationLeaderSpeed(TVec3(-3, 0, 4), TVec3(1, 0, 0)), 0.0);
    const TVec3 slot(100, 0, 100);
    EXPECT_TRUE(isAtFormationSlot(slot, TVec3(102.9, 7, 100)));
    EXPECT_FALSE(isAtFormationSlot(slot, TVec3(103.1, 0, 100)));
    EXPECT_TRUE(isAtFormationSlot(slot, TVec3(102, 0, 102)));
}
