// The ground AI's firing solutions and the armour a shell pierces by
// distance.
#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Kestrin;

namespace
{
// Where a vacuum flight from the origin at that elevation and speed is after time t.
void flight(double sine, double speed, double t, double& horizontal, double& height)
{
    // The positive root keeps the horizontal distance positive, so only the sine's sign tells
    // climbing from diving, and the bearing is lost.
    const double cosine = std::sqrt(1 - sine * sine);
    horizontal = speed * cosine * t;
    height = speed * sine * t - 0.5 * g_SeaLevelGravitation * t * t;
}
} // namespace

// Each solution is checked by flying it: the returned sine and time go back through flight(),
// which has to end at the target's distance and height.
TEST(BulletFiring, TheSolutionMeetsTheTargetOnTheFlattestPath)
{
    struct SCase
    {
        double to[3];
        float speed;
    };
    const SCase cases[] = {{{1000, 0, 0}, 400}, {{0, 50, 2000}, 600}, {{300, -80, 400}, 250}, {{30, 10, 40}, 100}};
    for (const SCase& c : cases)
    {
        const double from[3] = {0, 0, 0};
        double sine = 0;
        float time = 0;
        ASSERT_TRUE(CBullet::calcParamsToFire(from, c.to, c.speed, sine, time, false)) << c.to[0];
        double horizontal = 0, height = 0;
        flight(sine, c.speed, time, horizontal, height);
        // Height is y, so the ground distance comes from x and z alone: the target at {300, -80,
        // 400} lies 500 m out and 80 m down.
        EXPECT_NEAR(horizontal, std::hypot(c.to[0], c.to[2]), 0.05) << c.to[0];
        EXPECT_NEAR(height, c.to[1], 0.05) << c.to[0];
        // The lower of the two arcs: less than 45 degrees up.
        EXPECT_LT(sine, std::sqrt(0.5)) << c.to[0];
    }
}

TEST(BulletFiring, OutOfReachOrNotFiniteThereIsNoSolution)
{
    const double from[3] = {0, 0, 0};
    // Beyond v² / g on the level.
    const double far[3] = {400.0 * 400.0 / g_SeaLevelGravitation + 10, 0, 0};
    // No sine can be 7, so finding it unchanged after the refusal shows that a failed call leaves
    // its outputs alone.
    double sine = 7;
    float time = 7;
    EXPECT_FALSE(CBullet::calcParamsToFire(from, far, 400, sine, time, false));
    EXPECT_EQ(sine, 7);
    EXPECT_EQ(time, 7);
    const double above[3] = {0, 1000, 0};
    EXPECT_FALSE(CBullet::calcParamsToFire(from, above, 100, sine, time, false)) << "the apex is 510 m";
    // Every ordered comparison with NaN is false, so a plain "too far" test would not reject it.
    const double nan[3] = {std::numeric_limits<double>::quiet_NaN(), 0, 0};
    EXPECT_FALSE(CBullet::calcParamsToFire(from, nan, 400, sine, time, false));
    EXPECT_FALSE(CBullet::calcParamsToFire(from, far, 0, sine, time, false));
    // Straight up within reach, and straight down.
    const double up[3] = {0, 100, 0}, down[3] = {0, -100, 0};
    ASSERT_TRUE(CBullet::calcParamsToFire(from, up, 100, sine, time, false));
    EXPECT_EQ(sine, 1.0);
    // Both passes through 100 m satisfy this, near 1.05 s going up and 19.4 s coming down.
    EXPECT_NEAR(100 * time - 0.5 * g_SeaLevelGravitation * time * time, 100, 1e-3);
    ASSERT_TRUE(CBullet::calcParamsToFire(from, down, 100, sine, time, false));
    EXPECT_EQ(sine, -1.0);
    // Gravity now adds to the shot's speed, hence the plus sign and a time a little under 1 s.
    EXPECT_NEAR(100 * time + 0.5 * g_SeaLevelGravitation * time * time, 100, 1e-3);
}

TEST(BulletFiring, TheArmourPiercedFallsWithTheDistance)
{
    // Rows run from the slowest speed to the fastest; the first number is the speed, the second
    // the armour pierced there.
    const ArmorParameters p[CBullet::kSpeedPoints] = {
        {200, 10, 0.5f}, {400, 40, 0.8f}, {600, 60, 1}, {700, 70, 1}, {800, 90, 1}};
    EXPECT_FLOAT_EQ(CBullet::getMaxArmorByDistance(p, 0), 90) << "at the muzzle the fastest point's";
    // Starts above any armour in the table, so the first distance passes; after that equal values
    // are allowed, a rise is not.
    float last = 1e9f;
    for (float d = 0; d <= 20000; d += 250)
    {
        const float armour = CBullet::getMaxArmorByDistance(p, d);
        EXPECT_LE(armour, last) << d;
        last = armour;
    }
    // Speed decays exponentially from the fastest row's 800, and the armour at a distance is the
    // table read at that reduced speed.
    const float speed = 800 * std::exp(-1000.0f / CBullet::kSpeedDecayLength);
    EXPECT_FLOAT_EQ(CBullet::getMaxArmorByDistance(p, 1000), CBullet::getPenetrationBySpeed(p, speed));
    // 300 is halfway between the rows for 200 and 400, so the armour is halfway from 10 to 40.
    EXPECT_FLOAT_EQ(CBullet::getPenetrationBySpeed(p, 300), 25);
    EXPECT_FLOAT_EQ(CBullet::getMaxArmorByDistance(p, -5), 90) << "a negative distance is the muzzle";
    EXPECT_EQ(CBullet::getMaxArmorByDistance(nullptr, 10), 0);
    EXPECT_EQ(CBullet::getPenetrationBySpeed(nullptr, 10), 0);
}
