// The quick mission's air fight: the shipped interceptors, bombers and
// escort generated into a mission with the depot they meet over, put in the
// air where their routes bring them together (the bombers on their way in
// at the height of their run, the escort above them, the interceptors at
// their point short of the depot) and given the orders the mission gives
// them there. What the fighters fire and hit is read from their guns, the
// aircraft's last attackers and the mission log.
#include "GeneratedQuickMission.h"
#include "PlaneWorldState.h"

#include "ai/plane/airattack/AttackAirTarget.h"
#include "ai/plane/maneuvers/Cruise.h"
#include "ai/plane/orders/AttackArea.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"
#include "objects/Damage.h"

#include "platform/mission/MissionLogic.h"
#include "platform/mission/ScenarioProcessor.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr unsigned kSeed = 7;

constexpr const char* kTemplate = R"(# The air fight of the tests.
blocks_set;interceptors;fighters(scg\1\blocks\quick_interceptors.Group);
blocks_set;bombers;bombers(scg\1\blocks\quick_bombers.Group);
blocks_set;escort;fighters(scg\1\blocks\quick_escort.Group);
blocks_set;depot;depot(scg\1\blocks\quick_depot.Group);

phase;interceptors;random();interceptors;
phase;bombers;random();bombers;
phase;escort;random();escort;
phase;depot;random();depot;

check;interceptors;coalition(f);
check;interceptors;location_type(Airfield);
check;bombers;coalition(e);
check;bombers;location_type(Airfield);
check;bombers;free();
check;escort;coalition(e);
check;escort;location_type(Airfield);
check;escort;free();
check;depot;coalition(f);
check;depot;location_type(GroundObjective,SupplyDump);

tlink;bombers(out_1);depot(in_1);
olink;depot(out_1);bombers(in_1);
tlink;interceptors(out_1);depot(in_2);
olink;depot(out_2);interceptors(in_1);
tlink;escort(out_1);depot(in_3);
olink;depot(out_3);escort(in_1);
)";

int32_t roundsLeft(const CPlane& plane)
{
    int32_t rounds = 0;
    for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
        if (const auto& gun = plane.getGun(slot).gun)
            rounds += gun->getRoundsLeft();
    return rounds;
}

struct SKill
{
    int tick = 0;
    int32_t victim = 0;
    int32_t attacker = 0;
};

class InterceptionTest : public GeneratedQuickMissionTest
{
protected:
    void SetUp() override
    {
        GeneratedQuickMissionTest::SetUp();
        openGenerated("airfight", kTemplate, kSeed);
        if (HasFatalFailure())
            return;
        interceptors = placed<CPlane>("Interceptor ");
        bombers = placed<CPlane>("Bomber ");
        escort = placed<CPlane>("Escort ");
        ASSERT_EQ(interceptors.size(), 4u);
        ASSERT_EQ(bombers.size(), 4u);
        ASSERT_EQ(escort.size(), 4u);
        startMission();
        if (HasFatalFailure())
            return;
        // The flights' begins: their take-off orders, a second later their routes.
        for (int i = 0; i < 150; ++i)
            tick();
    }

    // The area attack the mission gives the flight, delivered to each
    // aircraft as the mission delivers it: through its flight monitor.
    static void give(const MissionManagerSpace::MCU_CMD_AttackArea& order, const std::vector<CPlane*>& flight)
    {
        const MissionManagerSpace::SWorldMessage record = areaOrderRecord(order);
        for (CPlane* plane : flight)
            plane->onMissionCommand(order.getId(), reinterpret_cast<const SScenarioMessage*>(record.bytes));
    }

    // The flight put in the air in a loose echelon at the point, heading
    // along x (+1 east, -1 west).
    static void putInTheAir(const std::vector<CPlane*>& flight, const double at[3], double east, double speed)
    {
        for (size_t k = 0; k < flight.size(); ++k)
        {
            const double where[3] = {at[0] - east * 60.0 * static_cast<double>(k), at[1] + 20.0 * static_cast<double>(k),
                                     at[2] + 60.0 * static_cast<double>(k)};
            flight[k]->getAeroplane()->setInTheFlight(where, east > 0 ? 0 : M_PI, speed / 3.6);
            AI::CPlaneAI* ai = AI::findPlaneAI(flight[k]);
            ASSERT_NE(ai, nullptr);
            ai->getMainSchedule().clear();
            // A wingman keeps formation on his leader, as after the take-off.
            if (k > 0)
                ai->getMainSchedule().push(std::make_unique<AI::CPlaneFlyFor>(ai, 0));
        }
    }

    void setTheScene()
    {
        const auto* bomb = areaOrder("bomb the depot");
        const auto* intercept = areaOrder("intercept the bombers");
        const auto* guard = areaOrder("guard the bombers' run");
        ASSERT_TRUE(bomb && intercept && guard);
        // The bombers come from the east, 4 km beyond the interceptors' point.
        const double* point = intercept->getPosition();
        const double bombersAt[3] = {point[0] + 4000, bomb->getPosition()[1], point[2]};
        const double escortAt[3] = {point[0] + 4300, guard->getPosition()[1], point[2] - 200};
        putInTheAir(bombers, bombersAt, -1, 220);
        putInTheAir(escort, escortAt, -1, 250);
        putInTheAir(interceptors, point, 1, 250);
        if (HasFatalFailure())
            return;
        give(*bomb, bombers);
        give(*guard, escort);
        give(*intercept, interceptors);
    }

    void fly(int tick)
    {
        for (const auto* flight : {&interceptors, &bombers, &escort})
            for (CPlane* plane : *flight)
                writeWorldState(*plane);
        this->tick();
        for (const std::vector<uint8_t>& record : log.events)
            if (record.size() >= kEventRecordSize && CWorldTestLog::at<int32_t>(record, 0) == kKillEventKind)
            {
                const int32_t victim = CWorldTestLog::at<int32_t>(record, 164);
                if (std::none_of(kills.begin(), kills.end(), [&](const SKill& k) { return k.victim == victim; }))
                    kills.push_back({tick, victim, CWorldTestLog::at<int32_t>(record, 32)});
            }
    }

    static bool in(const std::vector<CPlane*>& flight, int32_t id)
    {
        return std::any_of(flight.begin(), flight.end(), [id](const CPlane* p) { return p->getGID() == id; });
    }

    std::vector<CPlane*> interceptors, bombers, escort;
    std::vector<SKill> kills;
};
} // namespace

// The interceptors take on the bombers as they come in, each a bomber of
// its own, and the fighters' fight over the depot, the escort against the
// interceptors, brings one of them down: a kill in the mission log within
// four minutes.
TEST_F(InterceptionTest, The_interceptors_attack_the_bombers_and_the_fighters_fight_brings_one_down)
{
    if (HasFatalFailure())
        return;
    setTheScene();
    if (HasFatalFailure())
        return;
    std::vector<int32_t> full;
    for (const auto* flight : {&interceptors, &escort})
        for (CPlane* plane : *flight)
            full.push_back(roundsLeft(*plane));
    // When each interceptor first attacked a bomber, and which.
    std::vector<int> attackedAt(interceptors.size(), -1);
    std::vector<uint32_t> attacked(interceptors.size(), 0);
    const auto isCraft = [&](int32_t id) { return in(interceptors, id) || in(bombers, id) || in(escort, id); };
    const auto airKill = [&] {
        return std::find_if(kills.begin(), kills.end(), [&](const SKill& k) { return isCraft(k.victim); });
    };
    constexpr int kBound = 240 * 50;
    for (int i = 0; i < kBound && airKill() == kills.end(); ++i)
    {
        fly(i);
        for (size_t k = 0; k < interceptors.size(); ++k)
        {
            const AI::CPlaneAI* ai = AI::findPlaneAI(interceptors[k]);
            const AI::CManeuver* maneuver = ai ? ai->getCurrentManeuver() : nullptr;
            if (const auto* area = dynamic_cast<const AI::CPlaneAttackArea*>(maneuver))
                maneuver = area->getSubManeuver();
            const auto* attack = dynamic_cast<const AI::CPlaneAttackAirTarget*>(maneuver);
            if (attackedAt[k] < 0 && attack && in(bombers, static_cast<int32_t>(attack->getTargetId())))
                attackedAt[k] = i, attacked[k] = attack->getTargetId();
        }
    }
    int bombersAttacked = 0;
    for (size_t k = 0; k < interceptors.size(); ++k)
    {
        std::printf("interceptor %d: attacked bomber %u at %.1f s\n", interceptors[k]->getGID(), attacked[k],
                    attackedAt[k] * kStep);
        bombersAttacked += attackedAt[k] >= 0;
    }
    EXPECT_GE(attackedAt[0], 0) << "the leader attacked a bomber";
    EXPECT_GE(bombersAttacked, 3) << "the flight shared the bombers out";
    size_t n = 0;
    int32_t fired = 0;
    for (const auto* flight : {&interceptors, &escort})
        for (CPlane* plane : *flight)
        {
            std::printf("fighter %d: %d rounds fired, health %.2f\n", plane->getGID(), full[n] - roundsLeft(*plane),
                        CDamage::getBodyHealth(plane));
            fired += full[n++] - roundsLeft(*plane);
        }
    EXPECT_GT(fired, 0);
    for (const SKill& kill : kills)
        std::printf("kill at %.1f s (tick %d): %d by %d\n", kill.tick * kStep, kill.tick, kill.victim, kill.attacker);
    const auto down = airKill();
    ASSERT_NE(down, kills.end()) << "no aircraft shot down within " << kBound << " ticks";
    const bool interceptorDown = in(interceptors, down->victim) && in(escort, down->attacker);
    const bool escortOrBomberDown = (in(escort, down->victim) || in(bombers, down->victim)) && in(interceptors, down->attacker);
    EXPECT_TRUE(interceptorDown || escortOrBomberDown) << down->victim << " by " << down->attacker;
}
