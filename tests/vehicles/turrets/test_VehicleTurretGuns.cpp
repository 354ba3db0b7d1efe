// The vehicle turret's guns: a held trigger firing bursts of
// "NumBulletsInQueue" rounds at "BulletRechargeTime" with the skill-scaled,
// jittered "QueueRechargeTime" between them, tracers, limited and unlimited
// ammunition, the change of kind in a burst, the coaxial gun, the fuse, the
// rounds' motion and flags, and the line of fire past the own carrier.
#include "TurretTestWorld.h"

#include "tests/objects/ShapeFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
const double kOrigin[3] = {0, 0, 0};

// Three rounds 0.1 s apart and a nominal 2 s pause make the gaps inside a burst and between bursts
// easy to tell apart.
const char* kBurstGun = R"(AngleYawMin = -180
AngleYawMax = 180
NumBulletsInQueue = 3
BulletRechargeTime = 0.1
QueueRechargeTime = 2
bullet
{
    BulletsCount = 1000
    StartBulletSpeed = 800
    BulletScript = "b_main.txt"
}
)";

class VehicleTurretGunsTest : public ::testing::Test
{
protected:
    // The ticks at which rounds were made, over ticks steps.
    template <class T>
    std::vector<int> fireFor(T& t, int ticks, CPhysicsBody* carrier = nullptr)
    {
        std::vector<int> at;
        for (int i = 0; i < ticks; ++i)
        {
            const size_t before = host.bullets.size();
            t.step(carrier);
            // A tick is entered once for each round made in it, so the size of the result is the
            // number of rounds even if one step makes several.
            for (size_t k = before; k < host.bullets.size(); ++k)
                at.push_back(i);
        }
        return at;
    }
    CTurretHost host;
};
} // namespace

TEST_F(VehicleTurretGunsTest, AHeldTriggerFiresBurstsAtTheRoundIntervalWithTheRechargeBetween)
{
    STurret<> t(host, kBurstGun);
    t.turret.setMainTrigger(1);
    // The longest cycle is 0.2 s of burst, 2.7 s of recharge and 0.1 s before the next round, 3 s
    // in all. Six bursts, the 18 rounds asked for below, fit into 20 s even if the gun starts with
    // a full recharge.
    const std::vector<int> at = fireFor(t, 1000); // 20 s
    ASSERT_GE(at.size(), 18u);
    int bursts = 0;
    for (size_t i = 0; i + 1 < at.size(); ++i)
    {
        const int gap = at[i + 1] - at[i];
        // The index is that of the earlier round, so rounds 0 to 1 and 1 to 2 lie within a burst,
        // and 2 to 3 is the first gap between two.
        if ((i + 1) % 3 != 0)
            EXPECT_EQ(gap, 5) << "rounds of a burst 0.1 s apart, round " << i;
        else
        {
            // Skill 2 without a crewed carrier: 1.2 x 2 s less up to 0.15 x
            // 2 s of jitter either way, then the first round's interval.
            const double seconds = gap * 0.02 - 0.1;
            // 1.2 x 2 s is 2.4 s, and 0.3 s either way gives 2.1 to 2.7. The extra 0.03 allows for
            // rounds falling on whole ticks of 0.02 s. A gap of 125 ticks is 2.5 s, less 0.1 is
            // 2.4, the middle of the range.
            EXPECT_GE(seconds, 2.1 - 0.03) << "burst " << bursts;
            EXPECT_LE(seconds, 2.7 + 0.03) << "burst " << bursts;
            ++bursts;
        }
    }
    EXPECT_GE(bursts, 5);
    EXPECT_EQ(t.turret.getShotCount(), static_cast<int32_t>(at.size()));
    EXPECT_EQ(t.turret.getMainBulletKinds()[0].roundsLeft, 1000 - static_cast<int32_t>(at.size()))
        << "without a land object the ammunition counts";
    EXPECT_NE(commandOf(t.turret, CMD_TURRET_GUN_FIRE), 0);
    EXPECT_GE(commandOf(t.turret, CMD_TURRET_GUN_FIRE), 0.5f);
    EXPECT_LE(commandOf(t.turret, CMD_TURRET_GUN_FIRE), 1.0f);

    // Released, it stops; without a gunner, the trigger is let go.
    t.turret.setMainTrigger(0);
    // 200 ticks are 4 s, longer than the longest recharge, so a burst that was merely waiting
    // would show up here.
    EXPECT_TRUE(fireFor(t, 200).empty());
    // The gunner leaves before the trigger is pressed again, so the silence that follows comes
    // from the empty seat and not from a released trigger.
    t.turret.detachChild(&t.gunner);
    t.turret.setMainTrigger(1);
    EXPECT_TRUE(fireFor(t, 200).empty()) << "nobody seated";
}

TEST_F(VehicleTurretGunsTest, RoundsLeaveTheMuzzleAlongTheBarrelWithTheirFlags)
{
    SLand<> land(host, "attach 1 { }\n", kOrigin, 0x1000);
    STurret<> t(host, R"(AngleYawMin = -180
AngleYawMax = 180
AngleYawDef = 90
BulletRechargeTime = 0.02
NumBulletsInQueue = 100
QueueRechargeTime = 0.02
MuzzleDisplacement = 2, 0, 0.5
MuzzleDisplacement = 2, 0, -0.5
VisibleTraceNum = 1
bullet
{
    BulletsCount = 100
    StartBulletSpeed = 500
    BulletScript = "b_main.txt"
}
bullet
{
    BulletsCount = 100
    StartBulletSpeed = 900
    BulletScript = "b_ap.txt"
    RealPhysicBullet = 1
}
)", &land.object);
    t.step(&land.object, 2); // the world frame settles
    t.turret.setMainTrigger(1);
    t.turret.setFuse(3);
    t.turret.setFuse(3); // flagged from the second call on
    ASSERT_TRUE(t.turret.isFuseSet());
    fireFor(t, 200, &land.object);
    ASSERT_GE(host.bullets.size(), 2u);
    const SBatchBullet& first = *host.bullets[0];
    const SBatchBullet& second = *host.bullets[1];
    // Yaw 90: the barrel along -z, the side axis along +x.
    EXPECT_NEAR(first.m_Velocity[2], -500, 1e-2);
    EXPECT_NEAR(first.m_Velocity[0], 0, 1e-3);
    // The displacement is (2, 0, 0.5) in the barrel's frame. With the barrel along -z, the 2
    // forward becomes z = -2 and the 0.5 to the side becomes x = 0.5. The second muzzle differs
    // only in the sign of its side offset.
    EXPECT_NEAR(first.m_Header.m_Position[2], -2, 1e-4);
    EXPECT_NEAR(first.m_Header.m_Position[0], 0.5, 1e-4) << "first muzzle";
    EXPECT_NEAR(second.m_Header.m_Position[0], -0.5, 1e-4) << "then the second";
    EXPECT_EQ(first.m_Header.m_uFlags & BATCH_HIDDEN, 0) << "period 1: every round a tracer";
    EXPECT_EQ(second.m_Header.m_uFlags & BATCH_HIDDEN, 0);
    EXPECT_EQ(first.m_Header.m_uFlags & BATCH_NETWORK_COPY, 0) << "the owner's round";
    EXPECT_NE(first.m_uBulletFlags & BULLET_BALLISTIC, 0) << "not real physics: gravity only";
    EXPECT_NE(first.m_uBulletFlags & BULLET_NO_WIND, 0);
    EXPECT_FLOAT_EQ(first.m_fExplodeTime, 3) << "the set fuse";
    EXPECT_FLOAT_EQ(second.m_fExplodeTime, 0) << "a round clears the fuse";
    EXPECT_EQ(first.m_iShooterId, 0x1000) << "the carrier's";
    EXPECT_EQ(host.bulletNames[0], "b_main.txt");

    // The other kind: the loaded rounds go back to the first kind's stock.
    t.turret.setMainTrigger(0);
    // The stock does not include the rounds loaded for the current burst. Both numbers are read
    // before the change of kind, because the change empties the burst and moves its rounds into
    // the stock.
    const int32_t stockBefore = t.turret.getMainBulletKinds()[0].stock;
    const int32_t loaded = t.turret.getMainFireState().burstLeft;
    EXPECT_EQ(t.turret.selectMainAmmunition(0), 0) << "unchanged: its index";
    // The result is 0 here and in the call before, so it does not tell whether the kind has
    // changed. The checks of stock, burst and muzzle speed below do.
    EXPECT_EQ(t.turret.selectMainAmmunition(1), 0);
    EXPECT_EQ(t.turret.getMainBulletKinds()[0].stock, stockBefore + loaded);
    EXPECT_EQ(t.turret.getMainFireState().burstLeft, 0);
    EXPECT_FALSE(t.turret.isMainBurstLoaded());
    EXPECT_FLOAT_EQ(t.turret.getMainMuzzleSpeed(), 900);
    EXPECT_TRUE(t.turret.isMainRealPhysic());
    const size_t before = host.bullets.size();
    t.turret.setMainTrigger(1);
    fireFor(t, 20, &land.object);
    ASSERT_GT(host.bullets.size(), before);
    // Only the last name is compared, since the list still holds the rounds of the first kind.
    EXPECT_EQ(host.bulletNames.back(), "b_ap.txt");
    EXPECT_EQ(host.bullets.back()->m_uBulletFlags & BULLET_BALLISTIC, 0);
}

TEST_F(VehicleTurretGunsTest, TracersComeEveryPeriodLessUpToTwo)
{
    // No "VisibleTraceNum" is given, so the default spacing of four rounds applies. With up to two
    // taken off, the gaps may be 2, 3 or 4. One long burst keeps recharges out of the sequence.
    STurret<> t(host, R"(NumBulletsInQueue = 400
BulletRechargeTime = 0.02
bullet
{
    BulletsCount = 400
    StartBulletSpeed = 500
    BulletScript = "b_main.txt"
}
)");
    t.turret.setMainTrigger(1);
    fireFor(t, 500);
    ASSERT_GE(host.bullets.size(), 100u);
    std::vector<size_t> tracers;
    for (size_t i = 0; i < host.bullets.size(); ++i)
        if ((host.bullets[i]->m_Header.m_uFlags & BATCH_HIDDEN) == 0)
            tracers.push_back(i);
    ASSERT_FALSE(tracers.empty());
    EXPECT_EQ(tracers[0], 3u) << "the fourth round first";
    // With at least 100 rounds and no gap above 4 there are at least 24 gaps, enough to expect one
    // that is shortened. A fixed period of 4 would pass the range checks above but fail this one.
    bool shorter = false;
    for (size_t i = 0; i + 1 < tracers.size(); ++i)
    {
        const size_t gap = tracers[i + 1] - tracers[i];
        EXPECT_GE(gap, 2u);
        EXPECT_LE(gap, 4u);
        shorter |= gap < 4;
    }
    EXPECT_TRUE(shorter) << "the spacing varies";
}

TEST_F(VehicleTurretGunsTest, LimitedAmmunitionEmptiesAndUnlimitedNever)
{
    // The stock of 2 is smaller than a burst of 3. This shows both sides: a limited gun fires what
    // is there, and an unlimited one fires full bursts regardless.
    const char* config = R"(NumBulletsInQueue = 3
BulletRechargeTime = 0.1
QueueRechargeTime = 0.5
attach 0 { }
bullet
{
    BulletsCount = 2
    StartBulletSpeed = 500
    BulletScript = "b_main.txt"
}
)";
    {
        // Each half has its own block, so this carrier and its turret are gone before the next
        // pair is made, which uses the id 0x1000 again.
        SLand<> land(host, "attach 1 { }\n", kOrigin, 0x1000);
        STurret<> t(host, config, &land.object);
        t.turret.setMainTrigger(1);
        EXPECT_TRUE(t.turret.hasAmmunition());
        EXPECT_EQ(fireFor(t, 500, &land.object).size(), 2u) << "one burst of the two rounds, then silence";
        EXPECT_FALSE(t.turret.hasAmmunition());
        EXPECT_EQ(t.turret.getMainBulletKinds()[0].stock, 0);
        EXPECT_EQ(host.bullets.back()->m_iShooterId, 0x1000) << "the carrier's shot";
    }
    host.bullets.clear();
    {
        SLand<> land(host, "attach 1 { }\n", kOrigin, 0x1000);
        // The carrier decides whether ammunition is counted, so the turret's config is the same in
        // both halves.
        land.object.setAmmoLimited(0);
        STurret<> t(host, config, &land.object);
        t.turret.setMainTrigger(1);
        // Nine rounds are three full bursts, more than the stock of 2 could ever supply.
        EXPECT_GE(fireFor(t, 500, &land.object).size(), 9u) << "bursts of 3 for as long as it is held";
        EXPECT_EQ(t.turret.getMainBulletKinds()[0].stock, 2) << "the stock untouched";
        EXPECT_EQ(t.turret.getMainBulletKinds()[0].roundsLeft, 2);
        EXPECT_TRUE(t.turret.hasAmmunition());
    }
}

TEST_F(VehicleTurretGunsTest, AGunWithoutKindsOrHandlerFiresNothing)
{
    STurret<> none(host, "NumBulletsInQueue = 3\n");
    none.turret.setMainTrigger(1);
    EXPECT_TRUE(fireFor(none, 200).empty());
    // Without a kind the getters have nothing to read and fall back to fixed answers: a speed of 0
    // and real physics.
    EXPECT_FLOAT_EQ(none.turret.getMainMuzzleSpeed(), 0);
    EXPECT_TRUE(none.turret.isMainRealPhysic());
    EXPECT_FALSE(none.turret.hasAmmunition());

    // The host is told to refuse this script before the turret is set up, so the gun has a kind
    // with rounds but nothing to make them from.
    host.refused.insert("missing.txt");
    STurret<> refused(host, "bullet\n{\n    BulletsCount = 5\n    BulletScript = \"missing.txt\"\n}\n", nullptr, true,
                      0x3200);
    refused.turret.setMainTrigger(1);
    EXPECT_TRUE(fireFor(refused, 300).empty());
    EXPECT_LT(refused.turret.getMainBulletKinds()[0].roundsLeft, 5) << "the burst still counts its rounds";
}

TEST_F(VehicleTurretGunsTest, TheCoaxialGunFiresItsFirstKindOnItsOwnTrigger)
{
    // The main gun has a kind as well, so a coaxial trigger that fired the wrong gun would show up
    // in the names of the rounds.
    STurret<> t(host, R"(bullet
{
    BulletsCount = 10
    StartBulletSpeed = 500
    BulletScript = "b_main.txt"
}
gunCoaxial
{
    NumBulletsInQueue = 5
    BulletRechargeTime = 0.04
    IsSoundLooped = 1
    SoundNumber = 7
    SecondarySearchDistance = 800
}
bulletCoaxial
{
    BulletsCount = 50
    StartBulletSpeed = 700
    BulletScript = "b_coax.txt"
}
bulletCoaxial
{
    BulletsCount = 50
    StartBulletSpeed = 900
    BulletScript = "b_coax2.txt"
}
)");
    ASSERT_TRUE(t.turret.hasSecondGun());
    EXPECT_EQ(t.turret.getGunSoundNumber(1), 7);
    EXPECT_FLOAT_EQ(t.turret.getSecondarySearchDistance(), 800);
    std::vector<SAmmunitionEntry> list;
    t.turret.copyAmmunitionPriorities(list);
    // One main kind and two coaxial ones are listed, although the second coaxial kind is not
    // fired.
    EXPECT_EQ(list.size(), 3u);
    t.turret.setCoaxialTrigger(1);
    int firingTicks = 0;
    for (int i = 0; i < 150; ++i)
    {
        const size_t before = host.bullets.size();
        t.step();
        // Sound and command are checked only on ticks that made a round. Between bursts the looped
        // sound may already have ended.
        if (host.bullets.size() == before)
            continue;
        ++firingTicks;
        EXPECT_TRUE(t.turret.getFireSoundFlag(1)) << "a looped gun reports fire while its hold runs";
        // The second gun's command follows directly after the main gun's. Its firing range is 0.4
        // to 0.5, whereas the main gun's is 0.5 to 1.
        const float v = commandOf(t.turret, CMD_TURRET_GUN_FIRE + 1);
        EXPECT_GE(v, 0.4f);
        EXPECT_LE(v, 0.5f);
    }
    // The checks inside the loop are skipped on ticks without a round, so this keeps the test from
    // passing when the gun stays silent.
    EXPECT_GE(firingTicks, 5);
    for (const std::string& name : host.bulletNames)
        EXPECT_EQ(name, "b_coax.txt");
    t.turret.setCoaxialTrigger(0);
    // The second of waiting lets the looped gun's hold run out, as its fire flag may outlast the
    // trigger.
    fireFor(t, 50);
    EXPECT_FALSE(t.turret.getFireSoundFlag(1));
    EXPECT_LE(commandOf(t.turret, CMD_TURRET_GUN_FIRE + 1), 0.1f) << "idle";
}

TEST_F(VehicleTurretGunsTest, TheLineOfFireIsBlockedByTheOwnVehicleButNotByTheCarrier)
{
    // The hull is the root, a box 5 m ahead; the turret sits on a mount
    // attached to it. The mount (the carrier) never blocks.
    const std::string hull = "collisionbody = " + shape_files::boxPath(5, 0, 0, 1, 1, 1) + "\nattach 2 { }\n";
    SLand<> root(host, hull.c_str(), kOrigin, 0x1000);
    const std::string mountConfig =
        "collisionbody = " + shape_files::boxPath(0, 0, 0, 0.5, 0.5, 0.5) + "\nattach 1 { }\n";
    // The mount gets no position of its own. Attaching it to the root at point 2 places it.
    SLand<> mount(host, mountConfig.c_str(), nullptr, 0x1100);
    ASSERT_TRUE(root.object.attachChild(&mount.object, 2));
    STurret<> t(host, R"(AngleYawMin = -180
AngleYawMax = 180
YawAngularSpeed = 360
NumBulletsInQueue = 1000
BulletRechargeTime = 0.1
bullet
{
    BulletsCount = 1000
    StartBulletSpeed = 500
    BulletScript = "b_main.txt"
}
)", &mount.object);
    // With unlimited ammunition an empty gun cannot be mistaken for a blocked one.
    mount.object.setAmmoLimited(0);
    // The chain has three levels, root, mount and turret, so all are stepped by hand. Each one
    // simulates first, then a single update from the root carries the world transforms down, and
    // only then are the render records moved on.
    auto stepAll = [&](int ticks) {
        size_t made = 0;
        for (int i = 0; i < ticks; ++i)
        {
            const size_t before = host.bullets.size();
            root.object.simulate(0.02f);
            mount.object.simulate(0.02f);
            t.turret.simulate(0.02f);
            root.object.updateWorldTransforms();
            root.object.rotateRenderRecords();
            mount.object.rotateRenderRecords();
            t.turret.rotateRenderRecords();
            made += host.bullets.size() - before;
        }
        return made;
    };
    stepAll(3);
    // The first argument is the object whose parts are tested against the line of fire, and the
    // second is left out of the test together with everything below it. With no object to test,
    // the line counts as clear.
    EXPECT_FALSE(t.turret.isLineOfFireClear(&root.object, nullptr)) << "the hull ahead";
    EXPECT_TRUE(t.turret.isLineOfFireClear(&root.object, &root.object)) << "excluded, with all below it";
    EXPECT_TRUE(t.turret.isLineOfFireClear(nullptr, nullptr));
    t.turret.setMainTrigger(1);
    EXPECT_EQ(stepAll(100), 0u) << "never through the own hull";

    // Turned to the rear the barrel is free: the next check, after the
    // blocked delay, lets it fire.
    t.turret.setYawCommand(1);
    // A command of 1 is a half turn, which takes 0.5 s at 360 deg/s. That leaves most of the 4 s
    // for the delay after the last blocked check and for firing.
    EXPECT_GT(stepAll(200), 10u);
    EXPECT_TRUE(t.turret.isLineOfFireClear(&root.object, &mount.object));

    // With the check off, the hull ahead does not hold it.
    t.turret.setYawCommand(0);
    // One second is twice the time the half turn back needs, so the barrel faces the hull again
    // before the check is switched off. Rounds counted after that really pass the hull.
    stepAll(50);
    t.turret.setLineOfFireCheck(false);
    EXPECT_GT(stepAll(50), 5u);
}

TEST_F(VehicleTurretGunsTest, ALowGunRaisesItsBlastOnTheGroundOrTheWaterUnderIt)
{
    // The effect's height limit of 3 m lies between the two gun sites, 1 m and 10 m. Land and
    // water have different scripts, so the name tells which surface was found.
    const char* config = R"(OnShotEffectMaxHeight = 3
OnShotLandScript = "blast_land.txt"
OnShotWaterScript = "blast_water.txt"
bullet
{
    BulletsCount = 10
    StartBulletSpeed = 500
    BulletScript = "b_main.txt"
}
)";
    // The host is told which class to make for each blast script, so the effects end up in the
    // item list that is checked below.
    host.batchKinds["blast_land.txt"] = "CBatchExplosion";
    host.batchKinds["blast_water.txt"] = "CBatchExplosion";
    // The gun's site 1 m or 10 m above the carrier on the ground.
    const char* low = "attach 1 {\n    position = 0, 1, 0\n}\n";
    const char* high = "attach 1 {\n    position = 0, 10, 0\n}\n";
    struct
    {
        bool water;
        const char* carrier;
        const char* effect; // null: none
    } cases[] = {{false, low, "blast_land.txt"}, {true, low, "blast_water.txt"}, {false, high, nullptr}};
    for (const auto& c : cases)
    {
        // The ground is flat at height 0 in all cases and only the water differs, so the muzzle's
        // height is that of the gun's site.
        host.landscape().setFlatMap(0, c.water);
        // The host is shared by the cases. Items and names of the case before would otherwise
        // still be at the front of the lists, where the checks below look.
        host.items.clear();
        host.batchNames.clear();
        SLand<> land(host, c.carrier, kOrigin, 0x1000);
        STurret<> t(host, config, &land.object);
        t.turret.setMainTrigger(1);
        fireFor(t, 100, &land.object);
        ASSERT_FALSE(host.bullets.empty());
        if (!c.effect)
        {
            EXPECT_TRUE(host.items.empty()) << "the muzzle above the effect's height";
            continue;
        }
        ASSERT_FALSE(host.items.empty()) << c.effect;
        EXPECT_EQ(host.batchNames.front(), c.effect);
        const CBatchItemDouble& blast = *host.items.front();
        // The height is measured from the surface, not from the muzzle: 0 + 0.5, although the gun
        // sits at 1 m.
        EXPECT_NEAR(blast.position[1], 0.5, 1e-4) << "half a metre above the surface";
        EXPECT_FLOAT_EQ(blast.placed[1], -1) << "facing into it";
        EXPECT_EQ(blast.flags.front(), (std::pair<uint32_t, bool>{1, true}));
    }
}
