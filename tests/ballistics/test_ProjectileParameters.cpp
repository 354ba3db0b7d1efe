/*
 * Feeds config texts through readProjectileConfig and checks the resulting bullet parameters, then
 * drives computeRicochet with hand-picked speeds and surface normals. The read helper does the
 * parsing for every test, so a parameter set starts from its defaults plus the keys in the text.
 * Tests that draw random numbers seed win::srand first, which makes a run repeatable. The ricochet
 * function also changes the parameters it is given, so those tests keep a non-const copy.
 */
#include "ballistics/ProjectileParameters.h"

#include "platform/common/CfgReader.h"
#include "platform/win/Rand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace SimulationSystem;

namespace
{
Kestrin::BulletParameters read(const char* text)
{
    CFGREADER config;
    config.ParseText(text, std::strlen(text), "Projectile.txt");
    Kestrin::BulletParameters p;
    readProjectileConfig(p, &config);
    return p;
}

float dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
} // namespace

TEST(ProjectileParameters, AnEmptyConfigurationGivesTheDefaults)
{
    const Kestrin::BulletParameters p = read("");
    EXPECT_FLOAT_EQ(p.m_fSpin, 5);
    EXPECT_FLOAT_EQ(p.m_fDeviation, 0.2f);
    EXPECT_FLOAT_EQ(p.m_fReferenceDeviation, 0.2f);
    EXPECT_FLOAT_EQ(p.m_fEngineDuration, 2);
    EXPECT_FLOAT_EQ(p.m_fEngineEffectStopTime, 8);
    EXPECT_FLOAT_EQ(p.m_fReferenceSpin, 650);
    EXPECT_FLOAT_EQ(p.m_fReferenceDistance, 5000);
    EXPECT_FLOAT_EQ(p.m_fDefaultStartSpeed, 745);
    EXPECT_FLOAT_EQ(p.m_fMass, 0.0113f);
    EXPECT_FLOAT_EQ(p.m_fInitialMass, 0.0113f);
    // The area is that of a circle of radius 0.00395: pi times the radius squared, about 4.9e-5.
    EXPECT_FLOAT_EQ(p.m_fDragArea, 3.1415927f * 0.00395f * 0.00395f);
    EXPECT_TRUE(p.m_bNoDirection);
    EXPECT_TRUE(p.m_bFuseActive);
    EXPECT_FALSE(p.m_bArmDelay);
    EXPECT_FLOAT_EQ(p.m_fVelDecKRnd, 0.1f);
    // Angles are held in radians, so 20 degrees becomes about 0.349. The tolerance absorbs the
    // rounding of the conversion factor.
    EXPECT_NEAR(p.m_fVelDirKRnd, 20 * 0.01745329f, 1e-6f);
    EXPECT_NEAR(p.m_fVelAngMax, 30 * 0.01745329f, 1e-6f);
    EXPECT_NEAR(p.m_fOrientDev, 30 * 0.01745329f, 1e-6f);
    EXPECT_FLOAT_EQ(p.m_fVelXMin, 10);
    EXPECT_STREQ(p.m_sHitDummy, "");
}

TEST(ProjectileParameters, KeysWithRulesAreDrawnClampedOrDerived)
{
    win::srand(3);
    for (int i = 0; i < 50; ++i)
    {
        // Two numbers give a range that is drawn from on each read, while a single number, as in
        // Spin = 600 below, is taken exactly. Fifty reads give an out-of-range draw a chance to
        // show.
        const Kestrin::BulletParameters drawn = read("Spin = 400, 800\nEngineDuration = 1, 1.5\n");
        EXPECT_GE(drawn.m_fSpin, 400);
        EXPECT_LE(drawn.m_fSpin, 800);
        EXPECT_GE(drawn.m_fEngineDuration, 1);
        EXPECT_LE(drawn.m_fEngineDuration, 1.5f);
    }
    // Each key here meets a rule: 0.05 is raised to the floor of 0.1, Deviation and EngineThrust
    // are copied to their reference fields, KJ = 4 is kept as its inverse 0.25, and R = 0.01 gives
    // an area of pi times 0.0001.
    const Kestrin::BulletParameters p =
        read("Spin = 600\nEngineEffectStopTime = 0.05\nDeviation = 0.4\nEngineThrust = 900\nFuseArmDelay = 0.3\n"
             "NoDirecion = false\nKJ = 4\nKPhi = 2\nR = 0.01\nVelAngMax = 90\nHitGround = g.txt\n");
    EXPECT_FLOAT_EQ(p.m_fSpin, 600);
    EXPECT_FLOAT_EQ(p.m_fEngineEffectStopTime, 0.1f);
    EXPECT_FLOAT_EQ(p.m_fReferenceDeviation, 0.4f);
    EXPECT_FLOAT_EQ(p.m_fReferenceEngineThrust, 900);
    EXPECT_TRUE(p.m_bArmDelay);
    EXPECT_FLOAT_EQ(p.m_fInvKJ, 0.25f);
    EXPECT_FLOAT_EQ(p.m_fKPhi, 2);
    EXPECT_FLOAT_EQ(p.m_fDragArea, 3.1415927f * 0.0001f);
    EXPECT_NEAR(p.m_fVelAngMax, 1.5707964f, 1e-6f);
    EXPECT_STREQ(p.m_sHitGround, "g.txt");
    // The nose keys count only for a round whose nose has its own motion.
    EXPECT_FLOAT_EQ(read("KJ = 4\nKPhi = 2\n").m_fInvKJ, 1.0f);
}

TEST(ProjectileParameters, WithoutVelDecKNothingGlancesOff)
{
    Kestrin::BulletParameters p = read("");
    const float v[3] = {300, -10, 0};
    const float n[3] = {0, 1, 0};
    // The nines are markers: a result the function left unwritten would still read 9 and fail.
    float out[3] = {9, 9, 9}, direction[3] = {9, 9, 9};
    computeRicochet(p, v, n, out, direction);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    // Exactly 1 means a fixed x axis, since the incoming velocity normalised would give about
    // 0.9994.
    EXPECT_EQ(direction[0], 1.0f);
    EXPECT_EQ(direction[1], 0.0f);
}

TEST(ProjectileParameters, AHeadOnHitNeverGlancesAGrazingOneLeavesTheSurfaceSlower)
{
    Kestrin::BulletParameters p = read("VelDecK = 0.8\nOrientDev = 0\n");
    const float n[3] = {0, 1, 0};
    const float headOn[3] = {0, -300, 0};
    const float grazing[3] = {300, -15, 0};
    win::srand(11);
    for (int i = 0; i < 100; ++i)
    {
        float out[3], direction[3];
        computeRicochet(p, headOn, n, out, direction);
        EXPECT_EQ(out[0] * out[0] + out[1] * out[1] + out[2] * out[2], 0.0f);
        computeRicochet(p, grazing, n, out, direction);
        EXPECT_GT(out[1], 0.0f) << "away from the surface";
        const float speed = std::sqrt(dot(out, out));
        // VelDecK = 0.8 caps the speed after a glance below 240. The lower bound also keeps the
        // division in the next check valid.
        EXPECT_LT(speed, 300.0f * 0.8f);
        EXPECT_GT(speed, 0.0f);
        EXPECT_NEAR(dot(direction, out) / speed, 1.0f, 1e-4f) << "no tumble with OrientDev 0";
    }
    // Too slow along the surface: no glance.
    const float slow[3] = {5, -0.2f, 0};
    float out[3], direction[3];
    // The speed of 5 lies under the default m_fVelXMin of 10.
    computeRicochet(p, slow, n, out, direction);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(ProjectileParameters, AnArmedFuseStartsItsDelayedBurstOnTheFirstGlance)
{
    Kestrin::BulletParameters p = read("VelDecK = 0.8\nHitDefaultDelay = 0.04\n");
    p.m_bArmed = true;
    const float n[3] = {0, 1, 0};
    const float grazing[3] = {300, -5, 0};
    float out[3], direction[3];
    win::srand(5);
    computeRicochet(p, grazing, n, out, direction);
    // The trigger checks mean something only if this hit did glance, so the test stops here
    // otherwise.
    ASSERT_GT(out[0], 0.0f);
    EXPECT_EQ(p.m_iEngineTrigger, 1);
    EXPECT_FLOAT_EQ(p.m_fEngineTriggerCountdown, 0.04f);
    // Moved away from 0.04 so that a second glance restarting the countdown would show. The
    // trigger itself still counts on from 1 to 2.
    p.m_fEngineTriggerCountdown = 0.01f;
    computeRicochet(p, grazing, n, out, direction);
    EXPECT_EQ(p.m_iEngineTrigger, 2);
    EXPECT_FLOAT_EQ(p.m_fEngineTriggerCountdown, 0.01f) << "set on the first glance only";
}
