// The artillery turret: each round a pending shell toward the target point,
// its burst after the horizontal distance over the start speed, placed with
// the dispersion about the point, the projectile's "HitWater" or
// "HitGround" effect, at most 16 shells in flight.
#include "TurretTestWorld.h"

#include "vehicles/turrets/ExplosionTurret.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;

namespace
{
const double kOrigin[3] = {0, 0, 0};

const char* kGun = R"(NumBulletsInQueue = 1
QueueRechargeTime = 0.1
BulletRechargeTime = 0.1
ArtDispX = 0.02
ArtDispZ = 0.01
bullet
{
    BulletsCount = 40
    StartBulletSpeed = 500
    BulletScript = "shell.txt"
}
)";

class ExplosionTurretTest : public ::testing::Test
{
protected:
    // The script and the batch kinds have to be known to the host before a test builds its turret,
    // which names its shell by path in "BulletScript".
    void SetUp() override
    {
        host.addConfig("shell.txt",
                       "HitGround = \"blast_ground.txt\"\nHitWater = \"blast_water.txt\"\nHitDefaultDelay = 0.25\n");
        host.batchKinds["blast_ground.txt"] = "CBatchExplosion";
        host.batchKinds["blast_water.txt"] = "CBatchExplosion";
    }
    CTurretHost host;
};
} // namespace

TEST_F(ExplosionTurretTest, AShellBurstsAfterTheDistanceOverTheSpeedNearTheTarget)
{
    host.landscape().setFlatMap(0, false);
    SLand<> land(host, "attach 1 { }\n", kOrigin, 0x1000);
    STurret<CVehicleExplosionTurret> t(host, kGun, &land.object);
    EXPECT_FLOAT_EQ(t.turret.getDispersionX(), 0.02f);
    const double target[3] = {5000, 0, 0};
    t.turret.setTargetPoint(target);
    // The flight time is the 5000 m to the target over the start speed of 500.
    EXPECT_NEAR(t.turret.getShellFlightTime(), 10, 1e-4);
    t.turret.setMainTrigger(1);
    int fired = -1;
    for (int i = 0; i < 200 && fired < 0; ++i)
    {
        t.step(&land.object);
        if (!t.turret.isShellQueueEmpty())
            fired = i;
    }
    ASSERT_GE(fired, 0);
    // The trigger is released after the first round, so the single burst checked below belongs to
    // the shell whose tick was noted.
    t.turret.setMainTrigger(0);
    EXPECT_TRUE(host.bullets.empty()) << "no batch round is flown";
    EXPECT_TRUE(t.turret.hasDispersionManager());
    // The target moves on: the shell keeps its own.
    const double elsewhere[3] = {-3000, 0, 0};
    t.turret.setTargetPoint(elsewhere);
    int burst = -1;
    for (int i = fired + 1; i < fired + 600 && burst < 0; ++i)
    {
        t.step(&land.object);
        if (!host.items.empty())
            burst = i;
    }
    ASSERT_GE(burst, 0);
    // The wait is 500 ticks; the tolerance allows one tick of 0.02 s either way.
    EXPECT_NEAR((burst - fired) * 0.02, 10, 0.021) << "10 s after the round";
    ASSERT_EQ(host.items.size(), 1u);
    const CBatchItemDouble& item = *host.items[0];
    EXPECT_EQ(host.batchNames.back(), "blast_ground.txt");
    // The dispersion of 0.02 scales with the distance: 5000 x 0.02 = 100 m, plus 1 m of slack. A
    // shell that had followed the turret's new target would be near x = -3000.
    EXPECT_NEAR(item.position[0], 5000, 5000 * 0.02 + 1) << "about the target point";
    EXPECT_NEAR(item.position[2], 0, 5000 * 0.02 + 1);
    EXPECT_FLOAT_EQ(item.power, 0.25f) << "the projectile's delay";
    EXPECT_FLOAT_EQ(item.placed[1], 1) << "upright";
    EXPECT_EQ(item.attacker, 0x1000) << "the carrier's";
    EXPECT_TRUE(t.turret.isShellQueueEmpty());
}

TEST_F(ExplosionTurretTest, OverWaterTheWaterEffectAndWithoutAScriptNothing)
{
    host.landscape().setFlatMap(0, true);
    STurret<CVehicleExplosionTurret> t(host, kGun);
    const double target[3] = {100, 0, 0};
    t.turret.setTargetPoint(target);
    t.turret.setMainTrigger(1);
    for (int i = 0; i < 100 && host.items.empty(); ++i)
        t.step();
    ASSERT_FALSE(host.items.empty());
    EXPECT_EQ(host.batchNames.front(), "blast_water.txt");
    EXPECT_EQ(host.items[0]->attacker, 0x3000) << "no carrier: the turret's own";

    host.items.clear();
    // The first turret is still registered with the host under 0x3000 and its gunner under 0x3001,
    // so this one takes 0x3100.
    STurret<CVehicleExplosionTurret> blank(host, "bullet\n{\n    BulletsCount = 5\n    StartBulletSpeed = 500\n}\n",
                                           nullptr, true, 0x3100);
    blank.turret.setTargetPoint(target);
    blank.turret.setMainTrigger(1);
    // 100 m at 500 takes 0.2 s and the loop runs 4 s, so a burst would have had time to show; the
    // drop in rounds proves that the gun fired at all.
    for (int i = 0; i < 200; ++i)
        blank.step();
    EXPECT_LT(blank.turret.getMainBulletKinds()[0].roundsLeft, 5) << "it fired";
    EXPECT_TRUE(host.items.empty()) << "an empty \"BulletScript\" places nothing";
}

TEST_F(ExplosionTurretTest, AtMostSixteenShellsArePendingAndFurtherRoundsAreLost)
{
    STurret<CVehicleExplosionTurret> t(host, R"(NumBulletsInQueue = 40
BulletRechargeTime = 0.02
bullet
{
    BulletsCount = 40
    StartBulletSpeed = 10
    BulletScript = "shell.txt"
}
)");
    const double far[3] = {10000, 0, 0}; // 1000 s of flight
    t.turret.setTargetPoint(far);
    t.turret.setMainTrigger(1);
    // 300 ticks are 6 s against 1000 s of flight, so no shell bursts and frees a place. Of the 40
    // rounds 16 stay pending and 24 are dropped, yet the magazine is charged for the full 40.
    for (int i = 0; i < 300; ++i)
        t.step();
    EXPECT_EQ(t.turret.getPendingShells().size(), CVehicleExplosionTurret::kMaxPendingShells);
    EXPECT_EQ(t.turret.getMainBulletKinds()[0].roundsLeft, 0) << "the lost rounds still count";
    EXPECT_FALSE(t.turret.hasAmmunition());
}
