// The air attack flown on the flight model: two AI Shrikes of enemy
// countries, each set on the other, close in by interception; one close
// behind another is given the gun pass.
#include "MissionCraft.h"

#include "ai/plane/airattack/AttackAirTarget.h"
#include "ai/plane/airattack/LongRangeInterception.h"
#include "ai/plane/combat/HardTurns.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace SimulationSystem;

namespace
{
constexpr float kStep = 0.02f;
constexpr const char* kFactoryConfig = "LuaScripts/WorldObjects/BatchFactory.txt";

// The mission's red aircraft starts west of the x given, the blue one east.
struct AirAttackFlight : WorldCreationTest
{
    void SetUp() override { openFight("Missions/AIDogfight.mission", 8000); }
    void openFight(const char* mission, double split)
    {
        WorldCreationTest::SetUp();
        ASSERT_NE(open(mission), nullptr);
        ASSERT_NE(thread.createObject(kFactoryConfig), nullptr) << "the bullets' factory";
        fly(1);
        splitPlanes(thread, [split](const CPlane& plane) { return plane.getPosition()[0] < split; }, red, blue);
        ASSERT_NO_FATAL_FAILURE(findAiPair(red, blue, redAI, blueAI));
    }
    double distance() const
    {
        const double* a = red->getPosition();
        const double* b = blue->getPosition();
        return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    }
    // The pilot's schedule takes an attack on the other aircraft.
    static AI::CPlaneAttackAirTarget* attack(AI::CPlaneAI* ai, CPlane* target)
    {
        auto* attack = new AI::CPlaneAttackAirTarget(ai, 1, static_cast<uint32_t>(target->getGID()));
        ai->getMainSchedule().push(std::unique_ptr<AI::CManeuver>(attack));
        EXPECT_EQ(ai->getCurrentManeuver(), attack);
        return attack;
    }
    static bool intercepting(const AI::CPlaneAttackAirTarget* attack)
    {
        return dynamic_cast<const AI::CPlaneLongRangeInterception*>(attack->getSubManeuver()) != nullptr;
    }

    CPlane* red = nullptr;
    CPlane* blue = nullptr;
    AI::CPlaneAI* redAI = nullptr;
    AI::CPlaneAI* blueAI = nullptr;
};
} // namespace

// Both attack from 12 km: each flies the interception, holding its height,
// until the other is within twice its engage distance head-on.
TEST_F(AirAttackFlight, TwoEnemyFightersCloseInOnEachOtherByInterception)
{
    auto* redAttack = attack(redAI, blue);
    auto* blueAttack = attack(blueAI, red);
    // Within the first seconds, once both have the other ahead.
    for (int i = 0; i < 5 * 50 && !(intercepting(redAttack) && intercepting(blueAttack)); ++i)
        thread.simulateStep(kStep);
    ASSERT_TRUE(intercepting(redAttack) && intercepting(blueAttack))
        << "far: the interception; red's " << redAttack->getSubManeuver() << ", blue's " << blueAttack->getSubManeuver()
        << " at " << distance() << " m, red current " << redAI->getCurrentManeuver() << " attack " << redAttack;
    EXPECT_TRUE(redAI->isCollisionWatchOn());
    const double start = distance();
    double lowest = 1e9;
    int steps = 0;
    for (; steps < 200 * 50 && intercepting(redAttack) && intercepting(blueAttack); ++steps)
    {
        thread.simulateStep(kStep);
        lowest = std::min({lowest, red->getPosition()[1], blue->getPosition()[1]});
    }
    EXPECT_LT(steps, 200 * 50) << "still intercepting at " << distance() << " m";
    EXPECT_GT(start - distance(), 6000) << "closed from " << start << " to " << distance() << " m";
    EXPECT_LT(distance(), 2 * redAI->getProfile()->engageDistance + 500);
    EXPECT_GT(lowest, 900) << "the interception keeps its height";
}

namespace
{
struct TailChaseFlight : AirAttackFlight
{
    void SetUp() override { openFight("Missions/AITailChase.mission", 2350); }
};

} // namespace

// 700 m behind a fighter on the same course, level: the head-on (or
// tail-on) gun pass, flown by the static-target attack.
TEST_F(TailChaseFlight, CloseBehindAnotherFighterTheAttackFliesTheGunPass)
{
    auto* redAttack = attack(redAI, blue);
    for (int i = 0; i < 10 && !redAttack->getSubManeuver(); ++i)
        thread.simulateStep(kStep);
    EXPECT_EQ(redAttack->getSubManeuver() ? redAttack->getSubManeuver()->getKind() : AI::EManeuverKind::OTHER,
              AI::EManeuverKind::ATTACK_STATIC_TARGET);
}

// The leading fighter set on the one 700 m behind it, its own type made a
// quarter faster than the other's: it breaks away, and when the break-away
// ends (beyond 1500 m for this type) or the other is beyond 2000 m it
// becomes a military turn back toward the other.
TEST_F(TailChaseFlight, AFasterTypeWithTheTargetBehindBreaksAwayAndTurnsBackWhenItEnds)
{
    auto faster = std::make_unique<AI::SPlaneAIProfile>(*blueAI->getProfile());
    faster->maxSpeed *= 1.25f;
    blueAI->setProfile(std::move(faster));
    auto* blueAttack = attack(blueAI, red);
    for (int i = 0; i < 10 && !blueAttack->getSubManeuver(); ++i)
        thread.simulateStep(kStep);
    ASSERT_NE(dynamic_cast<const AI::CPlaneBreakDistance*>(blueAttack->getSubManeuver()), nullptr);
    EXPECT_EQ(blueAttack->getSubManeuver()->getPriority(), 0);
    EXPECT_GT(blueAttack->getLastBreakTick(), 0);
    // Kept running: the tick follows the aircraft's.
    fly(1);
    if (dynamic_cast<const AI::CPlaneBreakDistance*>(blueAttack->getSubManeuver()))
        EXPECT_GE(blueAttack->getLastBreakTick(), blue->getTickCount() - 2);
    bool turned = false;
    double farthest = 0;
    for (int i = 0; i < 180 * 50 && !turned; ++i)
    {
        thread.simulateStep(kStep);
        farthest = std::max(farthest, distance());
        turned = dynamic_cast<const AI::CPlaneMilTurn*>(blueAttack->getSubManeuver()) != nullptr;
        if (turned)
            EXPECT_GT(distance(), 1490);
    }
    EXPECT_TRUE(turned) << "farthest " << farthest << " m";
}

// An aircraft that comes down with its air attack running (a forced
// landing in a field): once it neither moves nor flies, the attack flies
// nothing, so it gives way to a take-off, as an attack order given on the
// ground does; the order the attack had parked waits behind the take-off.
// The aircraft is put down within its first two seconds: later its pilot
// would feel the jump as a deadly load.
TEST_F(AirAttackFlight, AnAircraftDownWithItsAirAttackRunningTakesOffInstead)
{
    auto* redAttack = attack(redAI, blue);
    fly(0.5);
    ASSERT_EQ(redAI->getCurrentManeuver(), redAttack);
    // Down on the flat field below it, rolling out slowly.
    const double* at = red->getPosition();
    const double field[3] = {at[0], 2.5, at[2]};
    red->getAeroplane()->setInTheFlight(field, 0, 3);
    bool tookOff = false;
    for (int i = 0; i < 10 * 50 && !tookOff; ++i)
    {
        thread.simulateStep(kStep);
        const AI::CManeuver* current = redAI->getCurrentManeuver();
        tookOff = current && current->getKind() == AI::EManeuverKind::TAKE_OFF_FROM_AIRFIELD;
        if (!tookOff)
            ASSERT_TRUE(AI::isPlaneMovingOrAirborne(red) || i == 0)
                << "the attack runs on the ground at " << red->getTrueAltitude() << " m, tick " << i;
    }
    EXPECT_TRUE(tookOff) << "a take-off in place of the attack";
    EXPECT_FALSE(AI::isPlaneMovingOrAirborne(red));
    EXPECT_EQ(redAI->getCurrentManeuver()->getPriority(), 2);
}
