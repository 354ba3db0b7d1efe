// The rocket launcher: launch rails from the carrier's "rocket" variables,
// a salvo that goes on without the trigger, each launch a queued shell and
// a visible rocket from its rail, the counted reloads, the ballistic flight
// time, and a network copy that launches one rocket per drop of command 104
// from the transmitted position and velocity.
#include "TurretTestWorld.h"

#include "vehicles/turrets/RocketTurret.h"

#include "world/BatchEffects.h"

#include "tests/objects/ShapeFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace SimulationSystem;

namespace
{
const double kOrigin[3] = {0, 0, 0};

// A launcher vehicle with three rails (and a variable naming no part).
std::string launcherConfig()
{
    const std::string shape = shape_files::path(shape_files::file({
        shape_files::box(0, "hull", 0, 0, 0, 2, 1, 1),
        shape_files::box(1, "rail1", 0, 1.5, -0.5, 1, 0.1, 0.1),
        shape_files::box(2, "rail2", 0, 1.5, 0, 1, 0.1, 0.1),
        shape_files::box(3, "rail3", 0, 1.5, 0.5, 1, 0.1, 0.1),
    }));
    return "collisionbody = " + shape + "\nattach 1 { }\n" +
           "rocket = \"rail1\", 1, 1.5, -0.5\nrocket = \"rail2\", 1, 1.5, 0\nrocket = \"nowhere\", 1, 0, 0\n"
           "rocket = \"rail3\", 1, 1.5, 0.5\n";
}

const char* kLauncher = R"(BulletRechargeTime = 0.2
QueueRechargeTime = 1
BatchRocketConfig = "rocket_fx.txt"
BatchRocketSpeed = 300
BatchRocketLoads = 1
bullet
{
    BulletsCount = 100
    StartBulletSpeed = 300
    BulletScript = "rocket_shell.txt"
}
)";

class RocketTurretTest : public ::testing::Test
{
protected:
    CTurretHost host;
};
} // namespace

TEST_F(RocketTurretTest, RailsComeFromTheCarriersRocketVariablesThatNameItsParts)
{
    const std::string config = launcherConfig();
    SLand<> land(host, config.c_str(), kOrigin, 0x1000);
    STurret<CVehicleRocketTurret> t(host, kLauncher, &land.object);
    EXPECT_EQ(t.turret.getSlotCount(), -1) << "not before the first step";
    t.step(&land.object);
    EXPECT_EQ(t.turret.getSlotCount(), 3) << "the missing part is skipped";
    EXPECT_EQ(t.turret.getRocketsLeft(), 3);
    EXPECT_EQ(t.turret.getSlots()[2].part, "rail3");
    double point[3];
    ASSERT_TRUE(t.turret.getRocketLaunchPose(2, point));
    EXPECT_NEAR(point[0], 1, 1e-4) << "the offset in the rail's frame";
    EXPECT_NEAR(point[1], 1.5, 1e-4);
    EXPECT_NEAR(point[2], 0.5, 1e-4);
    EXPECT_FLOAT_EQ(t.turret.getMainMuzzleSpeed(), 300);
    EXPECT_NEAR(t.turret.getFireworksValue(), 3.5f / 4, 1e-6);
    EXPECT_FLOAT_EQ(commandOf(t.turret, CMD_ROCKETS_LEFT), 3);
}

TEST_F(RocketTurretTest, ASalvoGoesOnWithoutTheTriggerAndReloadsAreCounted)
{
    host.landscape().setFlatMap(0, false);
    const std::string config = launcherConfig();
    SLand<> land(host, config.c_str(), kOrigin, 0x1000);
    STurret<CVehicleRocketTurret> t(host, kLauncher, &land.object);
    const double target[3] = {600, 0, 0};
    t.turret.setTargetPoint(target);
    t.turret.setMainTrigger(1);
    int first = -1;
    for (int i = 0; i < 100 && first < 0; ++i)
    {
        t.step(&land.object);
        if (!host.effectNames.empty())
            first = i;
    }
    ASSERT_GE(first, 0);
    t.turret.setMainTrigger(0); // released after the first launch
    for (int i = 0; i < 60; ++i)
        t.step(&land.object);
    ASSERT_EQ(host.effectNames.size(), 3u) << "the salvo went on";
    EXPECT_EQ(host.effectNames[0], "rocket_fx.txt");
    EXPECT_EQ(t.turret.getRocketsLeft(), 0);
    EXPECT_EQ(t.turret.getPendingShells().size(), 3u) << "each launch queues its shell";
    EXPECT_TRUE(host.bullets.empty());
    // The first rocket leaves the last rail, along the barrel at 300 m/s.
    const auto* rocket = reinterpret_cast<const SBatchFireworksItem*>(host.effects[0].get());
    EXPECT_NEAR(rocket->m_Header.m_Position[0], 1, 0.02);
    EXPECT_NEAR(rocket->m_Header.m_Position[1], 1.5, 0.02);
    EXPECT_NEAR(rocket->m_Header.m_Position[2], 0.5, 0.02) << "rail3 first";
    EXPECT_NEAR(rocket->m_Velocity[0], 300, 1);
    EXPECT_EQ(t.turret.getLoadsLeft(), 1);
    EXPECT_TRUE(t.turret.hasAmmunition());

    // The one reload: a second salvo, then nothing is left.
    t.turret.setMainTrigger(1);
    for (int i = 0; i < 300; ++i)
        t.step(&land.object);
    EXPECT_EQ(host.effectNames.size(), 6u);
    EXPECT_EQ(t.turret.getLoadsLeft(), 0);
    EXPECT_FALSE(t.turret.hasAmmunition());
    for (int i = 0; i < 200; ++i)
        t.step(&land.object);
    EXPECT_EQ(host.effectNames.size(), 6u);
    EXPECT_FLOAT_EQ(commandOf(t.turret, CMD_ROCKETS_LEFT), 0);
    EXPECT_NEAR(t.turret.getFireworksValue(), 0.5f / 4, 1e-6);
}

TEST_F(RocketTurretTest, TheFlightTimeIsBallisticAndZeroOutOfReach)
{
    STurret<CVehicleRocketTurret> t(host, kLauncher);
    const double near[3] = {600, 0, 0};
    t.turret.setTargetPoint(near);
    // 300 m/s over 600 m: the flat solution is a little over 2 s.
    EXPECT_GT(t.turret.getShellFlightTime(), 2.0f);
    EXPECT_LT(t.turret.getShellFlightTime(), 2.1f);
    const double far[3] = {20000, 0, 0}; // beyond 300² / 9.8
    t.turret.setTargetPoint(far);
    EXPECT_FLOAT_EQ(t.turret.getShellFlightTime(), 0);
}

TEST_F(RocketTurretTest, ACopyLaunchesOneRocketPerDropOfItsCount)
{
    const std::string config = launcherConfig();
    SLand<> land(host, config.c_str(), kOrigin, 0x1000, true);
    land.object.setInfoFlags(8);
    STurret<CVehicleRocketTurret> t(host, kLauncher, &land.object, true, 0x3000, true);
    t.turret.setCommand(CMD_ROCKETS_LEFT, 5, 2);
    t.step(&land.object);
    ASSERT_EQ(t.turret.getRocketsLeft(), 5);
    EXPECT_TRUE(host.effectNames.empty());
    // The owner's codes: 2 m up, 100 m/s along x.
    const float position[3] = {0.5f, 0.7f, 0.5f}, velocity[3] = {0.6f, 0.5f, 0.5f};
    for (int b = 0; b < 3; ++b)
    {
        t.turret.setCommandByte(CMD_ROCKET_POSITION, b, position[b], 2);
        t.turret.setCommandByte(CMD_ROCKET_VELOCITY, b, velocity[b], 2);
        t.turret.setCommandByte(CMD_ROCKET_CARRIER_VELOCITY, b, 0.5f, 2);
    }
    t.turret.setCommand(CMD_ROCKETS_LEFT, 4, 2);
    t.step(&land.object);
    ASSERT_EQ(host.effectNames.size(), 1u) << "exactly one";
    const auto* rocket = reinterpret_cast<const SBatchFireworksItem*>(host.effects[0].get());
    EXPECT_NEAR(rocket->m_Header.m_Position[1], 2, 0.05);
    EXPECT_NEAR(rocket->m_Velocity[0], 100, 5);
    EXPECT_EQ(t.turret.getRocketsLeft(), 4);
    t.step(&land.object, 10);
    EXPECT_EQ(host.effectNames.size(), 1u) << "no drop, no rocket";
}
