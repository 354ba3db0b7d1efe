// A formation member watching its leader's turns and holding course, and
// a road follower's steering at speed.
#include "ai/ground/paths/FormationKeeping.h"
#include "ai/ground/paths/RoadSteering.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace AI;

TEST(FormationKeeping, TheStabilityFallsAsTheLeaderTurnsAndMoreSoAtSpeed)
{
    struct SCase
    {
        double turn; // radians over the second
        double speed;
        bool platform;
        double stability;
    };
    const SCase cases[] = {
        {0.0, 10, false, 1.0},
        {0.1, 10, false, (std::cos(0.1) - 0.99) * 100}, // cos 0.1 = 0.995: A = 0.5
        {0.2, 10, false, 0.0},                           // cos 0.2 = 0.980: past the tolerance
        {0.2, 2, false, (std::cos(0.2) - 0.9) * 10},    // slow: ten times the tolerance
        {0.2, 10, true, (std::cos(0.2) - 0.98) * 50},   // a platform: twice the tolerance
    };
    for (const SCase& c : cases)
    {
        CLeaderTurnStability stability;
        const double cruise = 8.0;
        // The first second only remembers the direction.
        for (int i = 0; i < 51; ++i)
            EXPECT_EQ(stability.update(0.02, TVec3(1, 0, 0), c.speed, cruise, c.platform), 1.0);
        const TVec3 turned(std::cos(c.turn), 0, std::sin(c.turn));
        double a = 1.0;
        for (int i = 0; i < 51; ++i)
            a = stability.update(0.02, turned, c.speed, cruise, c.platform);
        EXPECT_NEAR(a, c.stability, 1e-6) << c.turn << " at " << c.speed;
        stability.forget();
        EXPECT_EQ(stability.get(), 1.0);
    }
}

TEST(FormationKeeping, ASlotBehindMakesTheMemberHoldCourseUntilItIsAheadAndTheLeaderStraight)
{
    CFormationHoldCourse hold;
    CFormationHoldCourse::SLook look;
    look.slotDistance = 30;
    look.offsetLength = 20;
    look.searchDist = 10; // far = 80 m
    look.ownDot = 0.8;
    look.leaderDot = 0.8;
    EXPECT_FALSE(hold.update(look));
    EXPECT_FALSE(hold.isHolding());
    // The slot falls behind the member.
    look.ownDot = -0.3;
    EXPECT_TRUE(hold.update(look));
    EXPECT_TRUE(hold.isHolding());
    // Ahead again, but the leader still turns: held.
    look.ownDot = 0.8;
    look.stability = 0.95;
    EXPECT_FALSE(hold.update(look));
    EXPECT_TRUE(hold.isHolding());
    look.stability = 1.0;
    EXPECT_TRUE(hold.update(look));
    EXPECT_FALSE(hold.isHolding());
    // A slot beyond the far distance never starts it; a platform ignores
    // its own heading.
    look.ownDot = -0.3;
    look.slotDistance = 81;
    EXPECT_FALSE(hold.update(look));
    look.slotDistance = 30;
    look.platform = true;
    EXPECT_FALSE(hold.update(look));
    look.stability = 0.8;
    EXPECT_TRUE(hold.update(look)) << "the leader turning";
    // Held course at 0.475 of the leader's speed driving parallel, faster
    // when turned away from it.
    EXPECT_NEAR(holdCourseSpeed(10, TVec3(1, 0, 0), TVec3(1, 0, 0)), 4.75, 1e-12);
    EXPECT_NEAR(holdCourseSpeed(10, TVec3(1, 0, 0), TVec3(0, 0, 1)), 9.5, 1e-12);
}

TEST(FormationKeeping, TheApproachSpeedGrowsBeyondTheSearchDistanceAndShrinksInside)
{
    EXPECT_NEAR(formationApproachSpeed(8, 40, 20, 0.9), 10, 1e-12);
    EXPECT_NEAR(formationApproachSpeed(8, 40, 20, 0.4), 8, 1e-12) << "not ahead";
    EXPECT_NEAR(formationApproachSpeed(8, 5, 20, 0.9), 2, 1e-12);
    EXPECT_NEAR(formationApproachSpeed(8, 20, 20, 0.9), 8, 1e-12);
}

TEST(RoadSteering, ADeviceDrivenVehicleSteersLessAtSpeedAndSlowsForSharpTurns)
{
    const double top = 20; // 3 m/s to 12 m/s
    struct SCase
    {
        double speed;
        bool device;
        double limit;
    };
    const SCase cases[] = {{2, true, 1.5}, {3, true, 1.5}, {7.5, true, 0.82}, {12, true, 0.14},
                           {30, true, 0.14}, {30, false, 1.5}};
    for (const SCase& c : cases)
        EXPECT_NEAR(roadSteerLimit(top, c.speed, c.device), c.limit, 1e-12) << c.speed;
    // Within the limit: the speed stays; beyond, capped at the speed of that limit.
    EXPECT_EQ(roadTurnSpeed(10, 0.5, 0.82, top), 10);
    EXPECT_NEAR(roadTurnSpeed(10, 1.0, 0.82, top), 7.5, 1e-12);
    EXPECT_NEAR(roadTurnSpeed(5, 1.0, 0.82, top), 5, 1e-12);
    EXPECT_NEAR(roadTurnSpeed(-10, 1.0, 0.82, top), -7.5, 1e-12);
    EXPECT_NEAR(roadTurnSpeed(10, 2.0, 1.5, top), 3, 1e-12);
}
