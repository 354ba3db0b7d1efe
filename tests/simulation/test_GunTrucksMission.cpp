// Two platoons of gun trucks of enemy countries in a mission: their
// gunners' vehicle turret AIs find the enemy, fire with lead, walk their
// fire onto the trucks and shoot their hulls to pieces with the real
// batched shells; the same seed gives the same fight.
#include "WorldDoubles.h"

#include "ai/ground/vehicleturret/VehicleTurretAI.h"

#include "vehicles/Truck.h"
#include "vehicles/VehicleDamage.h"
#include "vehicles/turrets/VehicleTurret.h"

#include "objects/Bot.h"
#include "objects/Damage.h"

#include <gtest/gtest.h>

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
    std::vector<int32_t> halvings;
    std::vector<int32_t> countries;
    std::vector<int32_t> targets;   // first target of each
    std::vector<int32_t> attackers; // the last to hit each
    std::vector<float> health;
    std::vector<float> hull; // the hull element's health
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
        for (int tick = 0; tick < ticks; ++tick)
        {
            thread.simulateStep(0.02f);
            for (size_t i = 0; i < n; ++i)
            {
                if (guns[i] && out.firstShot[i] < 0 && guns[i]->getShotCount() > 0)
                    out.firstShot[i] = tick;
                if (ais[i] && out.targets[i] < 0)
                    out.targets[i] = ais[i]->getTargetId();
            }
        }
        for (size_t i = 0; i < n; ++i)
        {
            out.rounds.push_back(guns[i] ? guns[i]->getShotCount() : 0);
            out.halvings.push_back(ais[i] ? ais[i]->getHalvings() : -1);
            const CDamage* damage = getDamagePart(trucks[i]);
            out.attackers.push_back(damage ? damage->getLastAttacker() : -1);
            out.health.push_back(damage ? damage->getHealth() : 1);
            out.ids.push_back(trucks[i]->getGID());
            const CVehicleDmgElement* hull = trucks[i]->findElement("hull");
            out.hull.push_back(hull ? hull->getElementHealth() : 1);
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

TEST(GunTrucksMissionTest, TwoPlatoonsFindEachOtherFireAndHitTheEnemyAlikeForTheSameSeed)
{
    const SFight first = runFight(6000); // 120 s
    ASSERT_EQ(first.countries.size(), 4u) << "four gun trucks";
    const auto countryOf = [&](int32_t id) {
        for (size_t k = 0; k < first.ids.size(); ++k)
            if (first.ids[k] == id)
                return first.countries[k];
        return -1;
    };
    int hitByEnemy[2] = {0, 0}, hullsDestroyed = 0;
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_GE(first.firstShot[i], 0) << "truck " << i << " fired";
        EXPECT_GT(first.rounds[i], 3) << "truck " << i;
        EXPECT_GE(first.halvings[i], 1) << "truck " << i << " walked its fire in";
        const int32_t target = countryOf(first.targets[i]);
        EXPECT_NE(target, -1) << "truck " << i << " engaged a truck";
        EXPECT_NE(target, first.countries[i]) << "truck " << i << " engaged the enemy";
        const int32_t attacker = countryOf(first.attackers[i]);
        if (attacker >= 0 && attacker != first.countries[i])
        {
            ++hitByEnemy[first.countries[i] == 101 ? 0 : 1];
            EXPECT_LT(first.health[i], 1) << "truck " << i << " damaged";
        }
        hullsDestroyed += first.hull[i] <= 0;
    }
    EXPECT_GE(hitByEnemy[0], 1) << "a red truck hit by the blue gunners";
    EXPECT_GE(hitByEnemy[1], 1) << "a blue truck hit by the red gunners";
    EXPECT_GE(hullsDestroyed, 1) << "a truck's hull shot to pieces";
    const SFight again = runFight(6000);
    EXPECT_EQ(first.firstShot, again.firstShot);
    EXPECT_EQ(first.targets, again.targets);
    EXPECT_EQ(first.rounds, again.rounds);
    EXPECT_EQ(first.halvings, again.halvings);
    EXPECT_EQ(first.attackers, again.attackers);
    EXPECT_EQ(first.health, again.health);
    EXPECT_EQ(first.hull, again.hull);
}
