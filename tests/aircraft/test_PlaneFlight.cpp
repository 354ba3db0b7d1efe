// The trainer flies a circuit from the shipped mission's field: it stands
// where the mission puts the player, taxis, takes off, raises and lowers
// its gear and lands on its wheels, flown through its numbered controls by
// a simple pilot of the test, as a player's controller feeds them.
#include "PlaneCrew.h"
#include "PlaneTestHost.h"
#include "tests/support/SettingsScope.h"

#include "aircraft/PlaneControls.h"

#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/Pilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
double clamp1(double v)
{
    return std::clamp(v, -1.0, 1.0);
}

class PlaneFlightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager.setMapFolder((shippedData() / "landscapes").string() + "/");
        ASSERT_EQ(manager.openMission((shippedData() / "Missions/Quiet.mission").string()), 0) << manager.getLastError();
        // The player's trainer of the mission.
        const MissionManagerSpace::MissionObject* player = manager.getObjectByID(20);
        ASSERT_NE(player, nullptr);
        std::copy(player->getPosition(), player->getPosition() + 3, start);
        ASSERT_TRUE(plane.initialised);
        plane->getTerrain(0)->init(manager.getDBLandscape());
        ASSERT_TRUE(plane->initKestrin());
        ASSERT_TRUE(crew.board(*plane.plane, true));
        plane->setPlayerAboard(true);
        plane->setStartInAir(2);
        plane->setPosition(start);
    }
    void TearDown() override { plane->detachChild(&crew); }

    // One tick with the stick at pitch and roll signals (+ nose up, + right
    // wing down), the pedals and the throttle.
    void fly(double pitch, double roll, double yaw, double throttle, double brakes = 0)
    {
        crew.controller.setAxis(PlaneControl::kPitch, -clamp1(pitch));
        crew.controller.setAxis(PlaneControl::kRoll, -clamp1(roll));
        crew.controller.setAxis(PlaneControl::kYaw, clamp1(yaw));
        crew.controller.setAxis(PlaneControl::kAllThrottles, throttle);
        crew.controller.setAxis(PlaneControl::kWheelBrakes, brakes);
        plane->simulate(0.02f);
        plane->updateWorldTransforms();
        crew.controller.clearButtons();
    }
    void pressButton(int32_t control) { crew.controller.setButton(control, buttonState(true, false, 1, 0)); }
    // The stick that holds an attitude (degrees) with the wings level.
    void hold(double pitch, double throttle, double brakes = 0)
    {
        const double pitchSignal = 0.08 * (pitch - plane->getPitch()) - 0.03 * plane->getPitchRate();
        const double rollSignal = -0.05 * plane->getRoll() - 0.02 * plane->getRollRate();
        const double yawSignal = 0.1 * plane->getYaw() + 0.05 * plane->getYawRate();
        fly(pitchSignal, rollSignal, yawSignal, throttle, brakes);
    }
    double climbRate() { return plane->getVelocity()[1]; }
    double distanceFromStart() { return std::hypot(plane->getPosition()[0] - start[0], plane->getPosition()[2] - start[2]); }
    bool onWheelsOnly()
    {
        const Kestrin::CLandingGear& gear = *plane->getAeroplane()->getPointerToLandingGear();
        for (const Kestrin::SContactPoint& point : gear.getContactPoints())
            if (point.contact)
                return false;
        return gear.isAnyContact();
    }

    // The player's settings (the force feedback's update rate among them).
    CSettingsScope settings;
    MissionManagerSpace::MissionManager manager;
    double start[3] = {0, 0, 0};
    CDamageHost host;
    SPlane plane{host, shippedConfig("pipit")};
    CCrewPerson crew{host, 0x3000, false};
};
} // namespace

TEST_F(PlaneFlightTest, TheTrainerTaxisTakesOffCyclesItsGearAndLandsOnItsWheels)
{
    CReports reports;
    Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
    // Standing at the field, on its wheels, the body where the aeroplane is.
    plane->simulate(0.02f);
    plane->updateWorldTransforms();
    EXPECT_NEAR(plane->getPosition()[0], start[0], 0.01);
    EXPECT_LT(plane->getTrueAltitude(), 2.0);
    EXPECT_TRUE(onWheelsOnly());
    EXPECT_TRUE(plane->getGearDnCommand());

    // The engine starts; the stick takes over after 3 s.
    plane->getPilot()->startEngine(1);
    for (int i = 0; i < 300; ++i)
        hold(plane->getPitch(), 0.0);
    ASSERT_EQ(plane->getEngineState(1), 1);

    // Taxi: a little power, a few metres, on the wheels all the way.
    for (int i = 0; i < 500; ++i)
    {
        hold(plane->getPitch(), 0.35);
        ASSERT_TRUE(onWheelsOnly()) << i;
    }
    EXPECT_GT(distanceFromStart(), 5.0);
    EXPECT_LT(plane->getTAS(), 20.0);

    // The take-off run, full power, the tail up, then lifting off.
    int ticks = 0;
    while (aeroplane.getPointerToLandingGear()->isAnyContact() || plane->getTrueAltitude() < 5)
    {
        hold(plane->getTAS() > 32 ? 8.0 : 0.0, 1.0);
        ASSERT_LT(++ticks, 3000) << "still on the ground at " << plane->getTAS() << " m/s";
    }
    // Climbing away, the gear comes up.
    bool gearUpPressed = false;
    while (plane->getTrueAltitude() < 150)
    {
        if (!gearUpPressed && plane->getTrueAltitude() > 30)
        {
            pressButton(PlaneControl::kGearUp);
            gearUpPressed = true;
        }
        hold(8.0, 1.0);
        ASSERT_LT(++ticks, 12000) << "climbing at " << climbRate();
    }
    for (int i = 0; i < 500; ++i)
        hold(2.0 - 0.5 * climbRate(), 0.6);
    EXPECT_FALSE(plane->getGearDnCommand());
    EXPECT_EQ(aeroplane.getPointerToLandingGear()->getGearPosition(), 0) << "gear up and locked";
    EXPECT_GT(plane->getTrueAltitude(), 100);

    // The gear goes down again, and the trainer comes down to the ground.
    pressButton(PlaneControl::kGearDown);
    for (int i = 0; i < 400; ++i)
        hold(2.0 - 0.5 * climbRate(), 0.6);
    EXPECT_TRUE(plane->getGearDnCommand());
    EXPECT_EQ(aeroplane.getPointerToLandingGear()->getGearPosition(), 1) << "gear down and locked";
    ticks = 0;
    double touchdownSink = 0;
    while (!aeroplane.getPointerToLandingGear()->isAnyContact())
    {
        const double agl = plane->getTrueAltitude();
        const double wantedSink = agl > 6 ? -2.5 : -0.6;
        hold(std::clamp(2.0 + 3.0 * (wantedSink - climbRate()), -8.0, 10.0), agl > 6 ? 0.2 : 0.0);
        touchdownSink = climbRate();
        ASSERT_LT(++ticks, 20000) << "still flying at " << agl << " m";
    }
    EXPECT_GT(touchdownSink, -3.0) << "a landing, not a crash";
    // The landing roll with the brakes on, until it stands.
    for (int i = 0; i < 3000 && plane->getTAS() > 0.5; ++i)
        hold(10.0, 0.0, i > 100 ? 0.3 : 0.0);
    EXPECT_LT(plane->getTAS(), 1.0);
    for (const Kestrin::SContactPoint& point : aeroplane.getPointerToLandingGear()->getContactPoints())
        EXPECT_FALSE(point.contact) << point.spec->name;
    EXPECT_TRUE(onWheelsOnly()) << "on its wheels, nothing else touching";
    EXPECT_EQ(aeroplane.getLife(), 1);
    EXPECT_GT(plane->calcHealth(), 0);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}
