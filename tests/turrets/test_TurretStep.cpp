/*
 * These tests run a turret's full update in steps of 0.02 seconds, with real gun objects over fake
 * gun models, and check what has built up over time. They cover the gunner's death, the
 * self-powered traverse, sway, published commands, the removal countdown, reloads and the camera
 * frame. Durations are counted in steps, so the expected numbers depend on that step length. One
 * test calls the shaping function for direct aim input on its own.
 */
#include "TurretGunDoubles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

TEST(TurretStep, ADeadGunnerStopsTheGunsOnce)
{
    SGunTurret t("TurretsPos { }\nTurretsGun { SoundNumber = 2 }\ngunammunition0 { bulletconfig = a.txt }\n"
                 "ammunition0 { gunammunition0 = 0 }\n");
    ASSERT_TRUE(t->selectAmmunitionSet(0));
    CBotBody bot(0x5000, 5u, &t.host, GOT_BOT);
    ASSERT_TRUE(t->attachChild(&bot, 0));
    t->update(0.02f);
    EXPECT_FALSE(t->areGunsShutDown());
    // A fire cycle has to be running when the gunner dies, or the shutdown would have nothing to
    // stop.
    t.gun(0).fireOnce();
    ASSERT_TRUE(t.gun(0).isFireCycleActive());
    bot.setLife(0);
    t->update(0.02f);
    EXPECT_TRUE(t->areGunsShutDown());
    EXPECT_FALSE(t.gun(0).isFireCycleActive());
    EXPECT_FLOAT_EQ(command(*t.turret, CMD_SOUND_BASE + gunFireLoopSound(2)), 0.5f);
    EXPECT_FLOAT_EQ(command(*t.turret, CMD_SOUND_BASE + gunSecondLoopSound(2)), 0.5f);
    // Later steps leave the guns alone until an able gunner is back.
    t.gun(0).fireOnce();
    // The shutdown wrote 0.5 here. A different value shows whether the next step writes again: it
    // stays at 0.75, so the shutdown ran only once.
    t->setCommand(CMD_SOUND_BASE + gunFireLoopSound(2), 0.75f, 0x100);
    t->update(0.02f);
    EXPECT_FLOAT_EQ(command(*t.turret, CMD_SOUND_BASE + gunFireLoopSound(2)), 0.75f);
    bot.setLife(1);
    t->update(0.02f);
    EXPECT_FALSE(t->areGunsShutDown());
    t->detachChild(&bot);
}

TEST(TurretStep, TheSelfPoweredTraverseOutlivesTheGunnerFifteenSeconds)
{
    SGunTurret t("TurretsPos { Joint { HaveSelfPowered = 1 } }\n");
    CBotBody bot(0x5000, 5u, &t.host, GOT_BOT);
    ASSERT_TRUE(t->attachChild(&bot, 0));
    bot.setAiming(true);
    // 60 steps are 1.2 seconds, enough for the traverse's value to climb to 1.
    for (int i = 0; i < 60; ++i)
        t->update(0.02f);
    ASSERT_TRUE(t->isSelfPoweredActive());
    EXPECT_FLOAT_EQ(t->getSelfPoweredValue(), 1.0f);
    bot.setLife(0.005f); // not able to aim any more
    int active = 0;
    // 15 seconds are 750 steps; the limit of 2000 only keeps a traverse that never stops from
    // hanging the test.
    while (t->isSelfPoweredActive() && active < 2000)
    {
        t->update(0.02f);
        ++active;
    }
    EXPECT_NEAR(active * 0.02f, 15.0f, 0.05f);
    int ramp = 0;
    while (t->getSelfPoweredValue() > 0 && ramp < 200)
    {
        t->update(0.02f);
        ++ramp;
    }
    EXPECT_NEAR(ramp, 50, 1); // over 1 second
    t->detachChild(&bot);
}

TEST(TurretStep, SwayChangesSignEveryFiveSeconds)
{
    SGunTurret t("TurretsPos { }\n");
    float previous = 0;
    for (int period = 0; period < 6; ++period)
    {
        // 251 steps are 5.02 seconds, one step more than the period, so each pass ends just after
        // the sway has changed.
        for (int i = 0; i < 251; ++i)
            t->update(0.02f);
        const float sway = t->getSway()[1];
        EXPECT_GE(std::fabs(sway), 0.0051f) << period;
        EXPECT_LE(std::fabs(sway), 0.0071f) << period;
        if (period > 0)
            EXPECT_LT(sway * previous, 0) << period;
        // Element 0 keeps the sway of the period before, and is 0 during the first one.
        EXPECT_EQ(t->getSway()[0], previous);
        previous = sway;
    }
}

TEST(TurretStep, DirectAimAxesHaveADeadZoneAndAPowerCurve)
{
    struct SCase
    {
        float input;
        float power;
        float shaped;
    };
    // The dead zone of 0.05 is taken off and the rest stretched to the full range before the
    // power: (0.525 - 0.05) / 0.95 = 0.5, and 0.5 cubed is 0.125. The sign is kept even for an
    // even power, and input beyond 1, such as 7, is clamped.
    const SCase cases[] = {
        {0.04f, 3, 0}, {-0.04f, 3, 0}, {0.05f, 3, 0}, {1, 3, 1}, {-1, 3, -1},
        {0.525f, 3, 0.125f}, {0.525f, 1, 0.5f}, {-0.525f, 2, -0.25f}, {7, 3, 1},
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(shapeDirectAimInput(c.input, c.power), c.shaped, 1e-5) << c.input << " " << c.power;
}

TEST(TurretStep, PublishedPositionStateAndRemoval)
{
    SGunTurret t("TurretsPos { }\nTurretsPos { defaultturretpos = 1 }\n");
    t->setSeatedProgress(0.25f);
    t->update(0.02f);
    EXPECT_EQ(commandInt(*t.turret, CMD_TURRET_POSITION), t->getCurrentPositionIndex());
    EXPECT_FLOAT_EQ(command(*t.turret, CMD_TURRET_SEATED), 0.25f);
    EXPECT_FLOAT_EQ(command(*t.turret, CMD_TURRET_PENDING), static_cast<float>(t->getPendingPosition()));
    // A count of 2 lasts two steps, and the mark comes with the third.
    t->setRemovalCountdown(2);
    t->update(0.02f);
    t->update(0.02f);
    EXPECT_FALSE(t->isMarkedForRemoval());
    t->update(0.02f);
    EXPECT_TRUE(t->isMarkedForRemoval());
}

TEST(TurretStep, TheReloaderAsksEmptyEndlessGunsForAReload)
{
    SGunTurret t("TurretsPos { }\nTurretsGun { }\ngunammunition0 { RoundsInMagazine = 5 }\n"
                 "ammunition0 { gunammunition0 = 0 }\n");
    ASSERT_TRUE(t->selectAmmunitionSet(0));
    t.gun(0).setLimitAmmo(false);
    // Ammunition without a limit still comes in belts of 5 rounds, so the belt in use can run
    // empty.
    static_cast<CFakeBelt*>(t.gun(0).getUnlimitedBelt(0))->spend(5);
    const int32_t made = t.model(0).beltsMade;
    // The reloader only raises the request; the belts stay as they are until the turret's own
    // update.
    t->getReloader().update();
    EXPECT_TRUE(t.gun(0).isReloadRequested());
    // The next step serves it: the endless belt is made anew and loaded.
    t->update(0.02f);
    EXPECT_FALSE(t.gun(0).isReloadRequested());
    EXPECT_EQ(t.model(0).beltsMade, made + 1);
    EXPECT_EQ(t.model(0).loaded->getRoundsLeft(), 5);
    // A destroyed gun is not asked.
    static_cast<CFakeBelt*>(t.gun(0).getUnlimitedBelt(0))->spend(5);
    t.model(0).life = 0;
    t->getReloader().update();
    EXPECT_FALSE(t.gun(0).isReloadRequested());
}

TEST(TurretStep, WithoutAPositionTheTurretCameraLooksAlongTheTurret)
{
    // No crew position: the aim and eye frames are the turret's own, so the
    // camera frame relative to the turret is the identity, step after step.
    SGunTurret t("");
    ASSERT_EQ(t->getPositionCount(), 0);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int step = 0; step < 3; ++step)
    {
        t->update(0.02f);
        // The comparison is exact on purpose: with no crew position no rounding may creep in,
        // however many steps pass.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(t->getTurretCameraFrame()[i], identity[i]) << step << " " << i;
    }
}
