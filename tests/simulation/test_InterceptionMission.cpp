// The quick mission's air fight: the shipped interceptors, bombers and
// escort generated into a mission with the depot they meet over, put in the
// air where their routes bring them together and given the orders the
// mission gives them there. What the fighters fire is read from their
// guns, the kills from the mission log.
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
#include <numeric>
#include <string>
#include <utility>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr unsigned kSeed = 7;

const std::string kTemplate =
    quickTemplate("The air fight of the tests.", {kQuickInterceptors, kQuickBombers, kQuickEscort, kQuickDepot},
                  linkedToDepot("bombers", 1) + linkedToDepot("interceptors", 2) + linkedToDepot("escort", 3));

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
    bool operator==(const SKill&) const = default;
};

// Where the three flights are put in the air, relative to the interceptors'
// point (x east, heights over the bombers' run, z south), each flight in a
// loose echelon heading along x.
struct SScene
{
    const char* what;
    double bombersEast;
    double interceptorsEast, interceptorsAbove, interceptorsHeading; // heading +1 east, -1 west
    double escortEast, escortAbove, escortSouth;
};

// The interceptors, turned after the bombers as these pass their point,
// chase them west 800 m behind, 100 m over them; the escort, which cannot
// keep up with its bombers either, comes on the interceptors from 300 m
// behind and a little above and aside. (Met head-on, as their routes bring
// them together, the escort and the interceptors pass and turn into a
// fight that brings nobody down in four minutes more often than not.) The
// closer starts come first, the one whose fight the test build brings to a
// kill soonest first of all: a start whose fight brings nobody down costs
// four minutes of flight, which the test build flies slowly.
constexpr SScene kScenes[] = {
    {"the escort closer and wide", 0, 750, 120, -1, 1050, 110, 80},
    {"the escort behind a closer chase", 0, 700, 100, -1, 1000, 130, 30},
    {"the escort behind the chase", 0, 800, 100, -1, 1100, 130, 30},
    {"the escort behind the chase, wider", 0, 800, 100, -1, 1100, 130, 60},
    {"the escort behind the chase, higher", 0, 800, 100, -1, 1150, 140, 30},
    {"the escort straight behind the chase, level with it", 0, 800, 100, -1, 1200, 100, 0},
    {"the escort further back, higher, on the other side", 0, 900, 80, -1, 1150, 150, -40},
    {"the escort far back and high", 0, 850, 100, -1, 1250, 160, 20},
};

// What a scene's fight came to.
struct SFight
{
    std::vector<int32_t> interceptors, bombers, escort;
    std::vector<int> attackedAt;         // when each interceptor first attacked a bomber (tick), or -1
    std::vector<uint32_t> attacked;      // and which
    std::vector<int32_t> fired;          // rounds fired by each interceptor, then each escort fighter
    std::vector<SKill> kills;            // of the flights' aircraft, in the order logged
    int ticks = 0;

    bool in(const std::vector<int32_t>& flight, int32_t id) const
    {
        return std::find(flight.begin(), flight.end(), id) != flight.end();
    }
    // The first kill of one side's fighter or bomber by the other side's.
    const SKill* fightersKill() const
    {
        for (const SKill& kill : kills)
            if ((in(interceptors, kill.victim) && in(escort, kill.attacker)) ||
                ((in(escort, kill.victim) || in(bombers, kill.victim)) && in(interceptors, kill.attacker)))
                return &kill;
        return nullptr;
    }
};

class CInterceptionRun : public GeneratedQuickMissionTest
{
public:
    void TestBody() override {}
    using GeneratedQuickMissionTest::SetUp;
    using GeneratedQuickMissionTest::TearDown;

    // The scene flown for at most that many ticks, or until a kill of the
    // flights' aircraft.
    SFight fly(const SScene& scene, int bound)
    {
        SFight out;
        openGenerated("airfight", kTemplate, kSeed);
        if (::testing::Test::HasFatalFailure())
            return out;
        interceptors = placed<CPlane>("Interceptor ");
        bombers = placed<CPlane>("Bomber ");
        escort = placed<CPlane>("Escort ");
        if (interceptors.size() != 4 || bombers.size() != 4 || escort.size() != 4)
        {
            ADD_FAILURE() << "the flights: " << interceptors.size() << ", " << bombers.size() << ", " << escort.size();
            return out;
        }
        for (const auto& [flight, gids] : {std::pair{&interceptors, &out.interceptors}, std::pair{&bombers, &out.bombers},
                                           std::pair{&escort, &out.escort}})
            for (const CPlane* plane : *flight)
                gids->push_back(plane->getGID());
        startMission();
        if (::testing::Test::HasFatalFailure())
            return out;
        // The flights put in the air before their begins (their take-off
        // orders, a second later their routes), as the game places an
        // aircraft: a jump after its first two seconds would be a deadly
        // load on its pilot. Then each flight's orders.
        placeTheScene(scene);
        if (::testing::Test::HasFatalFailure())
            return out;
        for (int i = 0; i < 150; ++i)
            tick();
        orderTheScene();
        if (::testing::Test::HasFatalFailure())
            return out;
        std::vector<int32_t> full;
        for (const auto* flight : {&interceptors, &escort})
            for (CPlane* plane : *flight)
                full.push_back(roundsLeft(*plane));
        out.attackedAt.assign(interceptors.size(), -1);
        out.attacked.assign(interceptors.size(), 0);
        for (out.ticks = 0; out.ticks < bound && out.kills.empty(); ++out.ticks)
        {
            step(out);
            for (size_t k = 0; k < interceptors.size(); ++k)
            {
                const AI::CPlaneAI* ai = AI::findPlaneAI(interceptors[k]);
                const AI::CManeuver* maneuver = ai ? ai->getCurrentManeuver() : nullptr;
                if (const auto* area = dynamic_cast<const AI::CPlaneAttackArea*>(maneuver))
                    maneuver = area->getSubManeuver();
                const auto* attack = dynamic_cast<const AI::CPlaneAttackAirTarget*>(maneuver);
                if (out.attackedAt[k] < 0 && attack && out.in(out.bombers, static_cast<int32_t>(attack->getTargetId())))
                    out.attackedAt[k] = out.ticks, out.attacked[k] = attack->getTargetId();
            }
        }
        size_t n = 0;
        for (const auto* flight : {&interceptors, &escort})
            for (CPlane* plane : *flight)
                out.fired.push_back(full[n++] - roundsLeft(*plane));
        return out;
    }

private:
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
        }
    }

    // The flight's schedules cleared; a wingman keeps formation on his
    // leader, as after the take-off.
    static void formUp(const std::vector<CPlane*>& flight)
    {
        for (size_t k = 0; k < flight.size(); ++k)
        {
            AI::CPlaneAI* ai = AI::findPlaneAI(flight[k]);
            ASSERT_NE(ai, nullptr);
            ai->getMainSchedule().clear();
            if (k > 0)
                ai->getMainSchedule().push(std::make_unique<AI::CPlaneFlyFor>(ai, 0));
        }
    }

    void placeTheScene(const SScene& scene)
    {
        const auto* bomb = areaOrder("bomb the depot");
        const auto* intercept = areaOrder("intercept the bombers");
        ASSERT_TRUE(bomb && intercept);
        const double* point = intercept->getPosition();
        const double run = bomb->getPosition()[1];
        const double bombersAt[3] = {point[0] + scene.bombersEast, run, point[2]};
        const double interceptorsAt[3] = {point[0] + scene.interceptorsEast, run + scene.interceptorsAbove, point[2]};
        const double escortAt[3] = {point[0] + scene.escortEast, run + scene.escortAbove, point[2] + scene.escortSouth};
        putInTheAir(bombers, bombersAt, -1, 220);
        putInTheAir(escort, escortAt, -1, 250);
        putInTheAir(interceptors, interceptorsAt, scene.interceptorsHeading, 250);
    }

    void orderTheScene()
    {
        const auto* bomb = areaOrder("bomb the depot");
        const auto* intercept = areaOrder("intercept the bombers");
        const auto* guard = areaOrder("guard the bombers' run");
        ASSERT_TRUE(bomb && intercept && guard);
        for (const auto* flight : {&bombers, &escort, &interceptors})
        {
            formUp(*flight);
            if (::testing::Test::HasFatalFailure())
                return;
        }
        give(*bomb, bombers);
        give(*guard, escort);
        give(*intercept, interceptors);
    }

    void step(SFight& out)
    {
        for (const auto* flight : {&interceptors, &bombers, &escort})
            for (CPlane* plane : *flight)
                writeWorldState(*plane);
        tick();
        for (const std::vector<uint8_t>& record : log.events)
            if (record.size() >= kEventRecordSize && CWorldTestLog::at<int32_t>(record, 0) == kKillEventKind)
            {
                const int32_t victim = CWorldTestLog::at<int32_t>(record, 164);
                const bool craft = out.in(out.interceptors, victim) || out.in(out.bombers, victim) || out.in(out.escort, victim);
                if (craft && std::none_of(out.kills.begin(), out.kills.end(), [&](const SKill& k) { return k.victim == victim; }))
                    out.kills.push_back({out.ticks, victim, CWorldTestLog::at<int32_t>(record, 32)});
            }
    }

    std::vector<CPlane*> interceptors, bombers, escort;
};

SFight flyScene(const SScene& scene, int bound)
{
    CInterceptionRun run;
    run.SetUp();
    SFight out = run.fly(scene, bound);
    run.TearDown();
    return out;
}
} // namespace

// The interceptors take on the bombers, each a bomber of its own, and the
// fighters' fight, the escort against the interceptors, brings one of them
// down: a kill in the mission log, in the attacker's name, within four
// minutes. Which start's fight ends in a kill within the four minutes rests
// on the last bits of the flight model's arithmetic, which the compiler's
// optimisation may move: the starts are flown in turn until one's does;
// that start flown again brings the same aircraft down by the same
// attacker at the same tick.
TEST(InterceptionTest, The_interceptors_attack_the_bombers_and_the_fighters_fight_brings_one_down)
{
    constexpr int kBound = 240 * 50;
    const SScene* downed = nullptr;
    SFight first;
    for (const SScene& scene : kScenes)
    {
        const SFight fight = flyScene(scene, kBound);
        ASSERT_FALSE(::testing::Test::HasFailure()) << scene.what;
        std::printf("%s: %d ticks\n", scene.what, fight.ticks);
        int bombersAttacked = 0;
        for (size_t k = 0; k < fight.interceptors.size(); ++k)
        {
            std::printf("  interceptor %d: attacked bomber %u at tick %d\n", fight.interceptors[k], fight.attacked[k],
                        fight.attackedAt[k]);
            bombersAttacked += fight.attackedAt[k] >= 0;
        }
        EXPECT_GE(fight.attackedAt[0], 0) << scene.what << ": the leader attacked a bomber";
        EXPECT_GE(bombersAttacked, 3) << scene.what << ": the flight shared the bombers out";
        const int32_t fired = std::accumulate(fight.fired.begin(), fight.fired.end(), 0);
        std::printf("  rounds fired: %d\n", fired);
        for (const SKill& kill : fight.kills)
            std::printf("  kill at %.1f s (tick %d): %d by %d\n", kill.tick * 0.02, kill.tick, kill.victim, kill.attacker);
        if (fight.fightersKill())
        {
            downed = &scene;
            first = fight;
            break;
        }
    }
    ASSERT_NE(downed, nullptr) << "no start's fight brought an aircraft down within " << kBound << " ticks";
    const SKill kill = *first.fightersKill();
    EXPECT_LT(kill.tick, kBound);
    const SFight again = flyScene(*downed, kBound);
    ASSERT_FALSE(::testing::Test::HasFailure());
    ASSERT_NE(again.fightersKill(), nullptr) << downed->what << " flown again brought nobody down";
    EXPECT_EQ(*again.fightersKill(), kill) << downed->what << " flown again: " << again.fightersKill()->victim << " by "
                                           << again.fightersKill()->attacker << " at tick " << again.fightersKill()->tick;
}
