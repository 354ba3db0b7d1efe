// Two platoons of gun trucks of enemy countries in a mission: their
// gunners' vehicle turret AIs find the enemy, fire with lead, walk their
// fire onto the trucks and destroy them with the real batched shells; the
// same seed gives the same fight.
#include "WorldDoubles.h"

#include "ai/ground/vehicleturret/VehicleTurretAI.h"

#include "vehicles/Truck.h"
#include "vehicles/turrets/VehicleTurret.h"

#include "objects/Bot.h"
#include "objects/Damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr const char* kFactoryConfig = "LuaScripts/WorldObjects/BatchFactory.txt";
constexpr const char* kMission = "Missions/GunTrucks.mission";

struct SFight
{
    std::vector<int32_t> firstShot;  // tick of each truck's first round, -1 none
    std::vector<int32_t> rounds;
    std::vector<int32_t> halvings;  // the most of each: its fire walked in
    std::vector<int32_t> countries;
    std::vector<int32_t> targets;   // first target of each
    std::vector<int32_t> attackers; // the last to hit each destroyed one
    std::vector<float> health;
    std::vector<int32_t> destroyed; // tick each truck was destroyed, -1 never
    std::vector<int32_t> ids;
};

class CGunTrucksRun : public WorldCreationTest
{
public:
    void TestBody() override {}
    using WorldCreationTest::SetUp;
    using WorldCreationTest::TearDown;

    SFight fight(int ticks)
    {
        SFight out;
        std::srand(77);
        if (!open(kMission) || !thread.createObject(kFactoryConfig))
            return out;
        std::vector<CTruck*> trucks;
        for (CPhysicsBody* body : thread.getObjectList())
            if (auto* truck = dynamic_cast<CTruck*>(body))
                trucks.push_back(truck);
        std::vector<CVehicleTurret*> guns;
        std::vector<AI::CVehicleTurretAI*> ais;
        for (CTruck* truck : trucks)
        {
            CVehicleTurret* gun = nullptr;
            for (const auto& [child, info] : truck->getChildren())
                if (auto* turret = dynamic_cast<CVehicleTurret*>(child))
                    gun = turret;
            guns.push_back(gun);
            CBot* crew = gun ? gun->getCrewMember() : nullptr;
            ais.push_back(crew ? dynamic_cast<AI::CVehicleTurretAI*>(crew->getActiveController()) : nullptr);
            out.countries.push_back(truck->getAttr().m_CountryID);
        }
        const size_t n = trucks.size();
        out.firstShot.assign(n, -1);
        out.targets.assign(n, -1);
        out.destroyed.assign(n, -1);
        out.attackers.assign(n, -1);
        out.halvings.assign(n, 0);
        for (int tick = 0; tick < ticks; ++tick)
        {
            thread.simulateStep(0.02f);
            for (size_t i = 0; i < n; ++i)
            {
                if (guns[i] && out.firstShot[i] < 0 && guns[i]->getShotCount() > 0)
                    out.firstShot[i] = tick;
                if (ais[i] && out.targets[i] < 0)
                    out.targets[i] = ais[i]->getTargetId();
                const CDamage* damage = getDamagePart(trucks[i]);
                if (out.destroyed[i] < 0 && damage && damage->getHealth() <= 0)
                {
                    out.destroyed[i] = tick;
                    out.attackers[i] = damage->getLastAttacker();
                }
                if (ais[i])
                    out.halvings[i] = std::max(out.halvings[i], ais[i]->getHalvings());
            }
        }
        for (size_t i = 0; i < n; ++i)
        {
            out.rounds.push_back(guns[i] ? guns[i]->getShotCount() : 0);
            const CDamage* damage = getDamagePart(trucks[i]);
            out.health.push_back(damage ? damage->getHealth() : 1);
            out.ids.push_back(trucks[i]->getGID());
        }
        return out;
    }
};

SFight runFight(int ticks)
{
    CGunTrucksRun run;
    run.SetUp();
    SFight fight = run.fight(ticks);
    run.TearDown();
    return fight;
}
} // namespace

TEST(GunTrucksMissionTest, TwoPlatoonsFindEachOtherFireAndDestroyTrucksAlikeForTheSameSeed)
{
    const SFight first = runFight(6000); // 120 s
    ASSERT_EQ(first.countries.size(), 4u) << "four gun trucks";
    const auto countryOf = [&](int32_t id) {
        for (size_t k = 0; k < first.ids.size(); ++k)
            if (first.ids[k] == id)
                return first.countries[k];
        return -1;
    };
    int fired[2] = {0, 0}, destroyed = 0, refined = 0;
    for (size_t i = 0; i < 4; ++i)
    {
        const int side = first.countries[i] == 101 ? 0 : 1;
        fired[side] += first.firstShot[i] >= 0;
        if (first.targets[i] >= 0)
            EXPECT_NE(countryOf(first.targets[i]), first.countries[i]) << "truck " << i << " engaged the enemy";
        refined += first.halvings[i] >= 1;
        if (first.destroyed[i] < 0)
            continue;
        ++destroyed;
        const int32_t attacker = countryOf(first.attackers[i]);
        EXPECT_TRUE(attacker >= 0 && attacker != first.countries[i]) << "truck " << i << " destroyed by the enemy";
    }
    EXPECT_GE(fired[0], 1) << "the red platoon fired";
    EXPECT_GE(fired[1], 1) << "the blue platoon fired";
    EXPECT_GE(destroyed, 1) << "trucks destroyed";
    EXPECT_GE(refined, 1) << "a gunner walked his fire in, burst by burst";
    const SFight again = runFight(6000);
    EXPECT_EQ(first.firstShot, again.firstShot);
    EXPECT_EQ(first.targets, again.targets);
    EXPECT_EQ(first.rounds, again.rounds);
    EXPECT_EQ(first.halvings, again.halvings);
    EXPECT_EQ(first.attackers, again.attackers);
    EXPECT_EQ(first.health, again.health);
    EXPECT_EQ(first.destroyed, again.destroyed);
}
