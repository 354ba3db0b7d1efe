// A platform tank's AI gunner at gunnery: the commander in the shipped
// tank's turret finds the blue platform tank (the shipped one too) and the
// blue lorry parked ahead of him, recognises them, brackets each with his
// first rounds and destroys both with the real batched shells,
// armour-piercing at the tank (through its hull's armour, which high
// explosive does not pierce) and high explosive at the lorry; the same
// mission run twice fires the same shots.
#include "RunOutcome.h"
#include "WorldDoubles.h"

#include "ai/ground/PlatformRadioTurretAI.h"
#include "ai/ground/PlatformRadioTurretState.h"

#include "vehicles/platform/PlatformTank.h"

#include "turrets/Turret.h"
#include "turrets/TurretsGun.h"

#include "objects/Bot.h"
#include "objects/Damage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr const char* kFactoryConfig = "LuaScripts/WorldObjects/BatchFactory.txt";
constexpr const char* kMission = "Missions/TankGunnery.mission";
constexpr float kStep = 0.02f;

// One round of the red tank's gun as its gunner laid it.
struct SRound
{
    int32_t tick;
    int32_t target;
    int32_t shellType;
    double along; // the aim point beyond (+) or short of (-) the target, m
    double above; // the aim point above the target's aim height, m
    bool operator==(const SRound&) const = default;
};

struct SGunnery
{
    std::vector<SRound> shots;
    int32_t truckKilled = -1, tankKilled = -1; // the lorry's and the tank's tick
    int32_t truckKiller = -1, tankKiller = -1;
    int32_t redTank = -1, redTurret = -1, truck = -1, blueTank = -1;
    float blueHull = -1; // the life of the blue tank's hull group when it was destroyed
};

CTurret* mainTurretOf(CPhysicsBody& vehicle)
{
    for (const auto& [child, info] : vehicle.getChildren())
        if (auto* turret = dynamic_cast<CTurret*>(child); turret && info.m_iAttachSiteID == 1)
            return turret;
    return nullptr;
}

AI::CPhysPlatformRadioTurretAI* gunnerOf(CTurret* turret)
{
    const CBot* crew = turret ? turret->getCrewMember() : nullptr;
    return crew ? dynamic_cast<AI::CPhysPlatformRadioTurretAI*>(crew->getActiveController()) : nullptr;
}

class CTankGunneryRun : public WorldCreationTest
{
public:
    void TestBody() override {}
    using WorldCreationTest::SetUp;
    using WorldCreationTest::TearDown;

    SGunnery run(int ticks)
    {
        SGunnery out;
        std::srand(7);
        if (!open(kMission) || !thread.createObject(kFactoryConfig))
            return out;
        CPlatformTank* red = nullptr;
        CPlatformTank* blue = nullptr;
        CPhysicsBody* truck = nullptr;
        for (CPhysicsBody* body : thread.getObjectList())
        {
            if (auto* tank = dynamic_cast<CPlatformTank*>(body))
            {
                if (body->getAttr().m_CountryID == 101)
                    red = tank;
                else if (body->getAttr().m_CountryID == 201)
                    blue = tank;
            }
            else if (body->getType() == GOT_VEHICLE && body->getAttr().m_CountryID == 201)
                truck = body;
        }
        EXPECT_NE(red, nullptr);
        EXPECT_NE(blue, nullptr);
        EXPECT_NE(truck, nullptr);
        if (!red || !blue || !truck)
            return out;
        out.redTank = red->getGID();
        out.truck = truck->getGID();
        out.blueTank = blue->getGID();
        CTurret* turret = mainTurretOf(*red);
        out.redTurret = turret ? turret->getGID() : -1;
        AI::CPhysPlatformRadioTurretAI* gunner = gunnerOf(turret);
        EXPECT_NE(gunner, nullptr) << "the red tank's commander fights its gun by the tank gunner AI";
        if (!gunner)
            return out;
        CTurretsGun* gun = turret->getGunByIndex(0);
        EXPECT_NE(gun, nullptr);
        if (!gun)
            return out;
        std::vector<int32_t> rounds;
        for (int32_t set = 0; set < gun->getAmmunitionSetCount(); ++set)
            rounds.push_back(gun->getRounds(true, set));

        const CDamage* truckDamage = getDamagePart(truck);
        const CDamage* blueDamage = getDamagePart(blue);
        for (int tick = 0; tick < ticks && (out.truckKilled < 0 || out.tankKilled < 0); ++tick)
        {
            thread.simulateStep(kStep);
            for (int32_t set = 0; set < gun->getAmmunitionSetCount(); ++set)
            {
                const int32_t now = gun->getRounds(true, set);
                for (; rounds[static_cast<size_t>(set)] > now; --rounds[static_cast<size_t>(set)])
                    out.shots.push_back(shotOf(tick, *gunner, *turret, gunner->getShellType(set)));
                rounds[static_cast<size_t>(set)] = now;
            }
            if (out.truckKilled < 0 && truckDamage && truckDamage->getHealth() <= 0)
            {
                out.truckKilled = tick;
                out.truckKiller = truckDamage->getLastAttacker();
            }
            if (out.tankKilled < 0 && blueDamage && blueDamage->getHealth() <= 0)
            {
                out.tankKilled = tick;
                out.tankKiller = blueDamage->getLastAttacker();
                if (const SDamageGroup* hull = blue->findByName("Body"))
                    out.blueHull = hull->getLife();
            }
        }
        return out;
    }

private:
    SRound shotOf(int32_t tick, AI::CPhysPlatformRadioTurretAI& gunner, CTurret& turret, int32_t shellType)
    {
        SRound shot{tick, -1, shellType, 0, 0};
        auto* state = dynamic_cast<AI::IPlatformRadioState*>(gunner.getStateMachine()->getCurrentState());
        auto* current = dynamic_cast<AI::CTurretState*>(gunner.getStateMachine()->getCurrentState());
        if (!state || !current)
            return shot;
        shot.target = current->getCurrentTarget();
        const auto* target = dynamic_cast<const CPhysicsBody*>(thread.getObjectByGID(shot.target));
        if (!target)
            return shot;
        const double* aim = state->getGunnery().getLastAimPoint();
        const double* from = turret.getWorldTransform() + 12;
        const double* at = target->getPosition();
        const double dx = at[0] - from[0], dz = at[2] - from[2];
        const double range = std::hypot(dx, dz);
        shot.along = ((aim[0] - from[0]) * dx + (aim[2] - from[2]) * dz) / range - range;
        const CDamage* damage = getDamagePart(target);
        shot.above = aim[1] - at[1] - (damage ? damage->getTargetHeight() : 1.25);
        return shot;
    }
};

SGunnery runGunnery(int ticks)
{
    return runOnce<CTankGunneryRun>([&](CTankGunneryRun& run) { return run.run(ticks); });
}
} // namespace

TEST(TankGunneryMissionTest, TheGunnerBracketsAndDestroysALorryAndATankWithTheRightShells)
{
    const SGunnery first = runGunnery(4000); // 80 s at most
    ASSERT_GE(first.redTank, 0);
    // The fall of each round as the gunner laid it: pulled back short of the
    // target, or raised above (below) its aim height.
    for (const SRound& shot : first.shots)
    {
        const char* at = shot.target == first.truck ? "lorry" : shot.target == first.blueTank ? "tank " : "?    ";
        if (shot.along < -1)
            std::printf("tick %5d  %s  shell %d  laid %5.1f m short\n", shot.tick, at, shot.shellType, -shot.along);
        else
            std::printf("tick %5d  %s  shell %d  laid %5.2f m %s\n", shot.tick, at, shot.shellType, std::fabs(shot.above),
                        shot.above < 0 ? "low" : "high");
    }
    std::printf("tank destroyed at tick %d, lorry at tick %d\n", first.tankKilled, first.truckKilled);

    ASSERT_FALSE(first.shots.empty()) << "the gunner fired";
    int atTank = 0, atTruck = 0;
    for (const SRound& shot : first.shots)
    {
        if (shot.target == first.blueTank)
        {
            ++atTank;
            EXPECT_EQ(shot.shellType, 1) << "armour-piercing at the tank, tick " << shot.tick;
        }
        if (shot.target == first.truck)
        {
            ++atTruck;
            EXPECT_EQ(shot.shellType, 6) << "high explosive at the lorry, tick " << shot.tick;
        }
    }
    EXPECT_GT(atTank, 0);
    EXPECT_GT(atTruck, 0);
    // The first rounds at each target are off by its error, the later ones
    // closer: the error halves with every round.
    for (int32_t target : {first.blueTank, first.truck})
    {
        std::vector<double> misses;
        for (const SRound& shot : first.shots)
            if (shot.target == target)
                misses.push_back(shot.along < -1 ? -shot.along : std::fabs(shot.above));
        ASSERT_FALSE(misses.empty());
        EXPECT_GT(misses.front(), 0.1) << "the first round is off";
        if (misses.size() > 2)
            EXPECT_LT(misses.back(), misses.front()) << "the fire walked in";
    }
    EXPECT_GE(first.tankKilled, 0) << "the blue tank destroyed";
    EXPECT_EQ(first.blueHull, 0.0f) << "the shells holed its hull";
    EXPECT_GE(first.truckKilled, 0) << "the blue lorry destroyed";
    for (int32_t killer : {first.tankKiller, first.truckKiller})
        EXPECT_TRUE(killer == first.redTank || killer == first.redTurret) << "by the red tank's gun: " << killer;

    const SGunnery again = runGunnery(4000);
    EXPECT_EQ(again.shots, first.shots) << "the same shots";
    EXPECT_EQ(again.tankKilled, first.tankKilled);
    EXPECT_EQ(again.truckKilled, first.truckKilled);
}

namespace
{
constexpr const char* kTargets = "Missions/ShippedTargets.mission";
constexpr const char* kArmourPiercing = "LuaScripts/WorldObjects/Bullets/s_20_ap.txt";
constexpr const char* kHighExplosive = "LuaScripts/WorldObjects/Bullets/s_20_he.txt";
constexpr const char* kRifle = "LuaScripts/WorldObjects/Bullets/b_7_92.txt";
constexpr int32_t kShooter = 4242;

// The shipped targets of the gunnery range, hit by hand: one round at a time
// straight into a part of the hit model.
class ShippedTargetsTest : public WorldCreationTest
{
protected:
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        ASSERT_NE(open(kTargets), nullptr);
        for (CPhysicsBody* body : thread.getObjectList())
        {
            if (auto* platform = dynamic_cast<CPlatformTank*>(body))
                tank = platform;
            else if (body->getType() == GOT_VEHICLE)
                truck = body;
        }
        ASSERT_NE(tank, nullptr);
        ASSERT_NE(truck, nullptr);
        thread.simulateStep(kStep);
    }
    // A round of this speed along the surface's inward normal.
    static void hit(CPhysicsBody* body, const char* round, const char* part, float speed)
    {
        CDamage* damage = getDamagePart(body);
        ASSERT_NE(damage, nullptr);
        SShot shot{round};
        SHitRecord record;
        record.m_Part.m_pName = part;
        const float normal[3] = {1, 0, 0};
        const float velocity[3] = {-speed, 0, 0};
        SHitResult result;
        damage->onHit(&result, kShooter, &shot, &record, body->getPosition(), normal, velocity, 1);
    }

    CPlatformTank* tank = nullptr;
    CPhysicsBody* truck = nullptr;
};
} // namespace

TEST_F(ShippedTargetsTest, TheTanksHullTakesArmourPiercingShellsAndShrugsOffRifleRoundsAndHighExplosive)
{
    struct SCase
    {
        const char* round;
        const char* part;
        const char* group;
        float speed;
        float least, most; // of the group's life taken
    };
    // 650 m/s: a 20 mm shell some 500 m out of the gun.
    const SCase cases[] = {
        {kArmourPiercing, "hull_front", "Body", 650, 0.15f, 0.5f},
        {kArmourPiercing, "engine", "Engine", 650, 0.5f, 1.0f},
        {kArmourPiercing, "track_l", "TrackLeft", 650, 0.15f, 0.6f},
        {kArmourPiercing, "fuel", "Fuel", 650, 1.0f, 1.0f},
        {kHighExplosive, "hull_front", "Body", 650, 0, 0},
        {kRifle, "hull_front", "Body", 760, 0, 0},
        {kRifle, "engine", "Engine", 760, 0, 0.1f}, // the rear's 8 mm, point-blank
        {kRifle, "sponson_r", "Body", 760, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.round) + " into " + c.part);
        SDamageGroup* group = tank->findByName(c.group);
        ASSERT_NE(group, nullptr);
        ASSERT_GT(group->getPartCount(), 0) << "the group has its hit shapes";
        group->addLife(1);
        const float before = group->getLife();
        hit(tank, c.round, c.part, c.speed);
        const float taken = before - group->getLife();
        EXPECT_GE(taken, c.least);
        EXPECT_LE(taken, c.most);
        group->addLife(1);
    }
}

TEST_F(ShippedTargetsTest, AFewArmourPiercingShellsThroughItsFrontDestroyTheTank)
{
    int hits = 0;
    for (; hits < 20 && getDamagePart(tank)->getHealth() > 0; ++hits)
    {
        hit(tank, kArmourPiercing, "hull_front", 650);
        thread.simulateStep(kStep);
    }
    std::printf("the tank destroyed by %d armour-piercing hits\n", hits);
    EXPECT_EQ(getDamagePart(tank)->getHealth(), 0.0f);
    EXPECT_LE(hits, 6);
    EXPECT_GE(hits, 2);
    EXPECT_EQ(getDamagePart(tank)->getLastAttacker(), kShooter);
}

TEST_F(ShippedTargetsTest, HighExplosiveShellsWreckTheTrucksHullAndThroughItsEngineDestroyIt)
{
    // The cargo body and the cab are the hull: wrecked, it leaves the truck
    // at 0.8. The engine under the cab finishes it.
    for (const char* part : {"body", "cab"})
        for (int i = 0; i < 10; ++i)
        {
            hit(truck, kHighExplosive, part, 650);
            thread.simulateStep(kStep);
        }
    EXPECT_NEAR(getDamagePart(truck)->getHealth(), 0.8f, 1e-3f) << "the hull wrecked";
    int hits = 0;
    for (; hits < 40 && getDamagePart(truck)->getHealth() > 0; ++hits)
    {
        hit(truck, kHighExplosive, "engine", 650);
        thread.simulateStep(kStep);
    }
    std::printf("the truck destroyed by %d high-explosive hits into its engine\n", hits);
    EXPECT_EQ(getDamagePart(truck)->getHealth(), 0.0f);
    EXPECT_LE(hits, 5);
    EXPECT_EQ(getDamagePart(truck)->getLastAttacker(), kShooter);
}
