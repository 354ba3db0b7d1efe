// The sortie maneuvers' arithmetic apart from any aircraft: the fly-to's
// course turn rate by distance, the take-off run's weighted heading-error
// rate and its rudder's bound on the ground, the fly-for's catch-up point
// off a far leader and the horizontal turn the maneuvers share. (Their flying is tested on the flight model in
// tests/simulation/test_PlaneAISortie.cpp.)
#include "ai/plane/maneuvers/Cruise.h"
#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/pilot/HorizontalMath.h"
#include "ai/plane/maneuvers/TakeOff.h"

#include "objects/MathHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

TEST(ManeuverGeometry, TheCourseTurnsAtFiveToSixtyDegreesASecondByTheDistance)
{
    struct Case
    {
        float distance, rate;
    };
    for (const Case& c : {Case{100, 60}, Case{400, 60}, Case{2700, 32.5f}, Case{5000, 5}, Case{20000, 5}})
        EXPECT_NEAR(AI::CPlaneFlyTo::courseTurnRate(c.distance), c.rate, 1e-3) << c.distance << " m";
}

TEST(ManeuverGeometry, TheHeadingErrorRateWeighsTheNewestMost)
{
    EXPECT_EQ(AI::CPlaneTakeoff::weightedRate({}), 0) << "no samples";
    EXPECT_FLOAT_EQ(AI::CPlaneTakeoff::weightedRate({4}), 4);
    // (1 x 1 + 2 x 2 + 3 x 3) / 9
    EXPECT_FLOAT_EQ(AI::CPlaneTakeoff::weightedRate({1, 2, 3}), 14.0f / 9);
    // A steady rate reads (n + 1) / (2n) of itself.
    const std::deque<float> steady(10, 2.0f);
    EXPECT_FLOAT_EQ(AI::CPlaneTakeoff::weightedRate(steady), 2.0f * 11 / 20);
}

TEST(ManeuverGeometry, TheGroundYawLimitTightensOnlyFrom120KmhToTheLiftOffSpeed)
{
    // first speed 20, PID speed 120 (or 170), lift-off 110 (or 160).
    struct Case
    {
        float error, cas, pidSpeed, second, limit;
        const char* what;
    };
    for (const Case& c : {
             Case{3, 0, 120, 110, 15, "standstill, slow lift-off: the wide limit"},
             Case{3, 70, 120, 110, 10, "halfway to the PID speed"},
             Case{3, 105, 120, 110, 6.5f, "near a lift-off below 120 km/h: never the tight limit"},
             Case{3, 100, 170, 160, 9.666667f, "below 120 km/h, lift-off above"},
             Case{3, 140, 170, 160, 4, "halfway from 120 to the lift-off"},
             Case{3, 160, 170, 160, 1, "at the lift-off speed: a third of the error"},
         })
        EXPECT_NEAR(AI::CPlaneTakeoff::groundYawLimit(c.error, c.cas, 20, c.pidSpeed, c.second), c.limit, 1e-4)
            << c.what;
}

TEST(ManeuverGeometry, TheCatchUpPointLiesOffTheLeadersTrackTowardTheWingman)
{
    // The leader at the origin flying +x; Q lies 800 m to its side (z), the
    // point 800 m on from Q across the line from the wingman.
    const float leader[3] = {0, 1000, 0}, velocity[3] = {50, 0, 0};
    const float own[3] = {-20000, 900, 800};
    float point[3];
    AI::CPlaneFlyFor::catchUpPoint(own, leader, velocity, point);
    EXPECT_FLOAT_EQ(point[1], 1000) << "at the leader's altitude";
    // u from the wingman to Q = (0, 0, 800) is +x: the point is Q + 800 (0, 0, -1).
    EXPECT_NEAR(point[0], 0, 1e-3);
    EXPECT_NEAR(point[2], 0, 1e-3);
    const float still[3] = {0, 0, 0};
    AI::CPlaneFlyFor::catchUpPoint(own, leader, still, point);
    EXPECT_TRUE(std::isfinite(point[0]) && std::isfinite(point[2])) << "a leader standing still";
}

TEST(ManeuverGeometry, AHorizontalTurnGoesTheWayTheSignedAngleMeasures)
{
    for (float angle : {-170.0f, -45.0f, 10.0f, 90.0f, 135.0f})
    {
        float v[3] = {0.6f, 0, 0.8f};
        const float before[3] = {v[0], v[1], v[2]};
        AI::horizontal::turn(v, angle);
        EXPECT_NEAR(signedAngleDeg(before, v, AI::horizontal::kUp), angle, 1e-2) << angle;
    }
    float out[3];
    const float vertical[3] = {0, 5, 0};
    EXPECT_FALSE(AI::horizontal::unit(vertical, out)) << "no horizontal length";
    EXPECT_EQ(out[0], 0);
}
