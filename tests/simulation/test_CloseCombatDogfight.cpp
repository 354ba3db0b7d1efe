// A dogfight flown on the flight model: two AI Shrikes of enemy countries,
// each set on the other, fight through their close-combat states.
#include "CloseCombatPair.h"
#include "MissionCraft.h"

#include "ai/plane/airattack/AttackAirTarget.h"
#include "ai/plane/airattack/ShortRangeManeuvers.h"
#include "ai/plane/combat/CloseCombatStates.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/FireRequest.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr float kStep = 0.02f;

class CDogfight : public WorldCreationTest
{
public:
    void TestBody() override {}
    void start()
    {
        SetUp();
        ASSERT_NE(open("Missions/CloseCombat.mission"), nullptr);
        // The batch factory flies the guns' bullets.
        ASSERT_NE(thread.createObject("LuaScripts/WorldObjects/BatchFactory.txt"), nullptr);
        thread.simulateStep(kStep);
        const SCloseCombatPair pair = findCloseCombatPair(thread);
        red = pair.red, blue = pair.blue;
        ASSERT_NO_FATAL_FAILURE(findAiPair(red, blue, redAI, blueAI));
        // Each pilot is given its attack by the test: the pilot does not
        // yet start one on its flight monitor's order.
        redAttack = give(redAI, blue);
        blueAttack = give(blueAI, red);
    }
    // The pilot's schedule holds the attack.
    static AI::CPlaneAttackAirTarget* give(AI::CPlaneAI* ai, CPlane* target)
    {
        auto attack = std::make_unique<AI::CPlaneAttackAirTarget>(ai, 1, static_cast<uint32_t>(target->getGID()));
        AI::CPlaneAttackAirTarget* held = attack.get();
        ai->getMainSchedule().push(std::move(attack));
        return held;
    }
    void stop() { TearDown(); }
    void step() { thread.simulateStep(kStep); }
    static int32_t combatState(AI::CPlaneAttackAirTarget* attack)
    {
        auto* host = dynamic_cast<AI::CPlaneShortRangeManeuvers*>(attack->getSubManeuver());
        return host ? host->getCurrentStateId() : 0;
    }

    CPlane* red = nullptr;
    CPlane* blue = nullptr;
    AI::CPlaneAI* redAI = nullptr;
    AI::CPlaneAI* blueAI = nullptr;
    AI::CPlaneAttackAirTarget* redAttack = nullptr;
    AI::CPlaneAttackAirTarget* blueAttack = nullptr;
};

// What one fight went through: each tick's close-combat state of the two
// pilots (0 while not in close combat), their positions once a second, the
// lowest and highest either flew, the tick each one's rounds first hit the
// other (the hit aircraft names its attacker), the ticks each pressed its
// gun triggers (fire requests of kind 4), and the tick one went down (shot
// down or disabled), which one and by whom.
struct SFightRecord
{
    std::vector<std::array<int32_t, 2>> states;
    std::vector<std::array<double, 6>> track;
    double lowest = 1e9;
    double highest = -1e9;
    float minSafe = 0, ceiling = 0;
    int firstHit[2] = {-1, -1}; // the tick red's, then blue's rounds first hit
    int firing[2] = {0, 0};     // ticks with red's, then blue's triggers pressed
    std::set<int32_t> visited[2];
    int down = -1;              // the tick one went down
    int downSide = -1;          // 0 red, 1 blue
    bool downByTheOther = false; // its last attacker is the other fighter
};

bool pressesTriggers(AI::CPlaneAI* ai)
{
    for (const AI::SFireRequest& request : ai->getFireRequests())
        if (request.kind == AI::FIRE_GUN_TRIGGERS)
            return true;
    return false;
}

// The fight of the seed, at most the given seconds: it ends when one goes
// down. A failure inside it (an attack that ended before, a state that is
// not finite) is the test's, and ends the fight at once.
SFightRecord fight(uint32_t seed, float seconds)
{
    Kestrin::CRandomizer::instance().setSeed(seed);
    std::srand(seed);
    SFightRecord record;
    CDogfight f;
    f.start();
    if (::testing::Test::HasFatalFailure())
        return record;
    record.minSafe = f.redAI->getProfile()->minSafeAltitude0;
    record.ceiling = f.redAI->getProfile()->serviceCeiling;
    const int ticks = static_cast<int>(seconds / kStep);
    for (int i = 0; i < ticks; ++i)
    {
        f.step();
        // Once one is down the attacks end; until then each pilot flies its own.
        for (int k = 0; k < 2 && record.down < 0; ++k)
        {
            CPlane* plane = k ? f.blue : f.red;
            CPlane* other = k ? f.red : f.blue;
            if (AI::isObjectDisabled(plane))
            {
                record.down = i;
                record.downSide = k;
                record.downByTheOther = plane->getLastAttacker() == other->getGID();
            }
        }
        if (record.down >= 0)
            break;
        EXPECT_EQ(f.redAI->getCurrentManeuver(), f.redAttack) << "tick " << i << ": red's attack ended";
        EXPECT_EQ(f.blueAI->getCurrentManeuver(), f.blueAttack) << "tick " << i << ": blue's attack ended";
        if (::testing::Test::HasFailure())
            break;
        const std::array<int32_t, 2> now = {CDogfight::combatState(f.redAttack), CDogfight::combatState(f.blueAttack)};
        record.states.push_back(now);
        for (int k = 0; k < 2; ++k)
        {
            record.visited[k].insert(now[static_cast<size_t>(k)]);
            record.firing[k] += pressesTriggers(k ? f.blueAI : f.redAI) ? 1 : 0;
        }
        for (CPlane* plane : {f.red, f.blue})
        {
            // A brush of the two airframes or a tumble leaves the flight
            // model's state finite.
            const Kestrin::CDynamicBody* body = plane->getDynamicBody();
            EXPECT_NE(body, nullptr);
            for (int k = 0; body && k < 3; ++k)
                EXPECT_TRUE(std::isfinite(body->getPosition()[k]) && std::isfinite(body->getVelocity()[k]) &&
                            std::isfinite(body->getAngularVelocity()[k]))
                    << "tick " << i << ": " << plane->getGID() << "'s state is not finite";
            record.lowest = std::min(record.lowest, plane->getTrueAltitude());
            record.highest = std::max(record.highest, plane->getPosition()[1]);
        }
        for (int k = 0; k < 2; ++k)
        {
            CPlane* hit = k ? f.red : f.blue;
            CPlane* by = k ? f.blue : f.red;
            if (record.firstHit[k] < 0 && hit->getLastAttacker() == by->getGID())
                record.firstHit[k] = i;
        }
        if (i % 50 == 0)
        {
            const double* a = f.red->getPosition();
            const double* b = f.blue->getPosition();
            record.track.push_back({a[0], a[1], a[2], b[0], b[1], b[2]});
        }
    }
    f.stop();
    return record;
}

std::string visitedText(const std::set<int32_t>& states)
{
    std::string text;
    for (int32_t s : states)
        text += std::to_string(s) + " ";
    return text;
}

// What every fight keeps to: both keep between the safe minimum and the
// ceiling, and one that goes down is shot down by the other's rounds.
void expectAFairFight(const SFightRecord& fight, uint32_t seed)
{
    EXPECT_GT(fight.lowest, fight.minSafe) << "seed " << seed;
    EXPECT_LT(fight.highest, fight.ceiling) << "seed " << seed;
    if (fight.down >= 0)
        EXPECT_TRUE(fight.downByTheOther) << "seed " << seed << ": " << (fight.downSide ? "blue" : "red")
                                          << " went down, not by the other's rounds";
}

// What the fights flown so far have shown between them: both pilots fire
// and go through the fire state, an approach and the threat evasion are
// flown, rounds hit, and one is shot down by the other.
struct SFightsShown
{
    std::set<int32_t> visited[2];
    int firing[2] = {0, 0};
    bool hit = false;
    bool shotDown = false;

    void add(const SFightRecord& fight)
    {
        for (int k = 0; k < 2; ++k)
        {
            visited[k].insert(fight.visited[k].begin(), fight.visited[k].end());
            firing[k] += fight.firing[k];
        }
        hit = hit || fight.firstHit[0] >= 0 || fight.firstHit[1] >= 0;
        shotDown = shotDown || (fight.down >= 0 && fight.downByTheOther);
    }
    std::set<int32_t> both() const
    {
        std::set<int32_t> all = visited[0];
        all.insert(visited[1].begin(), visited[1].end());
        return all;
    }
    bool firedBoth(int k) const { return visited[k].count(AI::CLOSE_COMBAT_FINE_TURN_FIRE) && firing[k] > 0; }
    bool everything() const
    {
        const std::set<int32_t> all = both();
        return firedBoth(0) && firedBoth(1) &&
               (all.count(AI::CLOSE_COMBAT_HORIZONTAL_APPROACH) || all.count(AI::CLOSE_COMBAT_VERTICAL_APPROACH)) &&
               all.count(AI::CLOSE_COMBAT_THREAT_EVASION) && hit && shotDown;
    }
    void expectEverything() const
    {
        const std::set<int32_t> all = both();
        for (int k = 0; k < 2; ++k)
        {
            EXPECT_TRUE(visited[k].count(AI::CLOSE_COMBAT_FINE_TURN_FIRE))
                << (k ? "blue" : "red") << ": " << visitedText(visited[k]);
            EXPECT_GT(firing[k], 0) << (k ? "blue" : "red") << " never pressed its triggers";
        }
        EXPECT_TRUE(all.count(AI::CLOSE_COMBAT_HORIZONTAL_APPROACH) || all.count(AI::CLOSE_COMBAT_VERTICAL_APPROACH))
            << visitedText(all);
        EXPECT_TRUE(all.count(AI::CLOSE_COMBAT_THREAT_EVASION)) << visitedText(all);
        EXPECT_TRUE(hit) << "neither pilot's rounds hit the other";
        EXPECT_TRUE(shotDown) << "neither was shot down by the other";
    }
};
} // namespace

// Fights of at most 150 s, from seed 13 on until they have shown it all
// (six at most): the pilots go through the approaches, the fire state and
// the evasion, above the safe minimum and below the ceiling, firing and
// hitting each other, until one is shot down; the same seed flies the same
// fight. Which seed's fight goes through which states rests on the last
// bit of the flight model's arithmetic, which the compiler's optimisation
// may move: the states are asked of the fights together.
TEST(CloseCombatDogfight, TwoFightersCycleThroughApproachFireAndEvasionUntilOneIsShotDownAndTheSameSeedFliesTheSameFight)
{
    constexpr float kFight = 150;
    constexpr uint32_t kFirstSeed = 13;
    constexpr uint32_t kFights = 6;
    SFightsShown shown;
    SFightRecord first;
    for (uint32_t seed = kFirstSeed; seed < kFirstSeed + kFights && !shown.everything(); ++seed)
    {
        const SFightRecord flown = fight(seed, kFight);
        ASSERT_FALSE(::testing::Test::HasFailure()) << "the fight of seed " << seed << " failed";
        expectAFairFight(flown, seed);
        if (::testing::Test::HasFailure())
            return;
        shown.add(flown);
        if (seed == kFirstSeed)
            first = flown;
    }
    shown.expectEverything();
    if (::testing::Test::HasFailure())
        return; // the same fight again says nothing more

    const SFightRecord again = fight(kFirstSeed, kFight);
    ASSERT_FALSE(::testing::Test::HasFailure()) << "the second fight of the same seed failed where the first did not";
    {
        size_t d = 0;
        while (d < again.states.size() && d < first.states.size() && again.states[d] == first.states[d])
            ++d;
        EXPECT_TRUE(again.states == first.states) << "the same seed changed the states from tick " << d;
    }
    EXPECT_TRUE(again.track == first.track) << "the same seed changed the track";
    EXPECT_EQ(again.firstHit[0], first.firstHit[0]);
    EXPECT_EQ(again.firstHit[1], first.firstHit[1]);
    EXPECT_EQ(again.down, first.down);
    EXPECT_EQ(again.downSide, first.downSide);
}

// Two Shrikes flown into each other, the one meeting the other from its
// side at 40 m/s: the airframes touch, and every tick after leaves both
// flight models finite.
class MidAirCollision : public WorldCreationTest
{
};

TEST_F(MidAirCollision, TwoAircraftFlownIntoEachOtherLeaveBothFlightModelsFinite)
{
    ASSERT_NE(open("Missions/CloseCombat.mission"), nullptr);
    thread.simulateStep(kStep);
    const auto [red, blue] = findCloseCombatPair(thread);
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    Kestrin::CDynamicBody& a = *red->getAeroplane()->getPointerToDynamicBody();
    Kestrin::CDynamicBody& b = *blue->getAeroplane()->getPointerToDynamicBody();
    b.setOrientation(a.getOrientation());
    const double forward[3] = {60, 0, 0}, across[3] = {60, 0, -40};
    const double still[3] = {0, 0, 0};
    a.setVelocity(forward);
    b.setVelocity(across);
    a.setAngularVelocity(still);
    b.setAngularVelocity(still);
    const double at[3] = {a.getPosition()[0], a.getPosition()[1], a.getPosition()[2] + 4};
    b.setPosition(at);
    double least = 1e9, fastest = 0;
    for (int i = 0; i < 500; ++i)
    {
        thread.simulateStep(kStep);
        const double* p = a.getPosition();
        const double* q = b.getPosition();
        least = std::min(least, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
        for (const Kestrin::CDynamicBody* body : {&a, &b})
        {
            const double* w = body->getAngularVelocity();
            fastest = std::max(fastest, std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]));
        }
        for (const Kestrin::CDynamicBody* body : {&a, &b})
            for (int k = 0; k < 3; ++k)
                ASSERT_TRUE(std::isfinite(body->getPosition()[k]) && std::isfinite(body->getVelocity()[k]) &&
                            std::isfinite(body->getAngularVelocity()[k]))
                    << "tick " << i;
    }
    // They met, and the contact set them turning.
    EXPECT_LT(least, 2.0);
    EXPECT_GT(fastest, 1.0);
}
