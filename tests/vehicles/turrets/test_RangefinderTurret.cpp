// The rangefinder turret: it aims at its unscaled rates and runs its
// trigger's bursts and fire commands, but makes no round; a dead turret
// element of its vehicle stops it entirely.
#include "TurretTestWorld.h"

#include "vehicles/turrets/RangefinderTurret.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
const double kOrigin[3] = {0, 0, 0};

const char* kTruckConfig = R"(Mass = 3000
dmgelement hull { }
dmgelement turret { }
dmgelement gun { }
attach 1 { }
)";

// Ten rounds in bursts of two are enough for the count to drop within the first second and still
// leave ammunition for the later check.
const char* kRangefinder = R"(AngleYawMin = -180
AngleYawMax = 180
YawAngularSpeed = 20
cycleSearch = 1
NumBulletsInQueue = 2
BulletRechargeTime = 0.1
QueueRechargeTime = 0.5
bullet
{
    BulletsCount = 10
    StartBulletSpeed = 500
    BulletScript = "b_main.txt"
}
)";
} // namespace

TEST(RangefinderTurretTest, ItAimsAtUnscaledRatesAndNeverFires)
{
    CTurretHost host;
    SLand<CTestTruck> truck(host, kTruckConfig, kOrigin);
    STurret<CVehicleRangefinderTurret> t(host, kRangefinder, &truck.object);
    EXPECT_TRUE(t.turret.isCycleSearch());
    EXPECT_FALSE(t.turret.isOnlySearch());
    // At half health, a rate scaled by the turret element would give 10 degrees in the first
    // second, so the 20 expected below shows that damage is ignored.
    truck.object.findElement("turret")->setElementHealth(0.5f);
    truck.object.markHealthDirty();
    // Half of the 180 degree half range is 90 degrees. After 50 steps of 0.02 s the turret is
    // still on its way, so the yaw reached measures the rate and not the command.
    t.turret.setYawCommand(0.5f);
    t.turret.setMainTrigger(1);
    t.turret.setFuse(2);
    t.turret.setFuse(2);
    float fireCommand = 0;
    bool commandChanged = false;
    for (int i = 0; i < 50; ++i)
    {
        t.step(&truck.object);
        const float v = commandOf(t.turret, CMD_TURRET_GUN_FIRE);
        // This latches on a change to a value above 0.5, so a steady command or a drop back to
        // idle does not count.
        commandChanged |= v != fireCommand && v > 0.5f;
        fireCommand = v;
    }
    EXPECT_NEAR(t.turret.getYaw() / kDeg, 20, 1e-2) << "1 s at the full 20 deg/s, whatever the damage";
    EXPECT_TRUE(host.bullets.empty()) << "no round is made";
    EXPECT_TRUE(host.itemNames.empty());
    EXPECT_TRUE(commandChanged) << "the bursts still run and publish their fire";
    EXPECT_LT(t.turret.getMainBulletKinds()[0].roundsLeft, 10) << "the rounds count, though none flies";
    EXPECT_FALSE(t.turret.isFuseSet()) << "a round clears the fuse";
    EXPECT_TRUE(t.turret.hasAmmunition());

    // A dead turret element: no aim, no bursts.
    truck.object.findElement("turret")->setElementHealth(0);
    truck.object.markHealthDirty();
    // The yaw command and trigger stay set and 70 degrees are still to go, so only the dead
    // element can hold both values still for the next 2 s.
    const float yaw = t.turret.getYaw();
    const int32_t left = t.turret.getMainBulletKinds()[0].roundsLeft;
    for (int i = 0; i < 100; ++i)
        t.step(&truck.object);
    EXPECT_FLOAT_EQ(t.turret.getYaw(), yaw);
    EXPECT_EQ(t.turret.getMainBulletKinds()[0].roundsLeft, left);
}
