// The static-target attack run on a test aircraft: the weapon mode of the
// first tick, the end of a point attack, the bomb lead and the stick's
// requests, the gun bursts with their reload and their stop, the rocket
// salvos and the floor over the terrain.
#include "tests/ai/plane/combat/FigureTestHost.h"

#include "ai/plane/attack/AttackStaticTarget.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <vector>

using namespace figure_test;
using Attack = AI::CPlaneAttackStaticTarget;

namespace
{
// Runs the static-target attack with loads, positions and a clock that the tests control. A
// typical test builds an armed crew, sets the loads on its aircraft, constructs an attack and
// steps it with update, then reads the outcome from the attack's getters or from the fire requests
// left with the pilot AI. Loads must be set before the first update, which counts the stores and
// picks the weapons. Lead, release times, salvos and the altitude floor are static functions, so
// they are also checked directly from tables.
constexpr float kStep = 0.02f;

// An aircraft that carries the stores and rockets the test says.
class CArmedPlane : public CFigurePlane
{
public:
    using CFigurePlane::CFigurePlane;
    int32_t getBombsCount() const override { return bombs; }
    int32_t getRocketsCount() const override { return rockets; }
    // Plain counters stand for the load: a test lowers bombs to play a release, since firing
    // requests do not change them here.
    int32_t bombs = 0;
    int32_t rockets = 0;
};

// A crew ready to attack: the AI is attached to the pilot, has a profile, and flies an aircraft at
// 3000 m heading along +x at 100 m/s. The loads start at zero, which means guns unless the test
// sets them.
struct SArmedCrew : flight_test::SAICrewOf<CArmedPlane>
{
    SArmedCrew(flight_test::CFlightHost& host, int32_t gid)
        : SAICrewOf(host, gid)
    {
        pilot.addController(&ai);
        ai.setSkillLevel(4);
        auto p = figureProfile();
        // With the engage distance below this gives a gun range of 1000 x 0.8 = 800 m, which the
        // fire-window test depends on.
        p->gndAttackGunFireDistanceK = 0.8f;
        p->groundEngageDistance = 1000;
        p->refAltError = 200, p->refClimb = 10, p->refClimbFactor = 1, p->refDive = 10, p->refDiveFactor = 1;
        p->diveCAS = 400;
        // The raw pointer is taken before the move, because p is empty afterwards. The AI owns the
        // profile from then on.
        profile = p.get();
        ai.setProfile(std::move(p));
        plane.engines.push_back({});
        plane.fly(0, 3000, 0, 100, 0, 0);
        // Cleared after fly, so that whatever readings were there before are gone and only the
        // airspeed, equal to the dive speed of the profile, is set.
        plane.instruments = {};
        plane.instruments.cas = 400;
    }
    std::vector<uint32_t> requestKinds()
    {
        std::vector<uint32_t> kinds;
        // Kinds are listed in the order of the requests, and the gun tests rely on that order.
        for (const AI::SFireRequest& r : ai.getFireRequests())
            kinds.push_back(r.kind);
        return kinds;
    }

    AI::SPlaneAIProfile* profile = nullptr;
};

// A host whose clock the test sets (the gun reload waits for it).
class CClockHost : public flight_test::CFlightHost
{
public:
    // Ticks do not advance this clock. It stays at 100 until a test writes now, however many
    // updates are run.
    double getCurrentTime() const override { return now; }
    double now = 100;
};

class AttackFixture : public ::testing::Test
{
protected:
    void SetUp() override { Kestrin::CRandomizer::instance().setSeed(11); }
    CClockHost host;
};
} // namespace

TEST_F(AttackFixture, TheFirstTickChoosesTheWeaponsByStoresRocketsAndTarget)
{
    struct SCase
    {
        const char* what;
        int32_t bombs, rockets;
        bool aircraftTarget;
        bool bombMode, rocketMode;
    };
    const SCase cases[] = {
        {"bombs on a point", 4, 0, false, true, false},
        {"nothing aboard: guns", 0, 0, false, false, false},
        {"rockets beside bombs win", 4, 2, false, false, true},
        {"rockets alone", 0, 2, false, false, true},
        {"an aircraft is never bombed", 4, 0, true, false, false},
        {"rockets against an aircraft", 4, 2, true, false, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SArmedCrew crew(host, 100);
        CArmedPlane target(host, 200);
        target.fly(2000, 3000, 0, 100, 0, 0); // ahead
        crew.plane.bombs = c.bombs, crew.plane.rockets = c.rockets;
        const float point[3] = {2000, 0, 0};
        // One constructor takes an object's id, the other a fixed point and an altitude; only the
        // point form can lead to bomb mode.
        std::unique_ptr<Attack> attack = c.aircraftTarget ? std::make_unique<Attack>(&crew.ai, 1, target.getGID())
                                                          : std::make_unique<Attack>(&crew.ai, 1, point, 500.0f);
        EXPECT_TRUE(attack->isFirstUpdatePending());
        EXPECT_EQ(attack->status(), AI::MANEUVER_RUNNING) << "nothing decided before the first tick";
        attack->update(kStep);
        EXPECT_FALSE(attack->isFirstUpdatePending());
        EXPECT_EQ(attack->isBombMode(), c.bombMode);
        EXPECT_EQ(attack->isRocketMode(), c.rocketMode);
        // Chosen with the bombs on the first tick, kept when rockets take over.
        EXPECT_EQ(attack->getReleaseKind(), c.bombs > 0 && !c.aircraftTarget ? AI::FIRE_DROP_BOMBS : 0);
        // Stores are counted even when they will not be used: against an aircraft the 4 bombs are
        // still recorded.
        EXPECT_EQ(attack->getInitialStores(), c.bombs);
        EXPECT_TRUE(crew.ai.isCollisionWatchOn());
    }
}

TEST_F(AttackFixture, RocketModeStaysOnceSeenAndAPointAttackWithoutStoresEndsAtOnce)
{
    SArmedCrew crew(host, 100);
    const float point[3] = {2000, 0, 0};
    Attack attack(&crew.ai, 1, point, 500);
    // A finished status does not stop update from working, so the later ticks can still discover
    // rockets.
    attack.update(kStep);
    EXPECT_EQ(attack.status(), AI::MANEUVER_FINISHED) << "no stores at the start";
    EXPECT_FALSE(attack.isRocketMode());
    crew.plane.rockets = 1;
    attack.update(kStep);
    EXPECT_TRUE(attack.isRocketMode()) << "the tick they are first seen";
    // Rocket mode is a latch: a count of zero afterwards must not switch the run back to guns or
    // bombs.
    crew.plane.rockets = 0;
    attack.update(kStep);
    EXPECT_TRUE(attack.isRocketMode()) << "after the last one is gone";
    EXPECT_EQ(attack.status(), AI::MANEUVER_FINISHED) << "rockets are not stores";
}

TEST_F(AttackFixture, APointBombAttackEndsTenSecondsAfterTheFirstStoreLeft)
{
    SArmedCrew crew(host, 100);
    crew.plane.bombs = 3;
    const float point[3] = {4000, 0, 0};
    Attack attack(&crew.ai, 1, point, 1000);
    attack.update(kStep);
    ASSERT_TRUE(attack.isBombMode());
    // 100 ticks are 2 s of flight with all three stores aboard, during which the timer must not
    // move.
    for (int i = 0; i < 100; ++i)
        attack.update(kStep);
    EXPECT_EQ(attack.status(), AI::MANEUVER_RUNNING);
    EXPECT_FLOAT_EQ(attack.getReleaseTimer(), Attack::kReleaseLinger) << "held while every store is aboard";
    // The timer starts once the count is below the number recorded on the first tick, here 2
    // against 3.
    crew.plane.bombs = 2; // the first store has gone
    int ticks = 0;
    // Ten seconds take about 500 ticks; the cap of 1000 ends the loop if the attack never
    // finishes.
    while (attack.status() == AI::MANEUVER_RUNNING && ticks < 1000)
    {
        attack.update(kStep);
        ++ticks;
    }
    // Two ticks of tolerance cover rounding in the summed steps and the tick on which the release
    // is noticed.
    EXPECT_NEAR(ticks * kStep, Attack::kReleaseLinger, 2 * kStep);
}

TEST_F(AttackFixture, TheBombLeadIsTheFallTimePlusTwoSecondsOfTravelAndAStillTargetIsAimedShort)
{
    struct SCase
    {
        float height, speed;
        float along, back; // m along the course, m short along the heading
    };
    // For 500 m the root is 10.09 s, plus 2 is 12.09 s, times 10 m/s is 120.94 m. For a still
    // target the shortfall runs from 2 m at 150 m to 15 m at 5000 m, so 2575 m, the midpoint,
    // gives 2 + 0.5 x 13 = 8.5 m.
    const SCase cases[] = {
        {500, 10, 120.94f, 0},   // (sqrt(0.20376496 x 500) + 2) x 10
        {1000, 20, 325.49f, 0},
        {150, 0, 0, 2},          // 150 m and lower: 2 m short
        {100, 0, 0, 2},
        {5000, 0, 0, 15},        // 5000 m and higher: 15 m short
        {8000, 0, 0, 15},
        {2575, 0, 0, 8.5f},      // halfway
    };
    // Course and heading are at right angles, so the lead shows only in z and the shortfall only
    // in x, where aiming short makes it negative.
    const float course[3] = {0, 0, 1};
    const float heading[3] = {1, 0, 0};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.height);
        float lead[3];
        Attack::bombLead(c.height, c.speed, course, heading, lead);
        EXPECT_NEAR(lead[2], c.along, 0.05f);
        EXPECT_NEAR(-lead[0], c.back, 0.01f);
        EXPECT_EQ(lead[1], 0);
    }
}

TEST_F(AttackFixture, TheStickIsTheWholeLoadOrTwoOrFourWithTheLastRequestHeldThreeSeconds)
{
    struct SCase
    {
        const char* what;
        int32_t stores;
        bool whole, salvo2, salvo4;
        std::deque<float> times;
    };
    const float s = 0.25f;
    // One entry stands for one request, so the length is the smaller of the group size and the
    // stores left: by two of 5 gives two entries, by four of 3 gives three. The last entry is 3
    // whatever the length, even when it is the only one.
    const SCase cases[] = {
        {"whole load of 4", 4, true, false, false, {s, s, s, 3}},
        {"whole load of 1", 1, true, false, false, {3}},
        {"by two of 5", 5, false, true, false, {s, 3}},
        {"by two of 1", 1, false, true, false, {3}},
        {"by four of 6", 6, false, false, true, {s, s, s, 3}},
        {"by four of 3: all go", 3, false, false, true, {s, s, 3}},
        {"single", 6, false, false, false, {3}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Attack::releaseTimes(c.stores, s, c.whole, c.salvo2, c.salvo4), c.times);
    }
}

TEST_F(AttackFixture, RocketSalvosGoWholeByTwoByFourOrOneAndTheLastSetsTheSpentFlag)
{
    struct SCase
    {
        const char* what;
        int32_t rockets;
        bool whole, salvo2, salvo4;
        int32_t requests;
        float hold;
        bool spent;
    };
    // The number of requests is the smaller of the group size and the rockets left, and spent is
    // set when that uses them all: 4 of 6 leaves two, 3 of 3 leaves none. Grouped salvos hold for
    // 0.5 s, a single shot for 0.1 s.
    const SCase cases[] = {
        {"whole of 6", 6, true, false, false, 6, 0.5f, true},
        {"by two of 6", 6, false, true, false, 2, 0.5f, false},
        {"by two of the last 2", 2, false, true, false, 2, 0.5f, true},
        {"by four of 6", 6, false, false, true, 4, 0.5f, false},
        {"by four of 3", 3, false, false, true, 3, 0.5f, true},
        {"one of 6", 6, false, false, false, 1, 0.1f, false},
        {"the last one", 1, false, false, false, 1, 0.1f, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Attack::SRocketSalvo salvo = Attack::rocketSalvo(c.rockets, c.whole, c.salvo2, c.salvo4);
        EXPECT_EQ(salvo.requests, c.requests);
        EXPECT_FLOAT_EQ(salvo.hold, c.hold);
        EXPECT_EQ(salvo.spent, c.spent);
    }
}

TEST_F(AttackFixture, AGunBurstLastsRPlusOneSecondsWithAReloadAndStopsOffTheStopAngle)
{
    SArmedCrew crew(host, 100);
    // Guns: nothing aboard; the point 300 m dead ahead at the own height.
    const float point[3] = {300, 3000, 0};
    Attack attack(&crew.ai, 1, point, 3000);
    // A point at the own height straight along +x needs no turn first, so the very first tick may
    // open fire.
    attack.update(kStep);
    ASSERT_FALSE(attack.isBombMode());
    ASSERT_FALSE(attack.isRocketMode());
    std::vector<uint32_t> kinds = crew.requestKinds();
    // The trigger request has to come before the reload, because the checks below read the burst
    // from the front of the list.
    ASSERT_EQ(kinds, (std::vector<uint32_t>{AI::FIRE_GUN_TRIGGERS, AI::FIRE_GUN_RELOAD}));
    // The length is r + 1 with r in [0, 1). A value of at least 1 also shows that the request has
    // not been counted down yet in the tick that made it.
    const float burst = crew.ai.getFireRequests().front().timeLeft;
    EXPECT_GE(burst, 1.0f);
    EXPECT_LT(burst, 2.0f);
    // The timer covers the burst and one second more: a burst of 1.4 s gives 2.4 s.
    EXPECT_NEAR(attack.getBurstTimer(), burst + 1, 1e-5) << "the next burst no earlier than r + 2 s";

    // Still on the target: the burst goes on.
    attack.update(kStep);
    EXPECT_GT(crew.ai.getFireRequests().front().timeLeft, 0);
    // The point swings 30 degrees off the nose: the burst is cut.
    crew.plane.fly(0, 3000, 173.2, 100, 0, 0);
    attack.update(kStep);
    ASSERT_FALSE(crew.ai.getFireRequests().empty());
    EXPECT_EQ(crew.ai.getFireRequests().front().kind, AI::FIRE_GUN_TRIGGERS);
    // A cut burst stays in the list with no time left rather than being removed, hence the check
    // that the list is not empty.
    EXPECT_LE(crew.ai.getFireRequests().front().timeLeft, 0) << "stopped";
}

TEST_F(AttackFixture, TheGunsOpenOnlyInsideTheFireWindow)
{
    struct SCase
    {
        float ahead;
        bool fires;
    };
    // maxF = 1000 (engage distance) x 0.8 = 800 m.
    const SCase cases[] = {{200, true}, {790, true}, {810, false}, {2000, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.ahead);
        SArmedCrew crew(host, 100);
        const float point[3] = {c.ahead, 3000, 0};
        Attack attack(&crew.ai, 1, point, 3000);
        attack.update(kStep);
        const std::vector<uint32_t> kinds = crew.requestKinds();
        // An empty list counts as not firing, and it must be tested first because front needs an
        // element.
        EXPECT_EQ(!kinds.empty() && kinds.front() == AI::FIRE_GUN_TRIGGERS, c.fires);
    }
}

TEST_F(AttackFixture, TheCommandedAltitudeNeverFallsBelowThirtyMetresOverTheTerrain)
{
    struct SCase
    {
        float wanted, ownY, height, commanded;
    };
    // The terrain lies at the own altitude minus the height over it. In the second case that is 40
    // - 40 = 0, so the floor is 30; in the last the wanted altitude equals the floor of 520 and
    // stays.
    const SCase cases[] = {
        {0, 500, 10, 520},   // terrain at 490: 30 m over it
        {-50, 40, 40, 30},   // a wanted altitude under ground
        {800, 500, 10, 800}, // high enough already
        {520, 500, 10, 520},
    };
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(Attack::commandedAltitude(c.wanted, c.ownY, c.height), c.commanded) << c.wanted;

    // Flown: a point attack from 10 m over the terrain at an altitude under
    // it climbs.
    SArmedCrew crew(host, 100);
    crew.plane.fly(0, 10, 0, 100, 0, 0);
    crew.plane.bombs = 1;
    const float point[3] = {3000, 0, 0};
    Attack attack(&crew.ai, 1, point, -100);
    attack.update(kStep);
    // The floor lifts the wanted -100 above the present altitude, so the error turns positive;
    // without it the regulator would be asked to dive.
    EXPECT_GT(crew.ai.getPitchRegulator().getLastError(), 0) << "a climb is asked for";
    EXPECT_TRUE(crew.ai.isVerticalSpeedMode());
}

TEST_F(AttackFixture, TheWobblePhasesAreThreeDrawsInOrderAndTheFirstAimRateIsZero)
{
    SArmedCrew crew(host, 100);
    // The phases come from the C library's generator, not from the seeded engine randomizer. The
    // crew is built before the seeding so that nothing but the attack's constructor draws after
    // it.
    std::srand(5);
    const int a = std::rand(), b = std::rand(), c = std::rand();
    std::srand(5);
    const float point[3] = {300, 3000, 0};
    Attack attack(&crew.ai, 1, point, 3000);
    const float* phases = attack.getWobblePhases();
    // The draw is reduced to whole degrees from 0 to 359 and turned into radians.
    EXPECT_FLOAT_EQ(phases[0], static_cast<float>(a % 360) * 0.017453292f);
    EXPECT_FLOAT_EQ(phases[1], static_cast<float>(b % 360) * 0.017453292f);
    EXPECT_FLOAT_EQ(phases[2], static_cast<float>(c % 360) * 0.017453292f);
    attack.update(kStep);
    ASSERT_EQ(attack.getAimAngleRates().size(), 1u);
    // A rate needs an earlier angle to compare with, and the first tick has none, so zero is
    // stored.
    EXPECT_EQ(attack.getAimAngleRates().front(), 0) << "not a jump from the largest float";
    for (int i = 0; i < 20; ++i)
        attack.update(kStep);
    // After 21 ticks the history stands at its fixed length and not at one entry per tick.
    EXPECT_EQ(attack.getAimAngleRates().size(), Attack::kAimRateSamples);
}

TEST_F(AttackFixture, TheDestructorCutsARunningBurstAndTheInitialLegFliesAlone)
{
    SArmedCrew crew(host, 100);
    {
        // The inner scope destroys the attack while the crew lives on, so the request it left with
        // the AI can still be read.
        const float point[3] = {300, 3000, 0};
        Attack attack(&crew.ai, 1, point, 3000);
        attack.update(kStep);
        ASSERT_EQ(crew.ai.getFireRequests().front().kind, AI::FIRE_GUN_TRIGGERS);
        ASSERT_GT(crew.ai.getFireRequests().front().timeLeft, 0);
    }
    // The time left must be exactly zero, since no further tick would run the burst down.
    EXPECT_EQ(crew.ai.getFireRequests().front().timeLeft, 0) << "the burst stops with the run";

    // A leg that never ends keeps the run from choosing its weapons.
    class CEndless : public AI::CPlaneManeuver
    {
    public:
        using CPlaneManeuver::CPlaneManeuver;
        int32_t status() override { return finished ? AI::MANEUVER_FINISHED : AI::MANEUVER_RUNNING; }
        void update(double) override { ++updates; }
        bool finished = false;
        int updates = 0;
    };
    auto leg = std::make_unique<CEndless>(&crew.ai, 1);
    // Ownership moves into the attack on the next line; this pointer serves to watch the leg and
    // is valid only until the attack drops it.
    CEndless* raw = leg.get();
    Attack attack(&crew.ai, 1, 12345, std::move(leg));
    EXPECT_TRUE(attack.isSubManeuverExclusive());
    attack.update(kStep);
    attack.update(kStep);
    // Both ticks went to the leg alone, so the attack has not yet counted stores or picked a
    // weapon.
    EXPECT_EQ(raw->updates, 2);
    EXPECT_TRUE(attack.isFirstUpdatePending());
    raw->finished = true;
    attack.update(kStep);
    // The finished leg is dropped within this tick and the attack's own first update follows at
    // once, so no tick is lost between them. The leg must not be touched through raw from here on.
    EXPECT_EQ(attack.getSubManeuver(), nullptr);
    EXPECT_FALSE(attack.isFirstUpdatePending()) << "the run starts on the tick the leg ends";
}

TEST_F(AttackFixture, AnObjectTargetIsGivenUpOnceMoreThanSixtyDegreesOffTheNoseOrDestroyed)
{
    struct SCase
    {
        const char* what;
        double x, z; // the target's place; the own aircraft at the origin heading +x
        bool destroyed;
        int32_t status;
    };
    // The side cases keep the target about 2000 m away: 1638 / 1147 is the tangent of 55 degrees
    // and 1813 / 845 that of 65, one on each side of the 60 degree limit. The last case shows that
    // destruction ends the run even with the target dead ahead.
    const SCase cases[] = {
        {"ahead", 2000, 0, false, AI::MANEUVER_RUNNING},
        {"55 degrees off", 1147, 1638, false, AI::MANEUVER_RUNNING},
        {"65 degrees off", 845, 1813, false, AI::MANEUVER_FINISHED},
        {"behind", -2000, 0, false, AI::MANEUVER_FINISHED},
        {"ahead, destroyed", 2000, 0, true, AI::MANEUVER_FINISHED},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SArmedCrew crew(host, 100);
        crew.plane.fly(0, 3000, 0, 100, 0, 0);
        CArmedPlane target(host, 200);
        target.fly(c.x, 3000, c.z, 0, 0, 0);
        if (c.destroyed)
            target.setHealth(0);
        Attack attack(&crew.ai, 1, target.getGID());
        // One tick is enough for the decision; the attack does not wait for the target to stay off
        // the nose.
        attack.update(kStep);
        EXPECT_EQ(attack.status(), c.status);
    }
}
