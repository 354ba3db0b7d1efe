// Two platoons of AI tanks of enemy countries in a mission: their drivers
// drive them toward each other on the mission's waypoints, their gunners'
// vehicle turret AIs find the enemy, lay their guns ahead of the moving
// tanks by the flight time of the round, walk their fire in burst by burst
// and destroy tanks with the real batched shells; the same seed gives the
// same fight.
#include "PlatoonFight.h"
#include "WorldDoubles.h"
#include "GroundMotion.h"
#include "RunOutcome.h"

#include "ai/ground/vehicle/VehicleAI.h"
#include "ai/ground/vehicleturret/VehicleTurretAI.h"

#include "vehicles/Tank.h"
#include "vehicles/turrets/VehicleTurret.h"

#include "objects/Bot.h"
#include "objects/Damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <vector>

using namespace SimulationSystem;
using namespace ground_motion;

namespace
{
constexpr const char* kFactoryConfig = "LuaScripts/WorldObjects/BatchFactory.txt";
constexpr const char* kMission = "Missions/TankPlatoons.mission";
constexpr float kStep = 0.02f;

struct SFight : SPlatoonFight
{
    // Each round: tick, tank, target, halvings; each hit: tick, tank, attacker, health.
    std::vector<std::tuple<int32_t, size_t, int32_t, int32_t>> log;
    std::vector<std::tuple<int32_t, size_t, int32_t, float>> hits;
    // Each tank's round before: its target, halvings and yaw error.
    struct SRound
    {
        int32_t target = -1, halvings = 0;
        float yawError = 0;
    };
    std::vector<SRound> lastRound;
    int32_t walkedIn = 0, notWalkedIn = 0; // later bursts at one target with the error halved, or not
    int32_t ledRounds = 0, wrongLeads = 0; // rounds at a moving tank laid ahead of it, or elsewhere
    double widestLead = 0;                 // m
    double moved[2] = {0, 0};              // how far the red and the blue platoon drove, m
};

class CTankPlatoonsRun : public WorldCreationTest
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
        std::vector<CTank*> tanks;
        for (CPhysicsBody* body : thread.getObjectList())
            if (auto* tank = dynamic_cast<CTank*>(body))
                tanks.push_back(tank);
        std::vector<CVehicleTurret*> guns;
        std::vector<AI::CVehicleTurretAI*> gunners;
        std::vector<std::array<double, 3>> start;
        for (CTank* tank : tanks)
        {
            guns.push_back(gunOf(*tank));
            gunners.push_back(gunnerOf(guns.back()));
            if (!gunners.back())
                ADD_FAILURE() << "tank " << tank->getGID() << " has no AI gunner";
            if (!driverOf(*tank))
                ADD_FAILURE() << "tank " << tank->getGID() << " has no AI driver";
            out.add(*tank);
            start.push_back({tank->getPosition()[0], 0, tank->getPosition()[2]});
        }
        const size_t n = tanks.size();
        out.lastRound.assign(n, {});
        std::vector<int32_t> shots(n, 0);
        std::vector<float> health(n, 1);
        mission->startSinglePlayerCraft();
        for (int tick = 0; tick < ticks; ++tick)
        {
            m_clock.advance(20);
            thread.simulateStep(kStep);
            for (size_t i = 0; i < n; ++i)
            {
                out.note(tick, i, *tanks[i], guns[i], gunners[i]);
                AI::CVehicleTurretAI* ai = gunners[i];
                if (ai && guns[i] && guns[i]->getShotCount() != shots[i])
                {
                    shots[i] = guns[i]->getShotCount();
                    noteRound(out, i, tick, *ai);
                }
                const CDamage* damage = getDamagePart(tanks[i]);
                if (damage && damage->getHealth() < health[i])
                {
                    health[i] = damage->getHealth();
                    out.hits.emplace_back(tick, i, damage->getLastAttacker(), health[i]);
                }
            }
        }
        for (size_t i = 0; i < n; ++i)
        {
            out.finish(*tanks[i], guns[i]);
            const int side = out.countries[i] == 101 ? 0 : 1;
            out.moved[side] = std::max(out.moved[side], horizontal(tanks[i]->getPosition(), start[i].data()));
        }
        return out;
    }

private:
    // A round at a tank driving faster than 1 m/s: the barrel was laid at the
    // aim point moved on by the target's velocity for the round's flight
    // (the flight time settles within 0.25 s). A later burst at the same target with one halving more has half the
    // angular error of the one before: the gunner walks his fire in.
    static void noteRound(SFight& out, size_t shooter, int32_t tick, const AI::CVehicleTurretAI& gunner)
    {
        const AI::SBurstAim& burst = gunner.getLastBurstAim();
        out.log.emplace_back(tick, shooter, burst.targetId, gunner.getHalvings());
        SFight::SRound& last = out.lastRound[shooter];
        if (last.target == burst.targetId && gunner.getHalvings() == last.halvings + 1)
        {
            if (std::abs(gunner.getYawError()) == 0.5f * std::abs(last.yawError) && last.yawError != 0)
                ++out.walkedIn;
            else
                ++out.notWalkedIn;
        }
        last = {burst.targetId, gunner.getHalvings(), gunner.getYawError()};
        const float* v = burst.velocity;
        const double speed = std::hypot(v[0], v[2]);
        if (speed < 1)
            return;
        const double* laid = burst.solution.laidAt;
        const double lead[3] = {laid[0] - burst.aim[0], laid[1] - burst.aim[1], laid[2] - burst.aim[2]};
        const float t = burst.solution.flightTime;
        const double miss = std::sqrt(std::pow(lead[0] - v[0] * t, 2) + std::pow(lead[1] - v[1] * t, 2) +
                                      std::pow(lead[2] - v[2] * t, 2));
        const double along = (lead[0] * v[0] + lead[2] * v[2]) / speed;
        if (t > 0 && along > 0.5 * speed * t && miss <= speed * AI::CVehicleTurretAI::kLeadSettled + 0.01)
        {
            ++out.ledRounds;
            out.widestLead = std::max(out.widestLead, along);
        }
        else
            ++out.wrongLeads;
    }
};

SFight runFight(int ticks)
{
    return runOnce<CTankPlatoonsRun>([&](CTankPlatoonsRun& run) { return run.fight(ticks); });
}
} // namespace

TEST(TankPlatoonsMissionTest, TwoPlatoonsMeetFireWithLeadWalkTheirFireInAndDestroyTanksAlikeForTheSameSeed)
{
    const SFight first = runFight(6000); // 120 s
    ASSERT_EQ(first.countries.size(), 4u) << "four tanks";
    first.expectFoughtTheEnemy();
    EXPECT_GT(first.moved[0], 50) << "the red platoon drove its route";
    EXPECT_GT(first.moved[1], 50) << "the blue platoon drove its route";
    EXPECT_GE(first.ledRounds, 3) << "rounds at moving tanks laid ahead of them";
    EXPECT_EQ(first.wrongLeads, 0) << "every round at a moving tank is led by its flight time";
    EXPECT_GT(first.widestLead, 1) << "a lead of more than a metre ahead";
    EXPECT_GE(first.walkedIn, 2) << "bursts with the error halved";
    EXPECT_EQ(first.notWalkedIn, 0) << "a halving always halves the error";
    int hitsBy[2] = {0, 0};
    for (const auto& [tick, victim, attacker, health] : first.hits)
    {
        const int32_t by = first.countryOf(attacker);
        EXPECT_TRUE(by >= 0 && by != first.countries[victim]) << "tank " << victim << " hit by the enemy at " << tick;
        ++hitsBy[first.countries[victim] == 101 ? 1 : 0];
    }
    EXPECT_GE(hitsBy[0], 1) << "the red platoon hit";
    EXPECT_GE(hitsBy[1], 1) << "the blue platoon hit";

    const SFight again = runFight(6000);
    first.expectSameAs(again);
    EXPECT_EQ(first.log, again.log);
    EXPECT_EQ(first.hits, again.hits);
}
