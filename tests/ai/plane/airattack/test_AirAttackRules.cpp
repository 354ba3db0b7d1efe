// The air attack's rules that stand apart from the flight model: the fire
// cones and bursts, the g-fatigue, the full-power and dodge rules by skill,
// the engage distance, the dodge's bank, the weave's reversal periods, the
// interception's lead and altitude, and the attack's choice of
// sub-maneuver on test aircraft.
#include "ai/plane/airattack/AttackAirTarget.h"
#include "ai/plane/airattack/DefensiveManeuvers.h"
#include "ai/plane/airattack/LongRangeInterception.h"
#include "ai/plane/airattack/ShortRangeInterception.h"
#include "ai/plane/airattack/ShortRangeManeuvers.h"
#include "ai/plane/attack/AttackStaticTarget.h"
#include "ai/plane/maneuvers/KeepDirection.h"

#include "tests/ai/plane/combat/FigureTestHost.h"

#include "objects/MathHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace figure_test;
using AI::CPlaneShortRangeInterception;

TEST(AirAttackRules, FireOpensAndStopsAtTheDefaultConesWithBurstsFromTwoSecondsDown)
{
    const AI::SPlaneAIProfile p; // the "dogfight" defaults
    struct Case
    {
        float distance, open, stop;
    };
    const Case cases[] = {{50, 2.75f, 3.4f}, {400, 0.75f, 0.9f}, {225, 1.75f, 2.15f}, {20, 2.75f, 3.4f}, {900, 0.75f, 0.9f}};
    for (const Case& c : cases)
    {
        const auto cones = CPlaneShortRangeInterception::fireCones(p, c.distance);
        EXPECT_NEAR(cones.open, c.open, 1e-4) << c.distance << " m";
        EXPECT_NEAR(cones.stop, c.stop, 1e-4) << c.distance << " m";
    }
    EXPECT_FLOAT_EQ(CPlaneShortRangeInterception::burstLength(0, 2.75f), 2.0f);
    EXPECT_FLOAT_EQ(CPlaneShortRangeInterception::burstLength(2.75f, 2.75f), 0.2f);
    EXPECT_NEAR(CPlaneShortRangeInterception::burstLength(1.375f, 2.75f), 1.1f, 1e-5);
}

TEST(AirAttackRules, GFatigueGrowsUnderLoadFadesInLevelFlightAndStaysWithinItsRange)
{
    struct Case
    {
        float fatigue;
        double n;
        float dt, after;
    };
    const Case cases[] = {
        {10, 4, 0.5f, 10.5f},          // (n - 1) dt / 3
        {10, 1.3, 0.5f, 9.995f},       // level: 0.005 a step
        {10, 0, 0.02f, 9.995f},        // at 0 still level
        {10, -1.5, 0.6f, 10.6f},       // 2 |n| dt / 3
        {99.9f, 9, 1, 100},            // not above 100
        {0.001f, 1, 0.02f, 0},         // not below 0
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CPlaneShortRangeInterception::fatigueAfter(c.fatigue, c.n, c.dt), c.after, 1e-4)
            << c.fatigue << " at n " << c.n;
}

TEST(AirAttackRules, SkillSetsTheFullPowerRatioAndTheDodgeTurn)
{
    struct Case
    {
        int32_t skill;
        float ratio, dodge;
    };
    const Case cases[] = {{0, 1.4f, 0}, {1, 0, 180}, {2, 0, 90}, {3, 1.6f, 60}, {4, 1.4f, 30}, {5, 1.4f, 0}};
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(CPlaneShortRangeInterception::fullPowerRatio(c.skill), c.ratio) << c.skill;
        EXPECT_FLOAT_EQ(AI::CPlaneAttackAirTarget::dodgeAngle(c.skill), c.dodge) << c.skill;
    }
}

// Heading +x, up +y, the right wing +z: a positive nose angle pulls, a
// positive wing angle rolls right.
namespace
{
void aimAt(float azimuthDeg, float elevationDeg, float out[3])
{
    const float a = azimuthDeg * 0.017453292f, e = elevationDeg * 0.017453292f;
    out[0] = std::cos(e) * std::cos(a), out[1] = std::sin(e), out[2] = std::cos(e) * std::sin(a);
}
} // namespace

TEST(AirAttackRules, TheNoseAngleIsTheAimsErrorInThePitchPlane)
{
    const float B[3] = {1, 0, 0}, W[3] = {0, 0, 1};
    struct Case
    {
        float azimuth, elevation, nose;
    };
    // An aim mostly abeam with a small part below or above asks for that
    // small part, not the whole angle with its sign.
    const Case cases[] = {{0, 4, 4},        {0, -4, -4},        {6, -0.5f, -0.503f},
                          {-6, 0.5f, 0.503f}, {30, 10, 11.51f}, {0, 0, 0}};
    for (const Case& c : cases)
    {
        float S[3];
        aimAt(c.azimuth, c.elevation, S);
        EXPECT_NEAR(CPlaneShortRangeInterception::noseAngle(S, B, W), c.nose, 0.01f)
            << c.azimuth << ", " << c.elevation;
    }
    EXPECT_EQ(CPlaneShortRangeInterception::noseAngle(W, B, W), 0) << "an aim along the wing";
}

TEST(AirAttackRules, TheWingAngleRollsTheLiftTowardTheAimAndHalfWayToTheTargetsWings)
{
    const float H[3] = {1, 0, 0}, W[3] = {0, 0, 1};
    const float s = std::sqrt(0.5f);
    const float ahead[3] = {s, s, 0}; // the aim on the nose seen from the lift point below
    float right[3] = {1, 1, 0.1f};    // a little to the right
    const float n = std::sqrt(2.01f);
    for (float& x : right)
        x /= n;
    // The target banked 20 degrees right.
    const float banked[3] = {0, -std::sin(20 * 0.017453292f), std::cos(20 * 0.017453292f)};
    struct Case
    {
        const float* Q;
        float z, wing;
    };
    // Half way to the target's wings is half its bank: a blend left
    // shorter than a unit vector read as 14 degrees.
    const Case cases[] = {{ahead, 0, 0}, {ahead, 0.5f, 10}, {ahead, 1, 20}, {right, 0, 5.71f}};
    for (const Case& c : cases)
        EXPECT_NEAR(CPlaneShortRangeInterception::wingAngle(H, W, c.Q, banked, c.z), c.wing, 0.01f)
            << c.z << ", " << c.wing;
}

TEST(AirAttackRules, TheTurnAsksForThePresentRollPlusTheWingAngleLedByItsRate)
{
    // Steady wing angle: the roll as it is plus the angle, whatever the
    // roll rate; a wing angle growing 1 degree a step leads by 0.4 x 0.25 s x 50.
    EXPECT_FLOAT_EQ(CPlaneShortRangeInterception::turnRoll(10, 5, 5, 0.25f, 0.02f), 15);
    EXPECT_NEAR(CPlaneShortRangeInterception::turnRoll(10, 6, 5, 0.25f, 0.02f), 21, 1e-4);
    EXPECT_NEAR(CPlaneShortRangeInterception::turnRoll(-30, -4, -2, 0.25f, 0.02f), -44, 1e-4);
}

TEST(AirAttackRules, TheEngageDistanceDoublesHeadOn)
{
    const float cases[][2] = {{-1, 6000}, {-0.5f, 4500}, {0, 3000}, {1, 3000}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(AI::CPlaneAttackAirTarget::effectiveEngageDistance(3000, c[0]), c[1]) << c[0];
}

TEST(AirAttackRules, TheDodgeBanksTowardItsDirectionAtMostSixtyDegrees)
{
    // "RefAngle" 30, "RefRollFactor" 1, "RefRoll" 80.
    struct Case
    {
        float a, roll;
    };
    const Case cases[] = {{179, -60}, {-179, 60}, {0, 0}, {15, -40 * 1.0f}, {2, -80 * (2.0f / 30) * 0.16f}};
    for (const Case& c : cases)
        EXPECT_NEAR(AI::CPlaneHeadingTurn::wantedRoll(c.a, 30, 1, 80), c.roll, 1e-3) << c.a;
}

TEST(AirAttackRules, TheWeaveReversesEveryOneToTwoSecondsCloseAndLaterFarOrParallel)
{
    struct Case
    {
        float distance, headingCos, r;
        int32_t steps;
    };
    const Case cases[] = {
        {100, 0, 0, 50},       {100, 0, 0.999f, 99},  {50, 0, 0.5f, 75},
        {400, 0, 0, 50},       {400, 0, 0.999f, 349}, {250, 0, 0.5f, 137},
        {400, 0.5f, 0, 100},   {100, 0.3f, 0.5f, 75}, // divided by the cosine only above 0.3
    };
    for (const Case& c : cases)
        EXPECT_EQ(AI::CPlaneSinusDefence::reversalSteps(c.distance, c.headingCos, c.r), c.steps)
            << c.distance << " m, cos " << c.headingCos << ", r " << c.r;
}

// Two test aircraft: the crew's own and a target, both along +x.
class AirAttackGeometry : public FigureFixture
{
protected:
    AirAttackGeometry() : crew(host, 100), target(host, 200)
    {
        crew.profile->forestallingAngle = 10;
        crew.profile->forestallingAltitude = 400;
        crew.profile->interceptAltitudeAdvance = 1000;
        crew.profile->engageDistance = 3000;
        crew.profile->approachAltitude = 600;
        crew.profile->minSafeAltitude0 = 100;
        crew.plane.engines.resize(1);
        target.engines.resize(1);
    }
    void placeTarget(double x, double y, double z, float vx, float vy, float vz)
    {
        target.fly(x, y, z, vx, vy, vz);
    }
    uint32_t targetId() const { return static_cast<uint32_t>(target.getGID()); }

    SFigureCrew crew;
    CFigurePlane target;
};

TEST_F(AirAttackGeometry, TheInterceptionPursuesAlongALineAndLeadsACrossingTargetNoFurtherThanTheForestallingAngle)
{
    AI::CPlaneLongRangeInterception chase(&crew.ai, 1, targetId());
    // Ahead on a parallel course: straight at it.
    placeTarget(4000, 3000, 0, 80, 0, 0);
    float direction[3];
    chase.getTargetDirection(direction);
    EXPECT_NEAR(direction[0], 1, 1e-4);
    EXPECT_NEAR(direction[2], 0, 1e-4);

    // Crossing fast, 45 degrees off the nose: led, but only by the limit.
    const float up[3] = {0, 1, 0};
    for (float vz : {-150.0f, 150.0f})
    {
        placeTarget(3000, 3000, 3000, 0, 0, vz);
        chase.getTargetDirection(direction);
        const float los[3] = {0.70710678f, 0, 0.70710678f};
        const float lead = signedAngleDeg(direction, los, up);
        EXPECT_NEAR(std::fabs(lead), 10, 0.05) << "crossing at " << vz;
        EXPECT_NEAR(direction[0] * direction[0] + direction[2] * direction[2], 1, 1e-4);
        EXPECT_EQ(direction[1], 0);
        // Led toward where it is going.
        EXPECT_EQ(direction[2] > los[2], vz > 0) << "crossing at " << vz;
    }
}

TEST_F(AirAttackGeometry, TheInterceptionClimbsAboveAFarTargetWhileOrderedAndNeverBelowTheTerrainFloor)
{
    AI::CPlaneLongRangeInterception chase(&crew.ai, 1, targetId());
    crew.ai.setOrderReceived(true);
    struct Case
    {
        double x, z, y;
        float altitude;
    };
    const Case cases[] = {
        {9000, 0, 2000, 2000 + 400 + 1000}, // on the nose beyond 2.5 x "EngageDistance"
        {2000, 0, 2000, 2000 + 1000},       // within "EngageDistance": no forestalling part
        {9000, 3000, 2000, 2000 + 1000},    // 18 degrees off the nose
    };
    for (const Case& c : cases)
    {
        placeTarget(c.x, c.y, c.z, 0, 0, 0);
        EXPECT_NEAR(chase.getTargetAltitude(), c.altitude, 0.5) << c.x << ", " << c.z;
    }
    // Unordered, ahead: from 50 m below the target at "EngageDistance" to 50 m above at twice it.
    crew.ai.setOrderReceived(false);
    placeTarget(4500, 2000, 0, 0, 0, 0);
    EXPECT_NEAR(chase.getTargetAltitude(), 2000 + 0 + 1000, 0.5);
    // A target on the deck, advance taken away: at least 100 m above the terrain.
    crew.profile->interceptAltitudeAdvance = -2000;
    placeTarget(4500, 20, 0, 0, 0, 0);
    EXPECT_GE(chase.getTargetAltitude(), 100);
    EXPECT_EQ(chase.getTargetSpeed(), AI::CPlaneLongRangeInterception::kFullSpeed);
}

TEST_F(AirAttackGeometry, TheAttackInterceptsFarOrFarAboveMakesTheGunPassAheadAndCloseCombatOtherwise)
{
    enum Expect
    {
        INTERCEPT,
        GUN_PASS,
        CLOSE_COMBAT
    };
    struct Case
    {
        const char* what;
        double x, y, z;
        Expect expect;
    };
    const Case cases[] = {
        {"far ahead", 5000, 3000, 0, INTERCEPT},
        {"close but far above", 1000, 3000 + 2000, 0, INTERCEPT},
        {"ahead within the engage distance", 1500, 3000, 0, GUN_PASS},
        {"abeam within the engage distance", 0, 3000, 1500, CLOSE_COMBAT},
        {"below and behind", -1000, 2900, 0, CLOSE_COMBAT},
    };
    for (const Case& c : cases)
    {
        placeTarget(c.x, c.y, c.z, 60, 0, 0);
        AI::CPlaneAttackAirTarget attack(&crew.ai, 1, targetId());
        EXPECT_TRUE(crew.ai.isCollisionWatchOn());
        EXPECT_EQ(attack.status(), AI::MANEUVER_RUNNING) << c.what;
        attack.update(0.02);
        const AI::CManeuver* sub = attack.getSubManeuver();
        ASSERT_NE(sub, nullptr) << c.what;
        switch (c.expect)
        {
        case INTERCEPT:
            EXPECT_NE(dynamic_cast<const AI::CPlaneLongRangeInterception*>(sub), nullptr) << c.what;
            break;
        case GUN_PASS:
            EXPECT_NE(dynamic_cast<const AI::CPlaneAttackStaticTarget*>(sub), nullptr) << c.what;
            break;
        case CLOSE_COMBAT:
            EXPECT_NE(dynamic_cast<const AI::CPlaneShortRangeManeuvers*>(sub), nullptr) << c.what;
            break;
        }
    }
}

TEST_F(AirAttackGeometry, CloseCombatOnceSettledIsNotBrokenOffForAGunPass)
{
    placeTarget(0, 3000, 1500, 60, 0, 0);
    AI::CPlaneAttackAirTarget attack(&crew.ai, 1, targetId());
    attack.update(0.02);
    const AI::CManeuver* host = attack.getSubManeuver();
    ASSERT_NE(dynamic_cast<const AI::CPlaneShortRangeManeuvers*>(host), nullptr);
    // Now ahead within the engage distance, above "MinSafeAltitude0": the host stays.
    placeTarget(1500, 3000, 0, 60, 0, 0);
    attack.update(0.02);
    EXPECT_EQ(attack.getSubManeuver(), host);
    // Low over the terrain it is not settled: the pass is flown.
    target.fly(1500, 50, 0, 60, 0, 0);
    crew.plane.fly(0, 50, 0, 100, 0, 0);
    attack.update(0.02);
    EXPECT_NE(dynamic_cast<const AI::CPlaneAttackStaticTarget*>(attack.getSubManeuver()), nullptr);
}

TEST_F(AirAttackGeometry, TheAttackEndsWithATargetGoneDisabledOrLanded)
{
    placeTarget(1500, 3000, 0, 60, 0, 0);
    AI::CPlaneAttackAirTarget attack(&crew.ai, 1, targetId());
    attack.update(0.02);
    ASSERT_NE(dynamic_cast<const AI::CPlaneAttackStaticTarget*>(attack.getSubManeuver()), nullptr);
    EXPECT_EQ(attack.status(), AI::MANEUVER_RUNNING);
    // Slow and low: landed. The gun pass is deleted first.
    target.fly(1500, 5, 0, 1, 0, 0);
    EXPECT_EQ(attack.status(), AI::MANEUVER_FINISHED);
    EXPECT_EQ(attack.getSubManeuver(), nullptr);

    AI::CPlaneAttackAirTarget missing(&crew.ai, 1, 99999);
    EXPECT_EQ(missing.status(), AI::MANEUVER_FINISHED);
}

TEST_F(AirAttackGeometry, AnInitialManeuverRunsAloneUntilItFinishes)
{
    placeTarget(5000, 3000, 0, 60, 0, 0);
    const float direction[3] = {1, 0, 0};
    auto keep = std::make_unique<AI::CPlaneKeepDirection>(&crew.ai, 1, 0.05f, direction, 0.0f, 3000.0f, 300.0f);
    const AI::CManeuver* first = keep.get();
    AI::CPlaneAttackAirTarget attack(&crew.ai, 1, targetId(), std::move(keep));
    EXPECT_TRUE(attack.isExclusiveSub());
    attack.update(0.02);
    EXPECT_EQ(attack.getSubManeuver(), first) << "nothing else is chosen meanwhile";
    for (int i = 0; i < 10 && attack.isExclusiveSub(); ++i)
        attack.update(0.02);
    EXPECT_FALSE(attack.isExclusiveSub());
    attack.update(0.02);
    EXPECT_NE(dynamic_cast<const AI::CPlaneLongRangeInterception*>(attack.getSubManeuver()), nullptr);
}
} // namespace

namespace
{
// A bomber for the dodge rule: priority type 3.
class CBomberPlane : public CFigurePlane
{
public:
    using CFigurePlane::CFigurePlane;
    int32_t getPriorityType() const override { return 3; }
};

class DodgeRule : public FigureFixture
{
protected:
    DodgeRule() : crew(host, 100), bomber(host, 200)
    {
        crew.plane.engines.resize(1);
        bomber.engines.resize(1);
        crew.profile->engageDistance = 3000;
        crew.profile->approachAltitude = 600;
        bomber.fly(5000, 3000, 0, 60, 0, 0);
    }
    // One update per entry: a hit where the entry is true.
    int32_t dodgeAfter(uint8_t hitRate, const std::vector<bool>& hits, float dt)
    {
        crew.profile->hitRateToDodge = hitRate;
        crew.plane.setHealth(1);
        AI::CPlaneAttackAirTarget attack(&crew.ai, 1, static_cast<uint32_t>(bomber.getGID()));
        float health = 1;
        for (size_t i = 0; i < hits.size(); ++i)
        {
            if (hits[i])
                crew.plane.setHealth(health -= 0.05f);
            attack.update(dt);
            if (dynamic_cast<const AI::CPlaneDodge*>(attack.getSubManeuver()))
            {
                EXPECT_TRUE(attack.isExclusiveSub());
                for (int w = 0; w < AI::CPlaneAttackAirTarget::kHitWindows; ++w)
                    EXPECT_EQ(attack.getHitWindows()[w], 0);
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }

    SFigureCrew crew;
    CBomberPlane bomber;
};

TEST_F(DodgeRule, AFighterDodgesABomberAfterMoreHitsThanItsRateWithinFiveSeconds)
{
    // Rate 2: the third hit within the windows dodges.
    EXPECT_EQ(dodgeAfter(2, {true, false, true, false, true}, 1.0f), 4);
    // Spread beyond 5 s: the first window has run out by the third hit.
    EXPECT_EQ(dodgeAfter(2, {true, false, false, true, false, false, true}, 1.0f), -1);
    // Rate 3 (an ace's): three windows can never exceed it.
    EXPECT_EQ(dodgeAfter(3, {true, true, true, true, true, true}, 0.5f), -1);
    // Rate 0: the first hit dodges.
    EXPECT_EQ(dodgeAfter(0, {false, true}, 0.5f), 1);
}

TEST_F(DodgeRule, ANewAttackContinuesTheHitWindowsLastHealthAndBreakAwayOfTheOneItReplaces)
{
    crew.profile->hitRateToDodge = 2;
    crew.plane.setHealth(1);
    const auto target = static_cast<uint32_t>(bomber.getGID());
    AI::CPlaneAttackAirTarget first(&crew.ai, 1, target);
    crew.plane.setHealth(0.95f);
    first.update(1.0);
    crew.plane.setHealth(0.9f);
    first.update(1.0);
    ASSERT_EQ(first.getSubManeuver() ? dynamic_cast<const AI::CPlaneDodge*>(first.getSubManeuver()) : nullptr,
              nullptr);
    AI::SAirAttackState state;
    first.saveState(&state);
    EXPECT_EQ(state.targetId, target);
    EXPECT_EQ(state.priority, 1);
    EXPECT_FLOAT_EQ(state.lastHealth, 0.9f);
    EXPECT_GT(state.hitWindows[0], 0);
    EXPECT_GT(state.hitWindows[1], 0);

    AI::CPlaneAttackAirTarget next(&crew.ai, 2, target);
    next.restoreState(&state);
    EXPECT_EQ(next.getPriority(), 2) << "the new attack keeps its own priority";
    EXPECT_FLOAT_EQ(next.getLastHealth(), 0.9f);
    EXPECT_EQ(next.getLastBreakTick(), first.getLastBreakTick());
    // No new hit: the health it carried over is no hit either.
    next.update(0.5);
    EXPECT_EQ(dynamic_cast<const AI::CPlaneDodge*>(next.getSubManeuver()), nullptr);
    // The third hit within the windows of both attacks dodges.
    crew.plane.setHealth(0.85f);
    next.update(0.5);
    EXPECT_NE(dynamic_cast<const AI::CPlaneDodge*>(next.getSubManeuver()), nullptr);
    // Without a record nothing changes.
    AI::CPlaneAttackAirTarget fresh(&crew.ai, 0, target);
    fresh.restoreState(nullptr);
    fresh.saveState(nullptr);
    EXPECT_FLOAT_EQ(fresh.getLastHealth(), 1);
    EXPECT_EQ(fresh.getLastBreakTick(), -AI::CPlaneAttackAirTarget::kBreakAwayTicks);
}

TEST_F(DodgeRule, ANoviceDodgesByReversingItsCourse)
{
    crew.ai.setSkillLevel(1);
    crew.profile->hitRateToDodge = 0;
    AI::CPlaneAttackAirTarget attack(&crew.ai, 1, static_cast<uint32_t>(bomber.getGID()));
    crew.plane.setHealth(0.9f);
    attack.update(0.02);
    const auto* dodge = dynamic_cast<const AI::CPlaneDodge*>(attack.getSubManeuver());
    ASSERT_NE(dodge, nullptr);
    EXPECT_NEAR(dodge->getDirection()[0], -1, 1e-4);
    EXPECT_NEAR(dodge->getDirection()[2], 0, 1e-4);
    EXPECT_EQ(dodge->getPriority(), 0);
}

TEST_F(DodgeRule, AgainstAnotherFighterHitsNeverDodge)
{
    SFigureCrew other(host, 300);
    other.plane.engines.resize(1);
    other.plane.fly(5000, 3000, 0, 60, 0, 0);
    crew.profile->hitRateToDodge = 0;
    AI::CPlaneAttackAirTarget attack(&crew.ai, 1, static_cast<uint32_t>(other.plane.getGID()));
    crew.plane.setHealth(0.5f);
    attack.update(0.02);
    EXPECT_EQ(dynamic_cast<const AI::CPlaneDodge*>(attack.getSubManeuver()), nullptr);
}
} // namespace

namespace
{
// The gun attack's fire control on test aircraft (no guns: the bullets
// leave along the nose at 800 m/s).
class GunAttackFire : public AirAttackGeometry
{
protected:
    GunAttackFire()
    {
        crew.profile->attackDistance = 2000;
        crew.profile->maxSafeAltitudeVP = 1000;
        crew.ai.setSkillLevel(4);
    }
    const AI::SFireRequest* first()
    {
        const auto& requests = crew.ai.getFireRequests();
        return requests.empty() ? nullptr : &requests.front();
    }
};

TEST_F(GunAttackFire, OpensWithinTheConeAtFireRangeAndStopsOutsideIt)
{
    placeTarget(200, 3000, 0, 100, 0, 0); // 200 m dead ahead, same course and speed
    AI::CPlaneShortRangeInterception guns(&crew.ai, 1, targetId(), true);
    guns.update(0.02);
    EXPECT_LT(guns.getFlightTime(), 1) << "the first estimate";
    const auto cones = CPlaneShortRangeInterception::fireCones(*crew.profile, 200);
    ASSERT_LT(guns.getAimError(), cones.open);
    ASSERT_NE(first(), nullptr) << "aim error " << guns.getAimError();
    EXPECT_EQ(first()->kind, AI::FIRE_GUN_TRIGGERS);
    EXPECT_NEAR(first()->timeLeft, CPlaneShortRangeInterception::burstLength(guns.getAimError(), cones.open), 1e-4);
    EXPECT_TRUE(crew.ai.isGunAttack());
    // Well off the nose: the burst is cut.
    placeTarget(200, 3000, 150, 100, 0, 0);
    guns.update(0.02);
    ASSERT_NE(first(), nullptr);
    EXPECT_GT(guns.getAimError(), CPlaneShortRangeInterception::fireCones(*crew.profile, 250).stop);
    EXPECT_EQ(first()->timeLeft, 0);
}

TEST_F(GunAttackFire, HoldsFireBeyondRangeAndBehindAnotherRequest)
{
    // Dead ahead but beyond "MaxFireDistance".
    placeTarget(600, 3000, 0, 100, 0, 0);
    {
        AI::CPlaneShortRangeInterception guns(&crew.ai, 1, targetId(), true);
        guns.update(0.02);
        EXPECT_EQ(first(), nullptr);
    }
    // In range, but the bomb doors' request leads the list.
    placeTarget(200, 3000, 0, 100, 0, 0);
    crew.ai.addFireRequest(AI::FIRE_BOMB_DOORS, 1);
    AI::CPlaneShortRangeInterception guns(&crew.ai, 1, targetId(), true);
    guns.update(0.02);
    ASSERT_EQ(crew.ai.getFireRequests().size(), 1u);
    EXPECT_EQ(first()->kind, AI::FIRE_BOMB_DOORS);
}

TEST_F(GunAttackFire, ABurstStillRunningIsCutWhenTheAttackEnds)
{
    placeTarget(200, 3000, 0, 100, 0, 0);
    {
        AI::CPlaneShortRangeInterception guns(&crew.ai, 1, targetId(), true);
        guns.update(0.02);
        ASSERT_NE(first(), nullptr);
        ASSERT_GT(first()->timeLeft, 0);
    }
    EXPECT_EQ(first()->timeLeft, 0);
}

TEST_F(GunAttackFire, FatigueBuildsUnderLoadOnlyThroughTheGunAttack)
{
    placeTarget(200, 3000, 0, 100, 0, 0);
    crew.ai.setGFatigue(50);
    AI::CPlaneShortRangeInterception guns(&crew.ai, 1, targetId(), true);
    guns.update(0.02);
    // The test aircraft has no aeroplane: load factor 0, level, fading.
    EXPECT_NEAR(crew.ai.getGFatigue(), 50 - 0.005f, 1e-4);
}
} // namespace
