#include "ai/ground/platformturret/LineOfFire.h"

#include <gtest/gtest.h>

using namespace AI;

namespace
{
// A world of one segment answer; counts the searches it was asked.
class CFakeLineWorld : public ILineOfFireWorld
{
public:
    bool canTest() const override { return ready; }
    bool getMuzzle(double m[3]) const override
    {
        if (!hasGun)
            return false;
        m[0] = 0, m[1] = 2, m[2] = 0;
        return true;
    }
    void getAim(double t[3], double d[3]) const override
    {
        t[0] = 1000, t[1] = 2, t[2] = 0;
        d[0] = 1, d[1] = 0, d[2] = 0;
    }
    SLineHit findFirstOnSegment(const double from[3], const double to[3]) override
    {
        ++searches;
        for (int32_t i = 0; i < 3; ++i)
            lastFrom[i] = from[i], lastTo[i] = to[i];
        return hit;
    }
    bool terrainHidesSegment(const double*, const double*) override { return terrainHides; }
    int32_t getOwnCoalition() const override { return 1; }

    bool ready = true;
    bool hasGun = true;
    bool terrainHides = false;
    SLineHit hit;
    int32_t searches = 0;
    double lastFrom[3] = {}, lastTo[3] = {};
};
} // namespace

TEST(LineOfFire, TestsEveryOneToOneAndAHalfSeconds)
{
    for (int32_t randValue : {0, 16383, 32767})
    {
        CFakeLineWorld world;
        CLineOfFireCheck check(0.25f);
        EXPECT_FALSE(check.isBlocked(world, randValue, true)); // first period not over
        EXPECT_EQ(world.searches, 0);
        check.step(0.25f);
        check.isBlocked(world, randValue, true);
        EXPECT_EQ(world.searches, 1);
        const float period = 1.0f + randValue * 0.000015259255f;
        EXPECT_FLOAT_EQ(check.getTimer(), period);
        EXPECT_GE(period, 1.0f);
        EXPECT_LE(period, 1.5f);
        // The cached answer until the period is over, in 20 ms ticks.
        world.hit.kind = SLineHit::OBJECT;
        world.hit.coalition = 1;
        int32_t ticks = 0;
        while (!check.isBlocked(world, randValue, true) && ticks < 200)
        {
            check.step(0.02f);
            ++ticks;
        }
        EXPECT_EQ(world.searches, 2);
        EXPECT_NEAR(ticks * 0.02f, period, 0.021f);
    }
}

TEST(LineOfFire, WhatBlocks)
{
    struct Case
    {
        SLineHit::EKind kind;
        double hitX;
        int32_t coalition;
        bool terrainHides;
        bool blocked;
    };
    const Case cases[] = {
        {SLineHit::NOTHING, 0, 0, false, false},
        {SLineHit::NOTHING, 0, 0, true, true},       // the terrain array hides the target
        {SLineHit::OBJECT, 500, 1, false, true},     // a friend in the way
        {SLineHit::OBJECT, 500, 0, false, true},     // a neutral in the way
        {SLineHit::OBJECT, 500, 2, false, false},    // an enemy in front of the target
        {SLineHit::TERRAIN, 500, 0, false, true},    // a hill short of the target
        {SLineHit::TERRAIN, 998.5, 0, false, false}, // the ground at the target
    };
    for (const Case& c : cases)
    {
        CFakeLineWorld world;
        world.hit.kind = c.kind;
        world.hit.point[0] = c.hitX;
        world.hit.point[1] = 2;
        world.hit.coalition = c.coalition;
        world.terrainHides = c.terrainHides;
        CLineOfFireCheck check(0);
        EXPECT_EQ(check.isBlocked(world, 0, true), c.blocked) << c.kind << " " << c.hitX;
        // The segment stops 2 m short of the target.
        EXPECT_NEAR(world.lastTo[0], 998, 1e-9);
    }
}

TEST(LineOfFire, ShortLineAndMissingPieces)
{
    CFakeLineWorld world;
    CLineOfFireCheck check(0);
    check.isBlocked(world, 0, false);
    EXPECT_NEAR(world.lastTo[0], 98, 1e-9); // 100 m along the gun, less 2 m
    EXPECT_NEAR(check.getLastLine()[3], 98, 1e-9);

    // Without a first gun there is no muzzle: no test and no fire.
    CFakeLineWorld gunless;
    gunless.hasGun = false;
    CLineOfFireCheck noGun(0);
    EXPECT_TRUE(noGun.isBlocked(gunless, 0, true));
    EXPECT_EQ(gunless.searches, 0);

    // Without the aim solver, parent or mission the line counts as clear.
    CFakeLineWorld notReady;
    notReady.ready = false;
    notReady.terrainHides = true;
    CLineOfFireCheck unready(0);
    EXPECT_FALSE(unready.isBlocked(notReady, 0, true));
}
