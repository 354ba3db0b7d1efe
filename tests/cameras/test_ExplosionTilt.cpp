#include "cameras/ExplosionTilt.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
const double kEye[3] = {0, 100, 0};

double at(double distance)
{
    return distance;
}
} // namespace

TEST(ExplosionTilt, StrengthAndLifeOfAnImpulse)
{
    struct SCase
    {
        double distance;
        float tnt;
        float radius;
        float strength;
        float life;
    };
    const SCase cases[] = {
        {30, 100, 10, std::exp(-2.0f), 2.5f * (1.0f - std::exp(-1.5f))}, // 0.135, 1.94 s
        {30, 1, 10, std::exp(-2.0f), 1.5f},                              // a small charge gets the floor
        {0, 1000, 5, 1.0f, 2.5f * (1.0f - std::exp(-15.0f))},            // at the eye: full strength
        {2, 200, 0, std::exp(-4.0f / 3.0f), 2.5f * (1.0f - std::exp(-3.0f))}, // radius 0 counts as 1
    };
    for (const SCase& c : cases)
    {
        CExplosionTilt tilt;
        const double position[3] = {at(c.distance), 100, 0};
        tilt.addExplosion(kEye, position, c.tnt, c.radius);
        ASSERT_EQ(tilt.getImpulses().size(), 1u) << c.distance;
        const SExplosionImpulse& impulse = tilt.getImpulses()[0];
        EXPECT_NEAR(impulse.strength, c.strength, 1e-5) << c.distance;
        EXPECT_NEAR(impulse.remaining, c.life, 1e-5) << c.distance;
        EXPECT_EQ(impulse.elapsed, 0.0f);
    }
    EXPECT_NEAR(std::exp(-2.0f), 0.135f, 0.001f);
    EXPECT_NEAR(2.5f * (1.0f - std::exp(-1.5f)), 1.94f, 0.01f);
}

TEST(ExplosionTilt, NoChargeOrNoStrengthRecordsNothing)
{
    CExplosionTilt tilt;
    const double near[3] = {5, 100, 0};
    tilt.addExplosion(kEye, near, 0, 10);
    // So far away that the strength underflows to 0.
    const double far[3] = {1e6, 100, 0};
    tilt.addExplosion(kEye, far, 100, 1);
    EXPECT_TRUE(tilt.getImpulses().empty());
}

TEST(ExplosionTilt, TheBlastFrontMustReachTheEyeBeforeTheImpulseActs)
{
    CExplosionTilt tilt;
    const double position[3] = {64, 100, 0};
    tilt.addExplosion(kEye, position, 100, 30);
    const float life = tilt.getImpulses()[0].remaining;
    for (int step = 0; step < 9; ++step)
        tilt.update(kEye, 0.02f);
    // 0.18 s: the front has run 57.6 m.
    ASSERT_EQ(tilt.getImpulses().size(), 1u);
    EXPECT_EQ(tilt.getImpulses()[0].remaining, life);
    EXPECT_EQ(tilt.getTiltStrength(), 0.0f);
    EXPECT_EQ(tilt.getAmplitude(), 0.0f);
    tilt.update(kEye, 0.02f);
    tilt.update(kEye, 0.02f);
    // 0.22 s: it acts and is the current tilt.
    EXPECT_LT(tilt.getImpulses()[0].remaining, life);
    EXPECT_FLOAT_EQ(tilt.getTiltStrength(), tilt.getImpulses()[0].strength);
    EXPECT_FLOAT_EQ(tilt.getTiltAge(), tilt.getImpulses()[0].remaining);
    EXPECT_GT(tilt.getAmplitude(), 0.0f);
}

TEST(ExplosionTilt, ImpulsesAreDroppedFarAwaySpentOrOutrun)
{
    // Farther than three radii: dropped on the first tick.
    CExplosionTilt far;
    const double beyond[3] = {31, 100, 0};
    far.addExplosion(kEye, beyond, 100, 10);
    ASSERT_EQ(far.getImpulses().size(), 1u);
    far.update(kEye, 0.02f);
    EXPECT_TRUE(far.getImpulses().empty());

    // At the eye: acts at once and is spent after its life.
    CExplosionTilt spent;
    const double here[3] = {0, 100, 0};
    spent.addExplosion(kEye, here, 1, 10); // 1.5 s of life
    int ticks = 0;
    while (!spent.getImpulses().empty() && ticks < 1000)
    {
        spent.update(kEye, 0.02f);
        ++ticks;
    }
    EXPECT_GE(ticks, 75);
    EXPECT_LE(ticks, 77);

    // 3000 m away with a radius of 2000: the front would reach the eye after
    // 9.4 s, but every impulse goes once its front has run 2500 m (7.8125 s).
    CExplosionTilt outrun;
    const double distant[3] = {3000, 100, 0};
    outrun.addExplosion(kEye, distant, 100, 2000);
    ticks = 0;
    while (!outrun.getImpulses().empty() && ticks < 1000)
    {
        outrun.update(kEye, 0.02f);
        ++ticks;
    }
    EXPECT_GE(ticks, 390);
    EXPECT_LE(ticks, 392);
}

TEST(ExplosionTilt, PausedStepsDoNotAge)
{
    CExplosionTilt tilt;
    const double position[3] = {64, 100, 0};
    tilt.addExplosion(kEye, position, 100, 30);
    for (int step = 0; step < 100; ++step)
        tilt.update(kEye, 0.0f);
    ASSERT_EQ(tilt.getImpulses().size(), 1u);
    EXPECT_EQ(tilt.getImpulses()[0].elapsed, 0.0f);
}

TEST(ExplosionTilt, TheStrongestReachedImpulseIsTheTilt)
{
    CExplosionTilt tilt;
    const double weak[3] = {20, 100, 0};
    const double strong[3] = {2, 100, 0};
    tilt.addExplosion(kEye, weak, 100, 10);
    tilt.addExplosion(kEye, strong, 100, 10);
    tilt.update(kEye, 0.1f);
    EXPECT_FLOAT_EQ(tilt.getTiltStrength(), tilt.getImpulses()[1].strength);
}

TEST(ExplosionTilt, AmplitudeAndFrequencyCurves)
{
    EXPECT_FLOAT_EQ(CExplosionTilt::getAmplitude(0.8f, 2.5f), 0.8f);
    EXPECT_NEAR(CExplosionTilt::getAmplitude(1.0f, 0.0f), std::exp(-3.0f), 1e-6);
    EXPECT_NEAR(CExplosionTilt::getAmplitude(1.0f, -4.0f), std::exp(-3.0f), 1e-6); // clamped to 0
    EXPECT_FLOAT_EQ(CExplosionTilt::getAmplitude(1.0f, 9.0f), 1.0f);              // clamped to the life
    EXPECT_NEAR(CExplosionTilt::getAmplitude(0.5f, 1.25f), 0.5f * std::exp(-1.5f), 1e-6);

    // Fresh impulse: 0.5; the frequency rises toward 1 as it ages.
    CExplosionTilt tilt;
    const double here[3] = {0, 100, 0};
    tilt.addExplosion(kEye, here, 1e6, 10);
    tilt.update(kEye, 0.0001f);
    EXPECT_NEAR(tilt.getFrequency(), 0.5f, 1e-3);
    float last = tilt.getFrequency();
    for (int step = 0; step < 50; ++step)
    {
        tilt.update(kEye, 0.02f);
        EXPECT_GT(tilt.getFrequency(), last);
        last = tilt.getFrequency();
    }
    EXPECT_LT(last, 1.0f);
}
