#include "characters/BotMotion.h"
#include "characters/BotTypes.h"

#include "platform/mission/Mission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace SimulationSystem;

namespace
{
// A person on flat ground at height 10 (water or land).
class BotMotionTest : public ::testing::Test
{
protected:
    BotMotionTest() { landscape.setFlatMap(10.0f, false); }
    CBotMotion make(const SBotConfig& config = {})
    {
        CBotMotion motion(config, &landscape);
        const double start[3] = {0.0, 10.8, 0.0};
        motion.setPosition(start);
        return motion;
    }
    static SBotWalkControls walk(bool forward, bool backward, bool left, bool right, bool turnLeft, bool turnRight, bool run)
    {
        SBotWalkControls c;
        c.forward = forward, c.backward = backward, c.strafeLeft = left, c.strafeRight = right;
        c.turnLeft = turnLeft, c.turnRight = turnRight, c.run = run;
        return c;
    }
    static float speed(const CBotMotion& m)
    {
        const float* v = m.getVelocity();
        return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    }
    MissionManagerSpace::DBLandscape landscape;
};
} // namespace

TEST_F(BotMotionTest, WalkingRunningCrawlingAndTheirStates)
{
    struct SCase
    {
        int32_t startState;
        SBotWalkControls controls;
        int32_t state;
        float forwardSpeed; // settled walking velocity along the forward axis
        float sideSpeed;
    } cases[] = {
        {BOT_STAND, walk(true, false, false, false, false, false, false), BOT_WALK_FORWARD, 1.0f, 0.0f},
        {BOT_STAND, walk(true, false, false, false, false, false, true), BOT_RUN_FORWARD, 2.0f, 0.0f},
        {BOT_STAND, walk(false, true, false, false, false, false, false), BOT_WALK_BACKWARD, -1.0f, 0.0f},
        // There is no running backward.
        {BOT_STAND, walk(false, true, false, false, false, false, true), BOT_WALK_BACKWARD, -1.0f, 0.0f},
        {BOT_CROUCHED, walk(true, false, false, false, false, false, false), BOT_CROUCH_FORWARD, 0.5f, 0.0f},
        {BOT_CROUCHED, walk(false, true, false, false, false, false, false), BOT_CROUCH_BACKWARD, -0.5f, 0.0f},
        {BOT_CRAWL_FORWARD, walk(true, false, false, false, false, false, false), BOT_CRAWL_FORWARD, 0.5f, 0.0f},
        // Lying still: forward is ignored; a side step moves without a new state.
        {BOT_LYING, walk(true, false, false, false, false, false, false), BOT_LYING, 0.0f, 0.0f},
        {BOT_LYING, walk(false, false, true, false, false, false, false), BOT_LYING, 0.0f, -0.5f},
        {BOT_STAND, walk(false, false, false, true, false, false, false), BOT_STAND, 0.0f, 1.0f},
        // Opposing inputs cancel into the stance's idle state.
        {BOT_WALK_FORWARD, walk(true, true, false, false, false, false, false), BOT_STAND, 0.0f, 0.0f},
        {BOT_CROUCH_FORWARD, walk(false, false, true, true, false, false, false), BOT_CROUCHED, 0.0f, 0.0f},
    };
    for (const SCase& c : cases)
    {
        CBotMotion m = make();
        m.setActionState(c.startState);
        for (int i = 0; i < 200; ++i)
            m.stepControls(c.controls, 1.0f);
        EXPECT_EQ(m.getActionState(), c.state) << c.startState;
        EXPECT_NEAR(m.getWalkVelocity()[0], c.forwardSpeed, 1e-4) << c.startState;
        EXPECT_NEAR(m.getWalkVelocity()[2], c.sideSpeed, 1e-4) << c.startState;
        // Held on the ground at the foot length.
        EXPECT_NEAR(m.getPosition()[1], 10.8, 1e-5);
    }
}

TEST_F(BotMotionTest, WalkingMovesAlongTheHeadingAndBlendsIn)
{
    CBotMotion m = make();
    m.stepControls(walk(true, false, false, false, false, false, false), 1.0f);
    // One tick of blend 0.2 toward 1 m/s.
    EXPECT_NEAR(m.getWalkVelocity()[0], 0.2, 1e-6);
    EXPECT_NEAR(m.getPosition()[0], 0.2 * 0.02, 1e-6);
    EXPECT_TRUE(m.wantsWake());

    CBotMotion turned = make();
    turned.setHeading(static_cast<float>(M_PI / 2));
    for (int i = 0; i < 100; ++i)
        turned.stepControls(walk(true, false, false, false, false, false, false), 1.0f);
    // The first tick still walks along the old heading: the yaw is built after the move.
    EXPECT_NEAR(turned.getPosition()[0], 0.2 * 0.02, 1e-4);
    EXPECT_GT(turned.getPosition()[2], 1.0); // heading pi/2 walks along +z
}

TEST_F(BotMotionTest, TurningByStance)
{
    struct SCase
    {
        int32_t startState;
        bool left, run;
        float perTick;
        int32_t state;
    } cases[] = {
        {BOT_STAND, false, false, 0.025f, BOT_TURN_RIGHT},
        {BOT_STAND, true, false, -0.025f, BOT_TURN_LEFT},
        {BOT_STAND, false, true, 0.05f, BOT_TURN_RIGHT},
        {BOT_CROUCHED, true, false, -0.0125f, BOT_LYING_TURN_LEFT},
        {BOT_CRAWL_FORWARD, false, false, 0.0125f, BOT_LYING_TURN_RIGHT},
        // Lying still does not turn.
        {BOT_LYING, false, false, 0.0f, BOT_LYING},
    };
    for (const SCase& c : cases)
    {
        CBotMotion m = make();
        m.setActionState(c.startState);
        for (int i = 0; i < 10; ++i)
            m.stepControls(walk(false, false, false, false, c.left, !c.left, c.run), 1.0f);
        EXPECT_NEAR(m.getHeading(), 10 * c.perTick, 1e-5) << c.startState;
        EXPECT_EQ(m.getActionState(), c.state) << c.startState;
        EXPECT_NEAR(m.getYawRotation().y, std::sin(m.getHeading() / 2), 1e-6);
    }
    // Turning while walking keeps the walking state.
    CBotMotion m = make();
    m.stepControls(walk(true, false, false, false, false, true, false), 1.0f);
    EXPECT_EQ(m.getActionState(), BOT_WALK_FORWARD);
}

TEST_F(BotMotionTest, StanceControlsAndThePushOfLyingDownWhileRunning)
{
    CBotMotion m = make();
    SBotWalkControls c;
    c.crouch = true;
    m.stepControls(c, 1.0f);
    EXPECT_EQ(m.getActionState(), BOT_CROUCHED);
    c = {};
    c.stand = true;
    m.stepControls(c, 1.0f);
    EXPECT_EQ(m.getActionState(), BOT_STAND);

    // Running forward, then "BC_LIE": a push of twice the run speed that decays by 0.9.
    for (int i = 0; i < 5; ++i)
        m.stepControls(walk(true, false, false, false, false, false, true), 1.0f);
    ASSERT_EQ(m.getActionState(), BOT_RUN_FORWARD);
    c = {};
    c.lie = true;
    m.stepControls(c, 1.0f);
    EXPECT_EQ(m.getActionState(), BOT_LYING);
    EXPECT_NEAR(m.getPushVelocity()[0], 4.0f * 0.9f, 1e-5);
    m.stepControls({}, 1.0f);
    EXPECT_NEAR(m.getPushVelocity()[0], 4.0f * 0.81f, 1e-5);

    // Without a stance (seated, falling) the stance controls do nothing; out of
    // health the person stops.
    CBotMotion seated = make();
    seated.setActionState(BOT_SEATED);
    c = {};
    c.lie = true;
    seated.stepControls(c, 1.0f);
    EXPECT_EQ(seated.getActionState(), BOT_SEATED);
    CBotMotion hurt = make();
    hurt.stepControls(walk(true, false, false, false, false, false, false), 1.0f);
    hurt.stepControls(walk(true, false, false, false, false, false, false), 0.0005f);
    EXPECT_EQ(speed(hurt), 0.0f);
}

TEST_F(BotMotionTest, RemovedAfterItsDelayWhenStillButNeverSeated)
{
    SBotConfig config;
    config.destroyDelayTicks = 10;
    CBotMotion still = make(config);
    int ticks = 0;
    while (!still.stepRemovalCountdown() && ticks < 1000)
        ++ticks;
    EXPECT_EQ(ticks, 11); // the start, then ten ticks down to 0

    CBotMotion seated = make(config);
    seated.setActionState(BOT_SEATED);
    for (int i = 0; i < 1000; ++i)
        ASSERT_FALSE(seated.stepRemovalCountdown());
    // A dead person in the seat counts down as well.
    seated.kill();
    bool removed = false;
    for (int i = 0; i < 20 && !removed; ++i)
        removed = seated.stepRemovalCountdown();
    EXPECT_TRUE(removed);

    CBotMotion walking = make(config);
    for (int i = 0; i < 1000; ++i)
    {
        walking.stepControls(walk(true, false, false, false, false, false, false), 1.0f);
        ASSERT_FALSE(walking.stepRemovalCountdown());
    }
}

TEST_F(BotMotionTest, LandingSpeedsThatKillAndThatDoNot)
{
    struct SCase
    {
        float speed;
        bool vulnerable;
        bool dies;
        int32_t state;
    } cases[] = {
        // The tick's gravity adds about 0.18 m/s before the contact: these
        // land at about 15.1 and 14.9 m/s.
        {14.92f, true, true, BOT_LYING},
        {14.72f, true, false, BOT_STAND},
        {14.92f, false, false, BOT_STAND},
    };
    for (const SCase& c : cases)
    {
        CBotMotion m = make();
        const double above[3] = {0.0, 10.81, 0.0};
        m.setPosition(above);
        const float down[3] = {0.0f, -c.speed, 0.0f};
        m.setVelocity(down);
        m.setActionState(BOT_FALLING);
        m.setTumbling(true);
        m.setVulnerable(c.vulnerable);
        // One tick at that speed reaches the ground; gravity adds 0.2 m/s,
        // drag takes more, so start just above the limit.
        m.stepFree(0.0f, nullptr);
        m.stepFree(0.02f, nullptr);
        EXPECT_EQ(m.isDead(), c.dies) << c.speed;
        EXPECT_EQ(m.getActionState(), c.state) << c.speed;
        EXPECT_EQ(speed(m), 0.0f);
        EXPECT_EQ(m.isTumbling(), c.dies) << c.speed;
        m.updateLifeState(false);
    }
}

TEST_F(BotMotionTest, LeavingAVehicleFallsAboveFiveMetresPerSecond)
{
    struct SCase
    {
        int32_t state;
        float speed;
        int32_t after;
    } cases[] = {
        {BOT_LEAVING, 5.5f, BOT_FALLING},
        {BOT_LEAVING, 4.0f, BOT_LEAVING},
        {BOT_PARACHUTE, 20.0f, BOT_PARACHUTE},
    };
    for (const SCase& c : cases)
    {
        CBotMotion m = make();
        const double high[3] = {0.0, 500.0, 0.0};
        m.setPosition(high);
        const float v[3] = {c.speed, 0.0f, 0.0f};
        m.setVelocity(v);
        m.setActionState(c.state);
        m.stepFree(0.02f, nullptr);
        EXPECT_EQ(m.getActionState(), c.after) << c.speed;
    }
    // The parachute moves the person itself.
    CBotMotion m = make();
    const double high[3] = {0.0, 500.0, 0.0};
    m.setPosition(high);
    m.setActionState(BOT_PARACHUTE);
    m.stepFree(0.02f, nullptr);
    EXPECT_EQ(m.getPosition()[1], 500.0);
}

TEST_F(BotMotionTest, AFallFromHeightEndsOnTheGround)
{
    CBotMotion m = make();
    const double high[3] = {0.0, 60.0, 0.0};
    m.setPosition(high);
    m.setActionState(BOT_LEAVING);
    m.setTumbling(true);
    m.setVulnerable(false);
    int ticks = 0;
    while (isAirborneState(m.getActionState()) && ticks < 5000)
    {
        m.stepFree(0.02f, nullptr);
        ++ticks;
    }
    EXPECT_EQ(m.getActionState(), BOT_STAND);
    EXPECT_NEAR(m.getPosition()[1], 10.8, 0.5);
    // Drag holds the fall below the free fall's 31 m/s over 50 m.
    EXPECT_GT(ticks, 150);
    // Upright again within a few seconds.
    for (int i = 0; i < 500; ++i)
        m.stepFree(0.02f, nullptr);
    EXPECT_LT(std::fabs(m.getTiltRotation().x) + std::fabs(m.getTiltRotation().z), 0.01f);
}

TEST_F(BotMotionTest, DrowningByDepthAndTime)
{
    landscape.setFlatMap(10.0f, true);
    struct SCase
    {
        double depth;
        float seconds;
        float life;
    } cases[] = {
        {-9.0, 30.0f, 1.0f},  // survives 30 s
        {-9.0, 45.0f, 0.5f},  // then loses life over the next 30 s
        {-9.0, 61.0f, 0.0f},
        {-11.0, 0.02f, 0.0f}, // at once
        {0.2, 100.0f, 1.0f},  // head above the surface
    };
    for (const SCase& c : cases)
    {
        CBotMotion m = make();
        const double head[3] = {0.0, 10.0 + c.depth, 0.0};
        const int ticks = static_cast<int>(std::lround(c.seconds / 0.02f));
        for (int i = 0; i < ticks; ++i)
            m.stepHeadDepth(0.02f, head, 50 + i);
        EXPECT_NEAR(m.getLife(), c.life, 0.02f) << c.depth << " " << c.seconds;
    }
    // Before the 50th tick nothing counts.
    CBotMotion early = make();
    const double deep[3] = {0.0, -5.0, 0.0};
    early.stepHeadDepth(0.02f, deep, 49);
    EXPECT_EQ(early.getLife(), 1.0f);
    // Buried on land: 0.5 m under the ground kills.
    landscape.setFlatMap(10.0f, false);
    CBotMotion buried = make();
    const double shallow[3] = {0.0, 9.6, 0.0}, under[3] = {0.0, 9.4, 0.0};
    buried.stepHeadDepth(0.02f, shallow, 60);
    EXPECT_EQ(buried.getLife(), 1.0f);
    buried.stepHeadDepth(0.02f, under, 61);
    EXPECT_EQ(buried.getLife(), 0.0f);
}

TEST_F(BotMotionTest, LoadInjury)
{
    // At or below the safe load nothing happens.
    CBotMotion m = make();
    m.applyLoadInjury(385.0f, 1.0f, 1);
    EXPECT_EQ(m.getLife(), 1.0f);
    // A load that rises slowly to halfway to deadly: life follows
    // 1 - (a - safe)/(deadly - safe), less the small unfiltered part.
    for (int tick = 10; tick <= 210; ++tick)
        m.applyLoadInjury(385.0f + 222.5f * (tick - 10) / 200.0f, 1.0f, tick);
    EXPECT_NEAR(m.getLife(), 0.5f, 0.05f);
    EXPECT_LT(m.getLife(), 0.5f);
    // The same load at once hurts more: the filter starts from the safe load.
    CBotMotion sudden = make();
    sudden.applyLoadInjury(607.5f, 1.0f, 10);
    const float first = 385.0f + 222.5f * (1.0f - std::exp(-0.2f));
    EXPECT_NEAR(sudden.getLife(), 0.5f - std::pow((607.5f - first) / 445.0f, 2.0f), 1e-5);
    // After a gap of a tick the filter starts again from the safe load.
    const float before = sudden.getLife();
    sudden.applyLoadInjury(607.5f, 1.0f, 12);
    EXPECT_NEAR(sudden.getLife(), before - std::pow((607.5f - first) / 445.0f, 2.0f), 1e-5);
    // A jump hurts by the square of its unfiltered part.
    CBotMotion jump = make();
    jump.applyLoadInjury(830.0f, 1.0f, 5);
    const float filtered = 385.0f + 445.0f * (1.0f - std::exp(-0.2f));
    const float shock = (830.0f - filtered) / 445.0f;
    EXPECT_NEAR(jump.getLife(), std::max(0.0f, 0.0f - shock * shock), 1e-5);
    // The vehicle's tolerance factor scales both limits.
    CBotMotion tolerant = make();
    tolerant.applyLoadInjury(700.0f, 2.0f, 1);
    EXPECT_EQ(tolerant.getLife(), 1.0f);
    // Deadly at the safe value kills at once; an invulnerable person is untouched.
    SBotConfig flat;
    flat.accelerationDeadly = flat.accelerationSafe;
    CBotMotion fragile = make(flat);
    fragile.applyLoadInjury(386.0f, 1.0f, 1);
    EXPECT_EQ(fragile.getLife(), 0.0f);
    CBotMotion armoured = make(flat);
    armoured.setVulnerable(false);
    armoured.applyLoadInjury(2000.0f, 1.0f, 1);
    EXPECT_EQ(armoured.getLife(), 1.0f);
}

// The safe and deadly loads are the person's configured ones (scaled by the
// vehicle's tolerance): a load between the default and a raised safe load
// leaves the person as it is, one above hurts by the configured range.
TEST_F(BotMotionTest, TheConfiguredLoadLimitsHold)
{
    const struct
    {
        float safe, deadly, tolerance, load;
    } cases[] = {
        {385.0f, 830.0f, 1.0f, 450.0f}, // the defaults: hurt
        {500.0f, 900.0f, 1.0f, 450.0f}, // below a raised safe load: untouched
        {500.0f, 900.0f, 1.0f, 500.0f}, // at it: untouched
        {500.0f, 900.0f, 1.0f, 600.0f}, // above it: hurt by the raised range
        {500.0f, 900.0f, 2.0f, 900.0f}, // the tolerance doubles the raised safe load
        {500.0f, 900.0f, 2.0f, 1200.0f},
        {600.0f, 600.0f, 1.0f, 590.0f}, // deadly at safe: below, untouched
        {600.0f, 600.0f, 1.0f, 601.0f}, // above, dead at once
    };
    for (const auto& c : cases)
    {
        SBotConfig config;
        config.accelerationSafe = c.safe;
        config.accelerationDeadly = c.deadly;
        CBotMotion m = make(config);
        m.applyLoadInjury(c.load, c.tolerance, 10);
        const float safe = c.tolerance * c.safe, deadly = c.tolerance * c.deadly;
        float expected = 1.0f;
        if (c.load > safe && deadly <= safe)
            expected = 0.0f;
        else if (c.load > safe)
        {
            const float filtered = safe + (c.load - safe) * (1.0f - std::exp(-0.2f));
            const float shock = (c.load - filtered) / (deadly - safe);
            expected = std::max(0.0f, 1.0f - (c.load - safe) / (deadly - safe) - shock * shock);
        }
        EXPECT_NEAR(m.getLife(), expected, 1e-5f) << c.safe << " " << c.tolerance << " " << c.load;
        if (c.load <= safe)
            EXPECT_EQ(m.getLife(), 1.0f) << c.safe << " " << c.tolerance << " " << c.load;
        else
            EXPECT_LT(m.getLife(), 1.0f) << c.safe << " " << c.tolerance << " " << c.load;
    }
}

TEST_F(BotMotionTest, SeatedStatesWithCanopyAndLookOutHysteresis)
{
    SBotConfig config;
    config.canLookout = true;
    CBotMotion m = make(config);
    EXPECT_EQ(m.seatedState(0.99f), BOT_SEATED);
    EXPECT_EQ(m.seatedState(1.0f), BOT_SEATED_LOOKOUT);
    m.setActionState(BOT_SEATED);
    struct SStep
    {
        float canopy;
        int32_t state;
    } steps[] = {
        {0.05f, BOT_SEATED}, {0.11f, BOT_SEATED_LOOKOUT},       // from a closed canopy, 0.1 opens
        {0.5f, BOT_SEATED_LOOKOUT}, {0.08f, BOT_SEATED_LOOKOUT}, // below 0.9 before: under 0.075 only
        {0.07f, BOT_SEATED}, {0.5f, BOT_SEATED_LOOKOUT},
        {0.95f, BOT_SEATED_LOOKOUT}, {0.89f, BOT_SEATED},       // from above 0.9, below 0.9 sits back
        {0.5f, BOT_SEATED}, {0.92f, BOT_SEATED},                 // from a half-open canopy: above 0.925 only
        {0.93f, BOT_SEATED_LOOKOUT},
    };
    for (const SStep& s : steps)
    {
        m.stepSeat(true, s.canopy, false);
        EXPECT_EQ(m.getActionState(), s.state) << s.canopy;
        EXPECT_EQ(m.getLastCanopyOpen(), s.canopy);
    }
    // The stand-up toggle.
    m.stepSeat(true, 0.0f, true);
    EXPECT_EQ(m.getActionState(), BOT_STAND_IN_SEAT);
    m.stepSeat(true, 0.0f, true);
    EXPECT_EQ(m.getActionState(), BOT_SEATED);
    // Without canLookout the canopy changes nothing.
    CBotMotion plain = make();
    plain.setActionState(BOT_SEATED);
    plain.stepSeat(true, 1.0f, false);
    EXPECT_EQ(plain.getActionState(), BOT_SEATED);
}

TEST_F(BotMotionTest, KnockOutAndRecovery)
{
    SBotConfig config;
    config.canLookout = true;
    CBotMotion m = make(config);
    m.setActionState(BOT_SEATED_LOOKOUT);
    m.setKnockedOut(true, 1.0f);
    EXPECT_EQ(m.getActionState(), BOT_SEATED_KNOCKED_OUT);
    m.setKnockedOut(true, 1.0f);
    EXPECT_EQ(m.getActionState(), BOT_SEATED_KNOCKED_OUT);
    m.setKnockedOut(false, 1.0f);
    EXPECT_EQ(m.getActionState(), BOT_SEATED_LOOKOUT);
    m.setKnockedOut(true, 0.5f);
    m.setKnockedOut(false, 0.5f);
    EXPECT_EQ(m.getActionState(), BOT_SEATED);
    // Only seated persons are knocked out.
    CBotMotion walker = make(config);
    walker.setKnockedOut(true, 1.0f);
    EXPECT_EQ(walker.getActionState(), BOT_STAND);
}

TEST_F(BotMotionTest, ActionStateAndDeathOnFoot)
{
    CBotMotion m = make();
    EXPECT_TRUE(m.setActionState(BOT_CROUCHED, 3));
    EXPECT_FALSE(m.setActionState(BOT_CROUCHED, 4));
    EXPECT_EQ(m.getActionArgument(), 3);
    const struct
    {
        int32_t state;
        int32_t after;
    } cases[] = {{BOT_STAND, BOT_LYING}, {BOT_WALK_FORWARD, BOT_LYING}, {BOT_FALLING, BOT_FALLING}, {BOT_PARACHUTE, BOT_PARACHUTE}};
    for (const auto& c : cases)
    {
        CBotMotion d = make();
        d.setActionState(c.state);
        d.kill();
        EXPECT_TRUE(d.updateLifeState(false));
        EXPECT_EQ(d.getActionState(), c.after);
        EXPECT_FALSE(d.updateLifeState(false));
    }
}
