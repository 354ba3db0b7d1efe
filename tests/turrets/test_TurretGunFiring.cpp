/*
 * Checks a turret gun step by step, mostly in steps of 0.02 s, from the fire command to the
 * bullets that reach the host's list. A test either writes the fire command on the turret and runs
 * the firing cycle, or marks bullets as released on the gun's model and lets simulate write the
 * command itself. Fired events report the steps on which a round left, while fireRound spawns a
 * round directly, without the cycle. Dispersion, tracer order and loader counting are compared
 * with values worked out by hand from the configuration keys. The shared fixture gives the gun a
 * carrier first, because without one no round is spawned.
 */
#include "TurretGunDoubles.h"

#include "ballistics/BatchItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace SimulationSystem;

namespace
{
// The two %s take the gun's keys and then the ammunition set's keys, so gunText has to pass them
// in that order.
const char* kGun = "TurretsPos { }\nTurretsGun { %s }\ngunammunition0 { %s }\n"
                   "ammunition0 { gunammunition0 = 0 }\n";

std::string gunText(const std::string& gun, const std::string& set)
{
    char text[512];
    // snprintf cuts the text at 511 characters without an error. A test with long keys needs a
    // larger buffer, or its last blocks go missing.
    std::snprintf(text, sizeof text, kGun, gun.c_str(), set.c_str());
    return text;
}

float fireCommand(const CPhysicsBody& body)
{
    return command(body, CMD_TURRET_GUN_FIRE, 0.0f);
}

// A turret with one armed gun on a carrier.
struct SArmed
{
    SArmed(const std::string& gun, const std::string& set)
        : t(gunText(gun, set)), carrier(&t.host, GOT_VEHICLE)
    {
        t->selectAmmunitionSet(0);
        t.gun(0).setCarrier(&carrier.body);
    }
    // Steps of the firing cycle with a fire command value; the steps on
    // which a round left.
    std::vector<int> cycle(int steps)
    {
        // Steps are numbered from 0 in each call, not over the life of the gun. A result of {0}
        // from a second call therefore means a round on the first step of that call.
        std::vector<int> rounds;
        for (int i = 0; i < steps; ++i)
        {
            t.gun(0).updateFireCycle(0.02f);
            // The event is asked for after each step, so a round is credited to the step that
            // fired it.
            if (t.gun(0).takeFiredEvent())
                rounds.push_back(i);
        }
        return rounds;
    }
    // The turret comes before the carrier because the carrier is built with a pointer to the
    // turret's host. Members are destroyed in reverse order, so the carrier goes while that host
    // still exists.
    SGunTurret t;
    STestCarrier carrier;
};
} // namespace

TEST(TurretGunFiring, TheFireCommandBandsAndTheirPeriods)
{
    struct SCase
    {
        const char* rate;
        float command;
        std::vector<int> rounds;
    };
    // At 600 rounds a minute the period is 60 / 600 = 0.1 s, nominally five steps, and the next
    // round is expected one step later, on the sixth. A period of 0.09 s is 4.5 steps and is
    // passed within the fifth.
    const SCase cases[] = {
        {"TestRate = 600", 0.35f, {0, 6, 12}},          // 0.1 s: every 6 steps
        {"TestRate = 666.6667", 0.35f, {0, 5, 10, 15}}, // 0.09 s: every 5
        {"TestRate = 600", 0.7f, {0}},                  // one round per change
        {"TestRate = 600", 0.05f, {}},                  // idle
    };
    for (const SCase& c : cases)
    {
        SArmed a(c.rate, "bulletconfig = a.txt");
        a.t->setCommand(CMD_TURRET_GUN_FIRE, c.command, kGunFireCommandFlags);
        // Rows with several rounds stop right after the last one expected: {0, 6, 12} runs 13
        // steps. Rows with one round or none run 10 steps, to show that nothing follows. The test
        // for empty comes first because back() needs an element.
        EXPECT_EQ(a.cycle(c.rounds.empty() || c.rounds.size() == 1 ? 10 : c.rounds.back() + 1), c.rounds)
            << c.rate << " " << c.command;
    }
    // A new burst while firing restarts the cycle and fires at once.
    SArmed a("TestRate = 600", "bulletconfig = a.txt");
    a.t->setCommand(CMD_TURRET_GUN_FIRE, 0.35f, kGunFireCommandFlags);
    EXPECT_EQ(a.cycle(3), (std::vector<int>{0}));
    // The old burst has run only three of its six steps, so a round on the next step can come only
    // from a restart. A changed value is enough for that, even inside the same band, as here from
    // 0.35 to 0.37 and below from 0.8 to 0.9.
    a.t->setCommand(CMD_TURRET_GUN_FIRE, 0.37f, kGunFireCommandFlags);
    EXPECT_EQ(a.cycle(1), (std::vector<int>{0}));
    a.t->setCommand(CMD_TURRET_GUN_FIRE, 0.8f, kGunFireCommandFlags);
    EXPECT_EQ(a.cycle(1), (std::vector<int>{0}));
    a.t->setCommand(CMD_TURRET_GUN_FIRE, 0.9f, kGunFireCommandFlags);
    EXPECT_EQ(a.cycle(8), (std::vector<int>{0}));
}

TEST(TurretGunFiring, ReleasedBulletsHoldTheFireCommand)
{
    struct SCase
    {
        const char* rate;
        int holdSteps;
    };
    // Truncated 60 / rate against the shot period; 2 s without a rate.
    for (const SCase c : {SCase{"TestRate = 600; TestShotPeriod = 0.1", 5}, SCase{"TestRate = 30", 100},
                          SCase{"TestRate = 0; TestShotPeriod = 0", 100}})
    {
        SArmed a(c.rate, "bulletconfig = a.txt");
        // Released is set for a single step, so the hold starts once and the loop below measures
        // how long it lasts.
        a.t.model(0).released = 1;
        a.t.gun(0).simulate(0.02f);
        a.t.model(0).released = 0;
        EXPECT_GE(fireCommand(*a.t.turret), 0.3f) << c.rate;
        EXPECT_LE(fireCommand(*a.t.turret), 0.4f) << c.rate;
        // Counting starts at 1 because the step that wrote the command belongs to the hold. The
        // limit of 1000 ends the loop if the command never drops.
        int steps = 1;
        while (fireCommand(*a.t.turret) > 0.1f && steps < 1000)
        {
            a.t.gun(0).simulate(0.02f);
            ++steps;
        }
        EXPECT_NEAR(steps, c.holdSteps + 1, 1) << c.rate;
    }
}

TEST(TurretGunFiring, TheStepsFiringCycleFollowsTheFireCommandTheStepWrites)
{
    // The hold written by a step starts the cycle on that step, and the
    // idle command written when the hold runs out ends it on that step.
    for (const char* rate : {"TestRate = 600; TestShotPeriod = 0.1", "TestRate = 30"})
    {
        SArmed a(rate, "bulletconfig = a.txt");
        a.t.model(0).released = 1;
        a.t.gun(0).simulate(0.02f);
        a.t.model(0).released = 0;
        // Start and end are both checked on the step that changed the command. If simulate ran the
        // cycle before writing the command, each would show up one step late.
        EXPECT_TRUE(a.t.gun(0).isFireCycleActive()) << rate;
        EXPECT_TRUE(a.t.gun(0).takeFiredEvent()) << rate << ": a round on the step that held the command";
        int steps = 1;
        while (fireCommand(*a.t.turret) > 0.1f && steps < 1000)
        {
            a.t.gun(0).simulate(0.02f);
            ++steps;
        }
        EXPECT_FALSE(a.t.gun(0).isFireCycleActive()) << rate << " after " << steps << " steps";
    }
}

TEST(TurretGunFiring, PeersWithOneRandomStateDisperseAlike)
{
    const std::string keys = "TestRate = 600; Deviation = 0.01, 0.05, 0.1, 0.1, 0.5";
    SArmed a(keys, "bulletconfig = a.txt");
    SArmed b(keys, "bulletconfig = a.txt");
    // Both missions get the same seed, so equal shots depend on both guns drawing the same numbers
    // in the same order.
    a.t.host.manager.getMission()->getPhysicsRandom() = 4242;
    b.t.host.manager.getMission()->getPhysicsRandom() = 4242;
    // The first three rows are the mount's axes and the last row is its position: x points along
    // (0, 0, 1) and the mount sits at (10, 20, 30).
    const double mount[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 10, 20, 30, 1};
    a.t.gun(0).setMountMatrix(mount);
    b.t.gun(0).setMountMatrix(mount);
    double pa[3], pb[3], p0[3];
    float va[3], vb[3], v0[3];
    // Only gun a computes this shot without dispersion. It must draw no random number, or a and b
    // would differ in the loop and in their final random state.
    a.t.gun(0).computeShot(false, 800, p0, v0);
    EXPECT_FLOAT_EQ(v0[2], 800); // the mount's x axis is world z
    EXPECT_DOUBLE_EQ(p0[0], 10);
    bool dispersed = false;
    for (int i = 0; i < 20; ++i)
    {
        a.t.gun(0).computeShot(true, 800, pa, va);
        b.t.gun(0).computeShot(true, 800, pb, vb);
        for (int k = 0; k < 3; ++k)
        {
            // The comparison is exact, without a tolerance, because peers have to arrive at
            // identical values.
            EXPECT_EQ(va[k], vb[k]);
            EXPECT_EQ(pa[k], pb[k]);
        }
        dispersed |= va[0] != v0[0] || va[1] != v0[1];
        // Spread 0.01 of the speed: far below 1 % of it sideways.
        EXPECT_LT(std::fabs(va[0]), 800 * 0.01f * 6);
    }
    EXPECT_TRUE(dispersed);
    EXPECT_EQ(a.t.host.manager.getMission()->getPhysicsRandom(), b.t.host.manager.getMission()->getPhysicsRandom());
}

TEST(TurretGunFiring, DeviationGrowsWithRoundsAndDecaysAtRest)
{
    SArmed a("Deviation = 0.01, 0.05, 0.1, 0.1, 0.5", "bulletconfig = a.txt");
    CTurretsMachineGun& gun = a.t.gun(0);
    for (int i = 0; i < 9; ++i)
        gun.fireRound(0);
    // Nine rounds at 0.1 each. The tolerance covers the rounding of repeated float additions.
    EXPECT_NEAR(gun.getDeviationLevel(), 0.9f, 1e-5);
    gun.fireRound(0);
    gun.fireRound(0);
    // Eleven rounds would add up to 1.1, but the level stops at 1. Decay therefore starts from
    // exactly 1, and 1 / 0.5 = 2 s makes 100 steps.
    EXPECT_FLOAT_EQ(gun.getDeviationLevel(), 1.0f);
    int steps = 0;
    while (gun.getDeviationLevel() > 0 && steps < 1000)
    {
        gun.simulateCopy(0.02f);
        ++steps;
    }
    EXPECT_NEAR(steps, 100, 1); // 2 seconds at 0.5 a second
}

TEST(TurretGunFiring, TracersAndBulletConfigsCycle)
{
    struct SCase
    {
        int tracerEvery;
        std::vector<int> tracers;
    };
    // With one tracer in four, the fourth and eighth rounds carry it, at indexes 3 and 7. With one
    // in three, index 8 would be next but lies past the eight rounds fired. Zero means no tracers.
    for (const SCase& c : {SCase{1, {0, 1, 2, 3, 4, 5, 6, 7}}, SCase{4, {3, 7}}, SCase{3, {2, 5}}, SCase{0, {}}})
    {
        SArmed a("", "bulletconfig = a.txt; AmountRoundsWithOneTracer = " + std::to_string(c.tracerEvery));
        for (int i = 0; i < 8; ++i)
            a.t.gun(0).fireRound(0);
        ASSERT_EQ(a.t.host.bullets.size(), 8u);
        std::vector<int> tracers;
        for (int i = 0; i < 8; ++i)
            if (!(a.t.host.bullets[static_cast<size_t>(i)].m_Header.m_uFlags & BATCH_HIDDEN))
                tracers.push_back(i);
        EXPECT_EQ(tracers, c.tracers) << c.tracerEvery;
        // The shooter recorded in a bullet is the turret itself, not its carrier.
        EXPECT_EQ(a.t.host.bullets[0].m_iShooterId, a.t->getGID());
    }
    // A configuration the factory cannot build is skipped, the cursor moves
    // on: every other round flies.
    SArmed bad("", "bulletconfig = bad; bulletconfig = a.txt");
    for (int i = 0; i < 6; ++i)
        bad.t.gun(0).fireRound(0);
    EXPECT_EQ(bad.t.host.bullets.size(), 3u);
    // Without a carrier no round is spawned.
    bad.t.gun(0).setCarrier(nullptr);
    bad.t.gun(0).fireRound(0);
    EXPECT_EQ(bad.t.host.bullets.size(), 3u);
}

TEST(TurretGunFiring, MissingLoadersPauseTheCocking)
{
    SArmed a("TestShotPeriod = 0.1", "bulletconfig = a.txt");
    CFakeGunModel& model = a.t.model(0);
    model.needLoader = true;
    model.completeness = 0.5f; // half the loaders: half the 1 s pause
    CTurretsMachineGun& gun = a.t.gun(0);
    a.t->setCommand(CMD_TURRET_GUN_FIRE, 0.8f, kGunFireCommandFlags);
    gun.updateFireCycle(0.02f);
    ASSERT_TRUE(gun.isAnimationRunning());
    // Cocking 0.05 s pauses at 0.025 s (phase 0.5) until 0.525 s; the crew
    // is no able figure, so the animation waits there.
    std::vector<float> phases;
    // Forty steps make 0.8 s, well past the end of the pause at 0.525 s, so an animation still
    // running is waiting for the loaders and not for the pause.
    for (int i = 0; i < 40; ++i)
    {
        gun.updateGunAnimation(0.02f);
        phases.push_back(gun.getCockingPhase());
    }
    EXPECT_FLOAT_EQ(phases[0], 0.0f);
    EXPECT_TRUE(gun.isAnimationRunning());
    // Once no loader is wanted the wait ends, and ten steps, 0.2 s, are more than the rest of the
    // 0.05 s cocking needs.
    model.needLoader = false;
    for (int i = 0; i < 10; ++i)
        gun.updateGunAnimation(0.02f);
    EXPECT_FALSE(gun.isAnimationRunning());
    // Without loaders wanted the completeness stays as it is.
    gun.updateLoaders(1.0f);
    EXPECT_FLOAT_EQ(gun.getLoaderCompleteness(), 1.0f);
}

TEST(TurretGunFiring, LoadersAreCountedOnTheCarriersLoaderPlaces)
{
    SGunTurret t("TurretsPos { }\nTurretsGun { }\n", 0x4000);
    CFGREADER reader;
    const char* text = "attach 0 { }\nattach 1 { }\nattach 2 { }\n";
    reader.ParseText(text, std::strlen(text), "tank.txt");
    CControlled root(0x6000, 5u, &t.host, GOT_TANK);
    ASSERT_TRUE(root.init(&reader, SObjectAttr{}));
    STestTurret first("IsLoader = 1\n", 0x4001);
    STestTurret second("IsLoader = 1\n", 0x4002);
    CBotBody a(0x5001, 5u, &first.host, GOT_BOT);
    CBotBody b(0x5002, 5u, &second.host, GOT_BOT);
    ASSERT_TRUE(first->attachChild(&a, 0));
    ASSERT_TRUE(second->attachChild(&b, 0));
    ASSERT_TRUE(root.attachChild(t.turret.get(), 0));
    ASSERT_TRUE(root.attachChild(first.turret.get(), 1));
    ASSERT_TRUE(root.attachChild(second.turret.get(), 2));
    // One of the two loaders is dead, so 1 of 2 places counts and the completeness is 0.5.
    b.setLife(0);
    CFakeGunModel& model = t.model(0);
    model.needLoader = true;
    CTurretsMachineGun& gun = t.gun(0);
    gun.updateLoaders(0.02f);
    EXPECT_FLOAT_EQ(gun.getLoaderCompleteness(), 0.5f);
    EXPECT_FLOAT_EQ(model.completeness, 0.5f);
    EXPECT_EQ(gun.getMostLoaderPlaces(), 2);
    // The second loader recovers: the next check, a second later, counts
    // him again.
    b.setLife(1);
    // Half a second after the last count the old value still stands. With the next 0.6 s the total
    // is 1.1 s, past the one-second interval, and the places are counted again.
    gun.updateLoaders(0.5f);
    EXPECT_FLOAT_EQ(gun.getLoaderCompleteness(), 0.5f);
    gun.updateLoaders(0.6f);
    EXPECT_FLOAT_EQ(gun.getLoaderCompleteness(), 1.0f);
    // A place that goes away keeps the most places ever counted.
    root.detachChild(second.turret.get());
    gun.updateLoaders(1.0f);
    EXPECT_FLOAT_EQ(gun.getLoaderCompleteness(), 0.5f);
    root.detachChild(first.turret.get());
    root.detachChild(t.turret.get());
    // The bots are declared after the turrets and destroyed before them, so they are detached
    // while both still exist.
    first->detachChild(&a);
    second->detachChild(&b);
    root.uninit();
}
