// The vehicle AI driving a real tank and a real truck headless on the flat
// stand-in terrain: its demands reach their drive models through the input
// table, a stop on a heading turns them and brings them to rest, the two
// coming head-on each turn to their own side, and the lights follow the day.
#include "RealVehicleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

using namespace SimulationSystem;
using namespace AI;

namespace
{
const char* kTank = "Mass = 3000\nPrioritySpeed = 10\nMaxEngineForce = 12000\nStartEngineForce = 3000\nattach 0 { }\n";
const char* kTruck = "Mass = 2000\nPrioritySpeed = 10\nMaxEngineForce = 10000\nattach 0 { }\n";

using CDrivingHost = CRealDriveHost;

class VehicleAIDrivingTest : public ::testing::Test
{
protected:
    CDrivingHost host;
};
} // namespace

TEST_F(VehicleAIDrivingTest, AStopOnAHeadingTurnsTheTankAndTheTruckAndBringsThemToRest)
{
    const double tankAt[3] = {0, 0, 0};
    const double truckAt[3] = {0, 0, 200};
    SAIVehicle<CTestTank> tank(host, kTank, tankAt, 0x1000, GOT_TANK);
    SAIVehicle<CTestTruck> truck(host, kTruck, truckAt, 0x2000, GOT_VEHICLE);
    // The demands reach the drive models through the controls they read.
    ASSERT_EQ(tank.land.object.getControlValue(CONTROL_THROTTLE), &tank.ai->getMissionInputs().throttle);
    ASSERT_EQ(truck.land.object.getControlValue(CONTROL_BRAKE), &truck.ai->getMissionInputs().brake);

    for (auto* v : {&tank.ai, &truck.ai})
        (*v)->propagateCommand(asScenario(waypointOrder(500, 0, 20, 36)));
    tank.tick();
    truck.tick();
    // Stop facing +z (90 degrees to the left of their +x heading).
    tank.command(formationOrder(FormationOrder::kStopOnHeading, -1, 1.5707964f));
    truck.command(formationOrder(FormationOrder::kStopOnHeading, -1, 1.5707964f));
    double tankTop = 0, truckTop = 0;
    for (int i = 0; i < 1500; ++i)
    {
        tank.tick();
        truck.tick();
        tankTop = std::max(tankTop, tank.speed());
        truckTop = std::max(truckTop, truck.speed());
    }
    for (auto* stop : {dynamic_cast<CVehicleStateStop*>(tank.ai->getDriveMachine()->getCurrentState()),
                       dynamic_cast<CVehicleStateStop*>(truck.ai->getDriveMachine()->getCurrentState())})
    {
        ASSERT_NE(stop, nullptr);
        EXPECT_TRUE(stop->isStopped());
    }
    EXPECT_GT(tankTop, 0.5) << "the tank drove while it turned";
    EXPECT_GT(truckTop, 0.5) << "the truck drove while it turned";
    EXPECT_NEAR(tank.heading(), std::numbers::pi / 2, 0.25) << "the tank faces its ordered heading";
    EXPECT_NEAR(truck.heading(), std::numbers::pi / 2, 0.25) << "the truck faces its ordered heading";
    EXPECT_LT(tank.speed(), 0.05) << "at rest";
    EXPECT_LT(truck.speed(), 0.05) << "at rest";
    EXPECT_DOUBLE_EQ(tank.ai->getMissionInputs().brake.getValue(), 1.0);
}

TEST_F(VehicleAIDrivingTest, TheTankAndTheTruckComingHeadOnTurnEachToItsOwnSide)
{
    const double tankAt[3] = {0, 0, 0};
    const double truckAt[3] = {30, 0, -0.5};
    SAIVehicle<CTestTank> tank(host, kTank, tankAt, 0x1000, GOT_TANK);
    SAIVehicle<CTestTruck> truck(host, kTruck, truckAt, 0x2000, GOT_VEHICLE);
    // The truck heads -x; both roll at 5 m/s towards each other.
    double* m = truck.land.object.m_Orientation;
    m[0] = -1;
    m[2] = 0;
    m[8] = 0;
    m[10] = -1;
    const double tankVelocity[3] = {5, 0, 0}, truckVelocity[3] = {-5, 0, 0};
    tank.land.object.setLandVelocity(tankVelocity);
    truck.land.object.setLandVelocity(truckVelocity);
    tank.land.step();
    truck.land.step();
    const double east[3] = {1, 0, 0}, west[3] = {-1, 0, 0};
    SAvoidance forTank, forTruck;
    tank.ai->avoidObstacles(tank.land.object.getPosition(), east, 40, false, forTank);
    truck.ai->avoidObstacles(truck.land.object.getPosition(), west, 40, false, forTruck);
    EXPECT_EQ(forTank.side, 1);
    EXPECT_EQ(forTruck.side, 1);
    EXPECT_EQ(forTank.obstacleId, truck.land.object.getGID());
    EXPECT_EQ(forTruck.obstacleId, tank.land.object.getGID());
    EXPECT_GT(tank.ai->getAvoidanceHeading()[2], 0.01f) << "the tank to +z";
    EXPECT_LT(truck.ai->getAvoidanceHeading()[2], -0.01f) << "the truck to -z: they pass";
}

TEST_F(VehicleAIDrivingTest, AutomaticLightsGoOnInTheDarkAndOutAfterStandingTenSeconds)
{
    const double at[3] = {0, 0, 0};
    SAIVehicle<CTestTank> tank(host, kTank, at, 0x1000, GOT_TANK);
    CTestTank& body = tank.land.object;
    ASSERT_TRUE(body.areLightsOn()) << "a vehicle starts with its lights on";
    // Daylight: the automatic mode switches them off.
    tank.tick(3);
    EXPECT_FALSE(body.areLightsOn());
    // Dark and moving: on.
    host.daylight = 0.2f;
    const double rolling[3] = {2, 0, 0};
    for (int i = 0; i < 3; ++i)
    {
        body.setLandVelocity(rolling);
        tank.tick();
    }
    EXPECT_TRUE(body.areLightsOn());
    // Standing in the dark: they stay on for 10 s, then go out.
    const double still[3] = {0, 0, 0};
    body.setLandVelocity(still);
    tank.tick(450);
    EXPECT_TRUE(body.areLightsOn()) << "9 s standing";
    tank.tick(75);
    EXPECT_FALSE(body.areLightsOn()) << "10.5 s standing";
    // Mode on keeps them on whatever the day; mode off keeps them off.
    tank.ai->setLightsMode(LIGHTS_ON);
    tank.tick(3);
    EXPECT_TRUE(body.areLightsOn());
    host.daylight = 1;
    tank.tick(3);
    EXPECT_TRUE(body.areLightsOn());
    tank.ai->setLightsMode(LIGHTS_OFF);
    tank.tick(3);
    EXPECT_FALSE(body.areLightsOn());
}

TEST_F(VehicleAIDrivingTest, TheTurretsForgetTheHullAIWhenItIsRemoved)
{
    const double at[3] = {0, 0, 0};
    CTurretDouble turret(host, 0x3000);
    const std::string config = std::string(kTank) + "attach 1 { }\n";
    SAIVehicle<CTestTank> tank(host, config.c_str(), at, 0x1000, GOT_TANK);
    ASSERT_TRUE(tank.land.object.attachChild(&turret, 1));
    ASSERT_EQ(tank.land.object.getTurrets().size(), 1u);
    tank.ai->uninit();
    EXPECT_EQ(turret.aiLinksDropped, 1);
}

TEST_F(VehicleAIDrivingTest, AWallTheTankTouchedTurnsItsHeadingAside)
{
    const double at[3] = {0, 0, 0};
    SAIVehicle<CTestTank> tank(host, kTank, at, 0x1000, GOT_TANK);
    CTestTank& t = tank.land.object;
    tank.tick();
    const double east[3] = {1, 0, 0};
    SAvoidance free;
    tank.ai->avoidObstacles(t.getPosition(), east, 40, false, free);
    ASSERT_EQ(free.avoiding, 0) << "nothing in the way";

    // A 4 m box centred 10 m ahead, a little to the right (+z): its base corners.
    const std::array<float, 3> local[] = {{-2, 0, -1}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
    const std::array<double, 3> world[] = {{8, 0, -1}, {12, 0, -1}, {12, 0, 3}, {8, 0, 3}};
    const SWallContact contact(local, world, 1);
    t.feedObstacle(contact.wall, &contact.box);
    ASSERT_TRUE(t.getObstacle(0).active);
    SAvoidance out;
    tank.ai->avoidObstacles(t.getPosition(), east, 40, false, out);
    EXPECT_EQ(out.avoiding, 1);
    const float* turned = tank.ai->getAvoidanceHeading();
    EXPECT_GT(std::fabs(turned[2]), 0.2f) << "turned aside: " << turned[0] << ", " << turned[2];
}

TEST_F(VehicleAIDrivingTest, AStopNearTheHeadingDrawsAnAngleWithinNinetyDegreesForALandObject)
{
    const double at[3] = {0, 0, 0};
    SAIVehicle<CTestTank> tank(host, kTank, at, 0x1000, GOT_TANK);
    tank.command(waypointOrder(300, 0, 25, 36));
    tank.tick();
    const struct
    {
        uint32_t seed;
    } seeds[] = {{7u}, {0x80000000u}, {0x3FFFFFFFu}};
    for (const auto& c : seeds)
    {
        tank.command(formationOrder(FormationOrder::kResume));
        tank.tick();
        ASSERT_EQ(tank.ai->getDriveMachine()->getCurrentState()->getId(), VEHICLE_STATE_MOVETO);
        uint32_t* state = host.missions.getPhysicsRandom();
        ASSERT_NE(state, nullptr);
        *state = c.seed;
        const uint32_t next = c.seed * 1664525u + 1013904223u;
        const double u = std::clamp(-static_cast<double>(static_cast<int32_t>(next)) / 2147483648.0, -1.0, 1.0);
        const double h = tank.heading();
        tank.command(formationOrder(FormationOrder::kStopNearHeading));
        tank.tick();
        auto* stop = dynamic_cast<CVehicleStateStop*>(tank.ai->getDriveMachine()->getCurrentState());
        ASSERT_NE(stop, nullptr);
        const double wanted = std::atan2(stop->getFinalHeading()[2], stop->getFinalHeading()[0]);
        EXPECT_NEAR(std::remainder(wanted - h - u * std::numbers::pi / 2, 2 * std::numbers::pi), 0, 1e-3) << c.seed;
    }
}

// A real truck under its driver keeps to its waypoint while it can move and
// goes idle once it cannot, by each cause its mobility test knows: the
// published health at or below the limit, the engine at it, a wheel gone.
TEST_F(VehicleAIDrivingTest, ARealTruckThatCanNoLongerMoveGoesIdle)
{
    const std::string config = std::string(kTruck) + "MinMovementHealth = 0.2\ndmgelement hull { }\n"
                                                      "dmgelement wheel_fl { }\ndmgelement engine { }\n";
    struct SCase
    {
        const char* name;
        const char* element; // set to health, or null: the published health is
        float health;
        bool idle;
    };
    const SCase cases[] = {
        {"intact", "hull", 1, false},
        {"the engine above the limit", "engine", 0.3f, false},
        {"the engine at the limit", "engine", 0.2f, true},
        {"a front wheel gone", "wheel_fl", 0, true},
        {"the published health above the limit", nullptr, 0.3f, false},
        {"the published health at the limit", nullptr, 0.2f, true},
    };
    int32_t gid = 0x2000;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const double at[3] = {0, 0, 0};
        SAIVehicle<CTestTruck> truck(host, config, at, gid += 0x10, GOT_VEHICLE);
        CTestTruck& v = truck.land.object;
        truck.command(waypointOrder(500, 0, 20, 36));
        truck.tick(2);
        ASSERT_EQ(truck.ai->getDriveMachine()->getCurrentState()->getId(), VEHICLE_STATE_MOVETO);
        for (int i = 0; i < 3; ++i)
        {
            truck.land.step();
            // Set after the vehicle's own step, which publishes its health.
            if (c.element)
            {
                v.findElement(c.element)->setElementHealth(c.health);
                v.markHealthDirty();
            }
            else
                CDamage::setHealthCommand(&v, c.health, 0);
            truck.ai->control(0.02f);
        }
        EXPECT_EQ(v.canMove(), !c.idle);
        EXPECT_EQ(truck.ai->getDriveMachine()->getCurrentState()->getId() == VEHICLE_STATE_IDLE, c.idle);
    }
}
