// The gear, light and fuel controls into the pilot, the crew equipment step
// (anti-g valve, cockpit-air alarm, glasses, the radio channel the player
// hears) and the wheel contact of a copy's wheels on ground and water.
#include "PlaneCrew.h"
#include "PlaneTestHost.h"

#include "aircraft/PlaneControls.h"

#include "platform/mission/Mission.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/Pilot.h"
#include "platform/physics/Terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
// A host that keeps the radio channels the player's aircraft tunes.
class CRadioHost : public CDamageHost
{
public:
    void setPlayerRadioChannel(int32_t channel, bool radioOn) override { channels.emplace_back(channel, radioOn); }
    std::vector<std::pair<int32_t, bool>> channels;
};

class PlaneGearTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plane.initialised);
        ASSERT_TRUE(plane->initKestrin());
        ASSERT_TRUE(crew.board(*plane.plane, true));
        plane->setPlayerAboard(true);
    }
    void TearDown() override { plane->detachChild(&crew); }
    // One controls step with the given buttons pressed since the last one.
    void press(std::initializer_list<int32_t> controls, int presses = 1)
    {
        for (int32_t c : controls)
            crew.controller.setButton(c, buttonState(true, false, presses, presses - 1));
        plane->simulate(0.02f);
        crew.controller.clearButtons();
        for (int32_t c : controls)
            crew.controller.setButton(c, buttonState(false, true, 0, 1));
        plane->simulate(0.02f);
        crew.controller.clearButtons();
    }
    Kestrin::CPilot& pilot() { return *plane->getPilot(); }

    CRadioHost host;
    SPlane plane{host, shippedConfig("pipit") + "\nAntiGSuitSupport = true\n"};
    CCrewPerson crew{host, 0x3000, false};
};
} // namespace

TEST_F(PlaneGearTest, GearFlapsBrakesLightsAndFuelReachThePilot)
{
    Kestrin::CControlSystem& controls = *plane->getAeroplane()->getPointerToControlSystem();
    Kestrin::CLandingGear& gear = *plane->getAeroplane()->getPointerToLandingGear();
    ASSERT_TRUE(gear.getGearDnCommand());
    press({PlaneControl::kGearUp});
    EXPECT_FALSE(gear.getGearDnCommand());
    press({PlaneControl::kGearDown});
    EXPECT_TRUE(gear.getGearDnCommand());
    press({PlaneControl::kGear});
    EXPECT_FALSE(gear.getGearDnCommand()) << "the switch turns it over";
    press({PlaneControl::kTailWheelLock});
    EXPECT_TRUE(gear.getTailWheelLockCommand());

    // "Flaps_Dn" pressed moves a notch down; its release stops both.
    press({PlaneControl::kFlapsDown});
    EXPECT_EQ(controls.getFlapsCommand(), 1);
    press({PlaneControl::kFlapsUp});
    EXPECT_EQ(controls.getFlapsCommand(), 0);

    // Two presses of the parking brake in one step: on and off again.
    press({PlaneControl::kParkingBrakes}, 2);
    EXPECT_FALSE(pilot().getParkingBrakesCommand());
    press({PlaneControl::kParkingBrakes});
    EXPECT_TRUE(pilot().getParkingBrakesCommand());

    press({PlaneControl::kCockpitLights, PlaneControl::kNavigationLights});
    EXPECT_EQ(controls.getLights(), Kestrin::CPilot::LIGHT_COCKPIT | Kestrin::CPilot::LIGHT_NAVIGATION);
    EXPECT_EQ(plane->getNavigationLights(), 1);
    press({PlaneControl::kLandingLights, PlaneControl::kFormationLights, PlaneControl::kCockpitLights});
    EXPECT_EQ(controls.getLights(), Kestrin::CPilot::LIGHT_NAVIGATION | Kestrin::CPilot::LIGHT_LANDING |
                                        Kestrin::CPilot::LIGHT_FORMATION);

    press({PlaneControl::kSelectFuelSelector, PlaneControl::kJettisonFuelTank}, 2);
    EXPECT_EQ(pilot().getFuelCommandCount(Kestrin::CPilot::FUEL_SELECT_SELECTOR), 2);
    EXPECT_EQ(pilot().getFuelCommandCount(Kestrin::CPilot::FUEL_JETTISON_TANK), 2);
    EXPECT_EQ(pilot().getFuelCommandCount(Kestrin::CPilot::FUEL_DUMPING), 0);
}

TEST(PlaneGearPilot, WheelBrakesTakeTheStrongestSignalAndTheParkingBrake)
{
    CDamageHost host;
    SPlane plane(host, shippedConfig("pipit"));
    ASSERT_TRUE(plane->initKestrin());
    Kestrin::CPilot& pilot = *plane->getPilot();
    Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
    pilot.setWheelBrakesSignal(0.2);
    pilot.setWheelBrakesLeftSignal(0.7);
    pilot.setWheelBrakesCentralSignal(0.4);
    for (int i = 0; i < 50; ++i)
        aeroplane.getPointerToControlSystem()->simulation(0.02);
    EXPECT_NEAR(aeroplane.getPointerToControlSystem()->getBrake(0), 0.7, 1e-9);
    EXPECT_NEAR(aeroplane.getPointerToControlSystem()->getBrake(1), 0.4, 1e-9);
    pilot.switchParkingBrakesCommand();
    for (int i = 0; i < 50; ++i)
        aeroplane.getPointerToControlSystem()->simulation(0.02);
    EXPECT_NEAR(aeroplane.getPointerToControlSystem()->getBrake(1), 1.0, 1e-9);
}

TEST_F(PlaneGearTest, TheAntiGValveTheAlarmAndTheGlassesFollowTheirTimes)
{
    // Level flight (1 g): below the valve's 1.7 g it gives nothing.
    const double start[3] = {0, 1000, 0};
    plane->getAeroplane()->setInTheFlight(start, 0, 60);
    plane->equipmentSimulation(0.02);
    EXPECT_LE(plane->getAntiGSuitValue(), 0.0);

    // The alarm dies away over 60 s.
    plane->setCockpitAirAlarm(1.0);
    plane->equipmentSimulation(30.0);
    EXPECT_NEAR(plane->getCockpitAirAlarm(), 0.5, 1e-6);
    plane->equipmentSimulation(31.0);
    EXPECT_EQ(plane->getCockpitAirAlarm(), 0);

    // The flight gave the pilot his reason: 3 s without one take them off.
    for (int i = 0; i < 160; ++i)
        plane->updateProtectiveGlasses(false, 0.02);
    EXPECT_FALSE(plane->areProtectiveGlassesOn());
    // A reason lasting 2.9 s, gone for 0.2 s: the glasses never go on.
    for (int i = 0; i < 145; ++i)
        plane->updateProtectiveGlasses(true, 0.02);
    for (int i = 0; i < 10; ++i)
        plane->updateProtectiveGlasses(false, 0.02);
    EXPECT_FALSE(plane->areProtectiveGlassesOn());
    // Lasting past 3 s: on, and off 3 s after the last reason.
    for (int i = 0; i < 160; ++i)
        plane->updateProtectiveGlasses(true, 0.02);
    EXPECT_TRUE(plane->areProtectiveGlassesOn());
    int32_t bits = 0;
    ASSERT_TRUE(plane->getCommandValue(CMD_PLANE_EQUIPMENT, &bits));
    EXPECT_EQ(bits & PLANE_EQUIPMENT_GLASSES, 1);
    for (int i = 0; i < 145; ++i)
        plane->updateProtectiveGlasses(false, 0.02);
    EXPECT_TRUE(plane->areProtectiveGlassesOn());
    for (int i = 0; i < 10; ++i)
        plane->updateProtectiveGlasses(false, 0.02);
    EXPECT_FALSE(plane->areProtectiveGlassesOn());
    ASSERT_TRUE(plane->getCommandValue(CMD_PLANE_EQUIPMENT, &bits));
    EXPECT_EQ(bits & PLANE_EQUIPMENT_GLASSES, 0);
}

TEST_F(PlaneGearTest, TheAntiGPressureRisesWithTheLoadFactor)
{
    // A hard pull-up at speed: several g for a second.
    const double start[3] = {0, 1000, 0};
    plane->getAeroplane()->setInTheFlight(start, 0, 90);
    double peak = 0, load = 0;
    for (int i = 0; i < 50; ++i)
    {
        pilot().setPitchSignal(1.0);
        plane->simulate(0.02f);
        peak = std::max(peak, plane->getAntiGSuitValue());
        load = std::max(load, plane->getAeroplane()->getLoadFactor());
    }
    ASSERT_GT(load, 1.7);
    EXPECT_GT(peak, 0.0);
    EXPECT_LE(peak, 5 * 0.0703069579640175 * 98066.5 / 133.322387415) << "at most 5 lbf/in2";
}

TEST_F(PlaneGearTest, TheRadioChannelComesFromTheSelectorOrTheCountry)
{
    host.hasMission = true;
    plane->setCallSign(3, 7);
    Kestrin::CRadioReceiver& radio = *plane->getAeroplane()->getPointerToCockpitInstruments()->getPointerToRadioReceiver();
    const struct
    {
        bool on;
        int32_t selector;
        int32_t channel;
        bool radioOn;
    } cases[] = {{true, 1, 101, true}, {true, 2, 201, true}, {true, 3, -1, false}, {false, 2, -1, false}};
    for (const auto& c : cases)
    {
        radio.setOn(c.on);
        radio.setChannelSelector(c.selector);
        host.channels.clear();
        plane->radioEquipmentSimulate();
        ASSERT_EQ(host.channels.size(), 1u) << c.selector;
        EXPECT_EQ(host.channels[0], std::make_pair(c.channel, c.radioOn)) << c.selector;
    }
    int32_t value = 0;
    ASSERT_TRUE(plane->getCommandValue(CMD_PLANE_CALL_SIGN, &value));
    EXPECT_EQ(value, 3);
    ASSERT_TRUE(plane->getCommandValue(CMD_PLANE_CALL_NUMBER, &value));
    EXPECT_EQ(value, 7);

    // A selector the receiver does not have is reported and tunes 0.
    CReports reports;
    radio.setOn(true);
    radio.setChannelSelector(5);
    host.channels.clear();
    plane->radioEquipmentSimulate();
    EXPECT_EQ(host.channels.at(0).first, 0);
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::radioEquipmentSimulate: ASSERTE!"), 1u);
    // The receiver's sound off: nothing heard; no mission: nothing tuned.
    plane->setRadioReceiverSound(false, 1);
    host.channels.clear();
    plane->radioEquipmentSimulate();
    EXPECT_EQ(host.channels.at(0).first, -1);
    host.hasMission = false;
    host.channels.clear();
    plane->radioEquipmentSimulate();
    EXPECT_TRUE(host.channels.empty());
}

namespace
{
// A copy's wheels over a flat map: ground, or water 2 m deep.
class PlaneWheelContactTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(copy.initialised);
        ASSERT_EQ(copy->getNumWheels(), 3);
    }
    void overWater(float depth)
    {
        landscape.setFlatMap(0, true);
        landscape.setWaterDepth(depth);
        copy->getTerrain(0)->init(&landscape);
    }
    // The main wheel's contact point at world height h (the copy lies at
    // the origin in the world's axes).
    void check(double h, double normal[3], double velocity[3])
    {
        const SPlaneWheel& wheel = copy->getWheel(0);
        const double point[3] = {wheel.posExtended[0], h, wheel.posExtended[2]};
        const double down[3] = {0, -1, 0};
        copy->checkWheelContact(0, point, down, normal, velocity);
    }

    CDamageHost host;
    SPlane copy{host, shippedConfig("pipit"), true};
    MissionManagerSpace::DBLandscape landscape;
};
} // namespace

TEST_F(PlaneWheelContactTest, AWheelOnTheGroundIsCompressedAtMostByItsStrutTravel)
{
    CReports reports;
    double normal[3], velocity[3];
    // 5 cm into the ground: 5 cm compression, rolling at v / r.
    copy.plane->getReplicaMotion().m_SmoothedVelocity[0] = 6;
    check(-0.05, normal, velocity);
    const SPlaneWheel& wheel = copy->getWheel(0);
    EXPECT_TRUE(wheel.inContact);
    EXPECT_NEAR(wheel.compression, 0.05, 1e-9);
    EXPECT_NEAR(velocity[0], 6, 1e-6);
    EXPECT_NEAR(wheel.rollingRate, 6 / wheel.radius, 1e-6);
    EXPECT_EQ(normal[1], 1);
    // Deeper than the strut's travel: the whole travel.
    check(-1.0, normal, velocity);
    EXPECT_NEAR(wheel.compression, wheel.strutTravel, 1e-12);
    // Above the ground: no contact, nothing compressed.
    check(0.1, normal, velocity);
    EXPECT_FALSE(wheel.inContact);
    EXPECT_EQ(wheel.compression, 0);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();

    // A strut at 60 degrees to the ground normal touches half a radius earlier.
    const double point[3] = {wheel.posExtended[0], 0.4 * wheel.radius, wheel.posExtended[2]};
    const double slanted[3] = {std::sin(M_PI / 3), -std::cos(M_PI / 3), 0};
    const double down[3] = {0, -1, 0};
    copy->checkWheelContact(0, point, down, normal, velocity);
    EXPECT_FALSE(wheel.inContact);
    copy->checkWheelContact(0, point, slanted, normal, velocity);
    EXPECT_TRUE(wheel.inContact);

    // Bad arguments are reported and change nothing.
    copy->checkWheelContact(3, point, down, normal, velocity);
    copy->checkWheelContact(0, nullptr, down, normal, velocity);
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::checkWheelContact: ASSERTE!"), 2u);
}

TEST_F(PlaneWheelContactTest, OnWaterTheWheelSinksToTheSecondSurfaceAsItSlowsDown)
{
    overWater(1.0f);
    copy->setMissionManagerDamageable(1.0);
    const struct
    {
        float kmh;
        double surface; // the height the wheel rests on
    } cases[] = {
        {100, 0.0},                                  // fast: the water surface
        {30, -1.0},                                  // slow: the second surface
        {60, -1.0 + (60 / 3.6 - 11.11) * 0.09},     // halfway
    };
    double normal[3], velocity[3];
    for (const auto& c : cases)
    {
        copy.plane->getReplicaMotion().m_SmoothedVelocity[0] = c.kmh / 3.6f;
        // 60 cm below the water surface: compressed by its depth below the
        // surface the wheel rests on, or not at all.
        check(-0.6, normal, velocity);
        const SPlaneWheel& wheel = copy->getWheel(0);
        const double depth = c.surface + 0.6;
        if (depth > 0)
        {
            EXPECT_TRUE(wheel.inContact) << c.kmh;
            EXPECT_NEAR(wheel.compression, std::min(depth, wheel.strutTravel), 1e-6) << c.kmh;
        }
        else
            EXPECT_FALSE(wheel.inContact) << c.kmh;
    }
    // An aircraft that cannot be damaged rolls on the water as on ground.
    copy->setMissionManagerDamageable(0.0);
    copy->setOptionsDamageable(0.0);
    copy.plane->getReplicaMotion().m_SmoothedVelocity[0] = 30 / 3.6f;
    check(-0.05, normal, velocity);
    EXPECT_TRUE(copy->getWheel(0).inContact);
    EXPECT_NEAR(copy->getWheel(0).compression, 0.05, 1e-6);
}
