// A dogfight flown on the flight model: two AI Shrikes of enemy countries,
// each set on the other, fight through their close-combat states.
#include "WorldDoubles.h"

#include "ai/plane/airattack/AttackAirTarget.h"
#include "ai/plane/airattack/ShortRangeManeuvers.h"
#include "ai/plane/combat/CloseCombatStates.h"
#include "ai/plane/pilot/ObjectRef.h"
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
        for (CPhysicsBody* body : thread.getObjectList())
            if (auto* plane = dynamic_cast<CPlane*>(body))
                (plane->getAttr().m_CountryID == 101 ? red : blue) = plane;
        ASSERT_NE(red, nullptr);
        ASSERT_NE(blue, nullptr);
        redAI = AI::findPlaneAI(red);
        blueAI = AI::findPlaneAI(blue);
        ASSERT_NE(redAI, nullptr);
        ASSERT_NE(blueAI, nullptr);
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
// lowest either flew above the terrain, the tick each one's rounds first hit
// the other (the hit aircraft names its attacker) and whether one went down.
struct SFightRecord
{
    std::vector<std::array<int32_t, 2>> states;
    std::vector<std::array<double, 6>> track;
    double lowest = 1e9;
    double highest = -1e9;
    float minSafe = 0, ceiling = 0;
    bool shotDown = false;
    int firstHit[2] = {-1, -1}; // the tick red's, then blue's rounds first hit
    std::set<int32_t> visited[2];
};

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
        record.shotDown = AI::isObjectDisabled(f.red) || AI::isObjectDisabled(f.blue);
        if (record.shotDown)
            break;
        EXPECT_EQ(f.redAI->getCurrentManeuver(), f.redAttack) << i;
        EXPECT_EQ(f.blueAI->getCurrentManeuver(), f.blueAttack) << i;
        if (::testing::Test::HasFailure())
            break;
        const std::array<int32_t, 2> now = {CDogfight::combatState(f.redAttack), CDogfight::combatState(f.blueAttack)};
        record.states.push_back(now);
        for (int k = 0; k < 2; ++k)
            record.visited[k].insert(now[static_cast<size_t>(k)]);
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
} // namespace

// A fight of 120 s: the pilots go through the approaches, the fire
// state and the evasion, above the safe minimum and below the ceiling, and
// one's rounds hit the other; the same seed flies the same fight.
TEST(CloseCombatDogfight, TwoFightersCycleThroughApproachFireAndEvasionOneHitsTheOtherAndTheSameSeedFliesTheSameFight)
{
    constexpr float kFight = 120;
    constexpr uint32_t kSeed = 5;
    const SFightRecord first = fight(kSeed, kFight);
    ASSERT_FALSE(::testing::Test::HasFailure());
    std::set<int32_t> both = first.visited[0];
    both.insert(first.visited[1].begin(), first.visited[1].end());
    for (int k = 0; k < 2; ++k)
        EXPECT_TRUE(first.visited[k].count(AI::CLOSE_COMBAT_FINE_TURN_FIRE)) << k << ": " << visitedText(first.visited[k]);
    EXPECT_TRUE(both.count(AI::CLOSE_COMBAT_HORIZONTAL_APPROACH) || both.count(AI::CLOSE_COMBAT_VERTICAL_APPROACH))
        << visitedText(both);
    EXPECT_TRUE(both.count(AI::CLOSE_COMBAT_THREAT_EVASION)) << visitedText(both);
    EXPECT_GT(first.lowest, first.minSafe);
    EXPECT_LT(first.highest, first.ceiling);
    EXPECT_TRUE(first.firstHit[0] >= 0 || first.firstHit[1] >= 0) << "neither pilot's rounds hit the other";

    const SFightRecord again = fight(kSeed, kFight);
    {
        size_t d = 0;
        while (d < again.states.size() && d < first.states.size() && again.states[d] == first.states[d])
            ++d;
        EXPECT_TRUE(again.states == first.states) << "the same seed changed the states from tick " << d;
    }
    EXPECT_TRUE(again.track == first.track) << "the same seed changed the track";
    EXPECT_EQ(again.firstHit[0], first.firstHit[0]);
    EXPECT_EQ(again.firstHit[1], first.firstHit[1]);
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
    CPlane* red = nullptr;
    CPlane* blue = nullptr;
    for (CPhysicsBody* body : thread.getObjectList())
        if (auto* plane = dynamic_cast<CPlane*>(body))
            (plane->getAttr().m_CountryID == 101 ? red : blue) = plane;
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
