// The ship: it floats level on its points, rocks on waves, steams and turns
// under throttle and rudder, eases off at 1.0 a second and reverses at 0.2,
// gets no thrust with its propeller out of the water, grounds on a shore
// and freezes there with its apron down; and its torpedo launch countdown
// and assignments.
#include "ShipTestWorld.h"

#include "vehicles/ships/ShipIds.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

TEST(Ship, FloatsLevelAndRocksOnWaves)
{
    SShipRig<> calm;
    ASSERT_TRUE(calm.initialised);
    EXPECT_EQ(calm.ship.getType(), GOT_SHIP);
    calm.step(500);
    EXPECT_NEAR(calm.ship.getPosition()[1], 0, 0.05) << "every point half immersed";
    EXPECT_LT(calm.tilt(), 0.1);
    EXPECT_NEAR(calm.ship.speed(), 0, 1e-3);

    SShipRig<> waves("MaxWave = 300000\nlength = 50\n");
    double least = 1e9, most = -1e9;
    for (int i = 0; i < 600; ++i)
    {
        waves.step();
        least = std::min(least, waves.tilt());
        most = std::max(most, waves.tilt());
    }
    EXPECT_GT(most - least, 0.01) << "the waves rock the hull";
    EXPECT_LT(most, 10) << "without capsizing it";
    EXPECT_NEAR(waves.ship.getPosition()[1], 0, 0.5);
}

TEST(Ship, ThrottleEasesOffFastAndReversesSlowly)
{
    SShipRig<> rig;
    rig.ship.setControlValue(SHIP_CONTROL_THROTTLE, 1);
    rig.step(300);
    ASSERT_FLOAT_EQ(rig.ship.getThrottle(), 1) << "full ahead after 5 s at 0.2 a second";
    rig.ship.setControlValue(SHIP_CONTROL_THROTTLE, 0);
    rig.step(25);
    EXPECT_NEAR(rig.ship.getThrottle(), 0.5, 1e-4) << "ahead to stop at 1.0 a second";
    rig.step(25);
    EXPECT_NEAR(rig.ship.getThrottle(), 0, 1e-5);

    SShipRig<> astern;
    astern.ship.setControlValue(SHIP_CONTROL_THROTTLE, 1);
    astern.step(300);
    astern.ship.setControlValue(SHIP_CONTROL_THROTTLE, -1);
    astern.step(250);
    EXPECT_NEAR(astern.ship.getThrottle(), 0, 1e-4) << "ahead to astern at 0.2 a second all the way";
    astern.step(250);
    EXPECT_NEAR(astern.ship.getThrottle(), -1, 1e-4);
    // The astern thrust pushes straight along the hull: the ship backs.
    astern.step(500);
    const double along = astern.ship.m_Velocity[0] * astern.ship.forward()[0] +
                         astern.ship.m_Velocity[2] * astern.ship.forward()[2];
    EXPECT_LT(along, -0.5);
}

TEST(Ship, SteamsAndTurnsUnderThrottleAndRudder)
{
    SShipRig<> rig;
    rig.ship.setControlValue(SHIP_CONTROL_THROTTLE, 1);
    rig.step(1500);
    const double straight = rig.heading();
    EXPECT_GT(rig.ship.getPosition()[0], 50) << "steams ahead along +x";
    EXPECT_GT(rig.ship.speed(), 3);
    EXPECT_NEAR(straight, 0, 1);
    EXPECT_EQ(shipCommand(rig.ship, CMD_SHIP_ENGINE_RUNNING), 1.0f);

    rig.ship.setControlValue(SHIP_CONTROL_RUDDER, 1);
    rig.step(1000);
    EXPECT_FLOAT_EQ(rig.ship.getRudder(), 1);
    EXPECT_GT(std::fabs(rig.heading() - straight), 20) << "the rudder turns it";
    EXPECT_LT(rig.tilt(), 10);
    EXPECT_GT(rig.ship.speed(), 1);
}

TEST(Ship, NoThrustWithThePropellerOutOfTheWater)
{
    // The propeller point 3 m above the waterline.
    SShipRig<> rig("RudderPos = -25, 3, 0\n");
    rig.ship.setControlValue(SHIP_CONTROL_THROTTLE, 1);
    rig.step(200);
    EXPECT_FALSE(rig.ship.isPropellerInWater());
    EXPECT_NEAR(rig.ship.speed(), 0, 0.01);
}

TEST(Ship, GroundsOnAShoreAndFreezesBeachedWithItsApronDown)
{
    SShipRig<> rig("LandingApronArg = 640\n");
    std::string error;
    ASSERT_TRUE(rig.host.landscape().loadMap(GAME_TEST_FILE("/shore.landscape"), error)) << error;
    const double at[3] = {20, 0, 0};
    rig.ship.setPosition(at);
    rig.ship.setControlValue(SHIP_CONTROL_THROTTLE, 1);
    bool touched = false;
    for (int i = 0; i < 6000 && !touched; ++i)
    {
        rig.step();
        touched = rig.ship.isTouchingGround();
    }
    ASSERT_TRUE(touched) << "the bow reached the shore at x " << rig.ship.getPosition()[0];
    EXPECT_LT(rig.ship.getPosition()[0], 200) << "the shore holds it";
    rig.ship.setControlValue(SHIP_CONTROL_THROTTLE, 0);
    rig.ship.setApronValue(1);
    bool frozen = false;
    for (int i = 0; i < 3000 && !frozen; ++i)
    {
        rig.step();
        frozen = rig.ship.isBeachedFrozen();
    }
    ASSERT_TRUE(frozen) << "last speed " << rig.ship.speed() << ", touching " << rig.ship.isTouchingGround();
    const double x = rig.ship.getPosition()[0];
    rig.step(100);
    EXPECT_TRUE(rig.ship.isBeachedFrozen());
    EXPECT_EQ(rig.ship.getPosition()[0], x) << "frozen in place";
    EXPECT_EQ(rig.ship.speed(), 0);
    // Any throttle wakes it.
    rig.ship.setControlValue(SHIP_CONTROL_THROTTLE, -1);
    rig.step(50);
    EXPECT_FALSE(rig.ship.isBeachedFrozen());
}

TEST(Ship, OnACoarseMapDeepWaterNearTheCoastIsNoShallows)
{
    // Between the sea node at 500 m and the coast node at 1000 m the water
    // value blends from 1 to 0: at x = 600 m it is 0.8 over 160 m of water,
    // at x = 990 m 0.02 over 4 m, less than the hull's 5 m.
    struct SCase
    {
        double x;
        bool shallow;
    };
    for (const SCase c : {SCase{600, false}, SCase{950, false}, SCase{990, true}})
    {
        SShipRig<> rig;
        std::string error;
        ASSERT_TRUE(rig.host.landscape().loadMap(GAME_TEST_FILE("/coarse.landscape"), error)) << error;
        const double at[3] = {c.x, 0, 0};
        rig.ship.setPosition(at);
        rig.step(5);
        EXPECT_EQ(rig.ship.isShallow(), c.shallow) << "at x " << c.x;
    }
    // Out in deep water it sails on towards the coast (the nearest sample's
    // land from 750 m) rather than stopping dead.
    SShipRig<> rig;
    std::string error;
    ASSERT_TRUE(rig.host.landscape().loadMap(GAME_TEST_FILE("/coarse.landscape"), error)) << error;
    const double at[3] = {520, 0, 0};
    rig.ship.setPosition(at);
    rig.ship.setControlValue(SHIP_CONTROL_THROTTLE, 1);
    rig.step(500);
    EXPECT_GT(rig.ship.getPosition()[0], 560);
    EXPECT_LT(rig.ship.getPosition()[0], 750);
    EXPECT_GT(rig.ship.speed(), 1) << "at x " << rig.ship.getPosition()[0];
    EXPECT_FALSE(rig.ship.isShallow());
}

TEST(Ship, TorpedoLaunchCountdownAndAssignments)
{
    SShipRig<> rig("minTorpedoLaunchTimeout = 2\n");
    rig.ship.holdTorpedoLaunchTimeout();
    EXPECT_FLOAT_EQ(rig.ship.getTorpedoLaunchTimeout(), 2);
    rig.step(50);
    EXPECT_NEAR(rig.ship.getTorpedoLaunchTimeout(), 1, 1e-4);
    rig.step(100);
    EXPECT_EQ(rig.ship.getTorpedoLaunchTimeout(), 0);

    EXPECT_EQ(rig.ship.getTorpedoAssignments(7), 0);
    rig.ship.addTorpedoAssignment(7);
    rig.ship.addTorpedoAssignment(7);
    EXPECT_EQ(rig.ship.getTorpedoAssignments(7), 2);
    EXPECT_EQ(rig.ship.getTorpedoAssignments(8), 0);
    // The stamps never lie 30000 ticks ahead of the ship: the assignments
    // stay, however long the ship sails.
    rig.step(2000);
    EXPECT_EQ(rig.ship.getTorpedoAssignments(7), 2);
}

TEST(Ship, HelmFromControlValuesAndCommands)
{
    SShipRig<> rig;
    rig.ship.setControlValue(SHIP_CONTROL_BRAKE, 0.5f);
    rig.ship.setControlValue(SHIP_CONTROL_RUDDER, -0.25f);
    rig.ship.setControlValue(999, 1);
    rig.ship.setControlValue(SHIP_CONTROL_THROTTLE, std::nanf(""));
    EXPECT_EQ(rig.ship.getBrakeInput(), 0.5f);
    EXPECT_EQ(rig.ship.getRudderInput(), -0.25f);
    EXPECT_EQ(rig.ship.getThrottleInput(), 0);
    rig.step();
    EXPECT_EQ(shipCommand(rig.ship, CMD_SHIP_ENGINE_RUNNING), 0.0f);
    EXPECT_FLOAT_EQ(shipCommand(rig.ship, CMD_SHIP_LIFE), 1.0f);
}
