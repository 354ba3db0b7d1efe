/*
 * Checks how a follower notices that its leader has fired and which target the leader meant, and
 * how long a seat flag is held. A watch first remembers the leader's eight gun commands, then
 * compares a later set with them; the target choice is a static function that uses no remembered
 * state. The hold is separate and turns a random draw into an end tick.
 */
#include "ai/ground/platformturret/LeaderGunWatch.h"
#include "ai/ground/platformturret/SeatFlagHold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace AI;

TEST(LeaderGunWatch, FiredWhenACommandChangesAbovePointThree)
{
    const float seen[8] = {0, 0.1f, 0, 0, 0, 0, 0, 0.5f};
    CLeaderGunWatch watch;
    watch.remember(12, seen);
    EXPECT_EQ(watch.getLeaderId(), 12);
    struct Case
    {
        int32_t index;
        float value;
        bool fired;
    };
    // Both conditions must hold at once: the command differs from the remembered one and is above
    // 0.3. So 0.5 seen again is no shot, while 0.5 to 0.9 is.
    const Case cases[] = {
        {1, 0.1f, false}, // unchanged
        {1, 0.3f, false}, // changed, not above 0.3
        {1, 0.31f, true},
        {7, 0.5f, false}, // still high from before
        {7, 0.9f, true},
        {7, 0.2f, false}, // fell
        {0, 1.0f, true},
    };
    for (const Case& c : cases)
    {
        // Starting from the remembered commands leaves exactly one possible difference per case.
        float now[8];
        std::copy(seen, seen + 8, now);
        now[c.index] = c.value;
        EXPECT_EQ(watch.hasFired(now), c.fired) << c.index << " " << c.value;
    }
}

TEST(LeaderGunWatch, TargetNearestTheLeaderGunsBearingWithinFiveDegrees)
{
    constexpr double kDeg = 0.017453292519943295;
    const double turret[3] = {0, 5, 0};
    const double forward[3] = {1, 0.3, 0}; // elevation does not count
    auto at = [](double degrees, double distance) {
        return std::array<double, 3>{distance * std::cos(degrees * kDeg), 0, distance * std::sin(degrees * kDeg)};
    };
    // The result is an index into the passed list, not a distance: b wins over a at 2 against 4.9
    // degrees although it is farther away.
    const auto a = at(4.9, 800), b = at(2, 1500), c = at(-6, 300), d = at(5.1, 500);
    EXPECT_EQ(CLeaderGunWatch::pickAtBearing(turret, forward, {a.data(), b.data(), c.data()}), 1);
    EXPECT_EQ(CLeaderGunWatch::pickAtBearing(turret, forward, {a.data(), c.data()}), 0);
    EXPECT_EQ(CLeaderGunWatch::pickAtBearing(turret, forward, {c.data(), d.data()}), -1);
    EXPECT_EQ(CLeaderGunWatch::pickAtBearing(turret, forward, {}), -1);
    // A vertical gun has no horizontal bearing, so nothing may be picked.
    const double straightUp[3] = {0, 1, 0};
    EXPECT_EQ(CLeaderGunWatch::pickAtBearing(turret, straightUp, {b.data()}), -1);
}

TEST(SeatFlagHold, HoldsOneToThreeMinutes)
{
    // The draw spans 60 to 180 seconds and is cut to whole seconds: 16383 gives 60 + 59.998, so
    // 119. At 50 ticks a second the hold taken at tick 1000 then ends at 6950, and that tick is
    // already free.
    const int32_t draws[][2] = {{0, 60}, {16383, 119}, {32767, 180}};
    for (const auto& d : draws)
    {
        CSeatFlagHold hold;
        EXPECT_FALSE(hold.holds(0));
        hold.take(1000, d[0]);
        EXPECT_EQ(hold.getTakenTick(), 1000);
        EXPECT_EQ(hold.getHoldUntil(), 1000 + 50 * d[1]) << d[0];
        EXPECT_TRUE(hold.holds(1000 + 50 * d[1] - 1));
        EXPECT_FALSE(hold.holds(1000 + 50 * d[1]));
    }
}
