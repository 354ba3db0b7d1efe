// The deep dive: its phases from the approach to the climb-out (over the
// wing and by push-over), the release once the predicted impact has passed
// the aim point and moves away within the tolerance, the exit altitude
// raised at the release, the lead of a moving target.
#include "DiveTestHost.h"

#include "ai/plane/groundattack/DeepDiveBombing.h"

#include <cmath>
#include <functional>
#include <string>

using namespace dive_test;
using Deep = AI::CPlaneAttackDeepDiveBombing;

namespace
{
// Each test gets a fresh host from the base fixture, and the crew and the target are built on it.
// Within one test, though, they are shared by all rows of a table, so whatever a row leaves in the
// crew, such as fire requests or profile settings, reaches the next row unless it is reset.
class DeepDiveFixture : public FigureFixture
{
protected:
    SDiveCrew crew{host};
    // The 200 is the object number that the tests hand to each dive as its target, so the two must
    // stay equal.
    CFigurePlane target{host, 200}; // standing on the ground, alive
};

// The nose on the target (the dive's line of sight).
void noseOnTarget(AI::SDiveInputs& in)
{
    // Position differences are taken from the target minus the aircraft, so the vector points from
    // the aircraft to the target. Only F is changed here; the angles P and R keep their values,
    // and a test that needs them sets them itself.
    const float d[3] = {in.target.position[0] - static_cast<float>(in.position[0]),
                        in.target.position[1] - static_cast<float>(in.position[1]),
                        in.target.position[2] - static_cast<float>(in.position[2])};
    AI::dive::unit(d, in.F);
}
} // namespace

// Each row puts a new dive straight into its starting phase and flies a single step, so it checks
// one transition and no chain of them. Rows come in pairs on either side of a limit: at 1790 m the
// push-over rolls in, at 1810 m it does not.
TEST_F(DeepDiveFixture, ThePhasesFollowTheirTableOverTheWingAndByPushOver)
{
    struct Case
    {
        const char* what;
        bool overWing;
        int from;
        float hd;
        // Applied after the default inputs are built, so it overrides them; null leaves them as
        // they are.
        std::function<void(AI::SDiveInputs&)> set;
        int to;
    } cases[] = {
        {"push-over run-in within the entrance distance + 700", false, 0, 2400, nullptr, 1},
        {"push-over still approaching", false, 0, 2600, nullptr, 0},
        {"over the wing within 7 s of flight", true, 0, 650, nullptr, 1},
        {"push-over roll-in at the entrance distance", false, 1, 1790, nullptr, 2},
        {"push-over not yet", false, 1, 1810, nullptr, 1},
        {"push-over roll-in later with the nose up", false, 1, 1840, [](AI::SDiveInputs& in) { in.P = 10; }, 2},
        {"over the wing over the target", true, 1, 90, nullptr, 2},
        {"over the wing inverted", true, 2, 500, [](AI::SDiveInputs& in) { in.R = 176; }, 3},
        {"over the wing still rolling", true, 2, 500, [](AI::SDiveInputs& in) { in.R = 170; }, 2},
        {"push-over dives with the nose on the target", false, 2, 500, noseOnTarget, 4},
        {"push-over nose above the target", false, 2, 500, nullptr, 2},
        {"pulled through", true, 3, 500, [](AI::SDiveInputs& in) { in.P = -76; }, 4},
        {"dive at the exit altitude", false, 4, 500, [](AI::SDiveInputs& in) { in.h = 700; }, 5},
        {"pull-out done", false, 5, 500, [](AI::SDiveInputs& in) { in.tasVy = -2; }, 6},
        {"still sinking", false, 5, 500, [](AI::SDiveInputs& in) { in.tasVy = -5; }, 5},
        {"climbed 100 m over the exit", false, 6, 500, [](AI::SDiveInputs& in) { in.h = 800; }, 7},
        {"not yet", false, 6, 500, [](AI::SDiveInputs& in) { in.h = 790; }, 6},
        {"still in the run-in at the exit altitude", false, 1, 5000, [](AI::SDiveInputs& in) { in.h = 700; }, 5},
    };
    for (const Case& c : cases)
    {
        // Set anew for each row and before the dive is constructed, because the crew's profile
        // outlives the row.
        crew.p().owerWingDive = c.overWing;
        Deep dive(&crew.ai, 0, 200, false, false, false);
        dive.setPhase(c.from);
        AI::SDiveInputs in = crew.dive(c.hd);
        if (c.set)
            c.set(in);
        dive.fly(in, 0.02);
        EXPECT_EQ(dive.getPhase(), c.to) << c.what;
        EXPECT_EQ(dive.getExitAltitude(), 700) << "the exit altitude from the first step on";
        if (c.from == 0 && c.to == 1)
            EXPECT_TRUE(dive.areDiveDevicesOn()) << c.what << ": air brakes and siren on";
        if (c.from == 5 && c.to == 6)
            EXPECT_FALSE(dive.areDiveDevicesOn()) << "off after the pull-out";
        // The dive reports 1 only on reaching phase 7. With the exit altitude at 700 m, a height
        // of 800 m gets there and 790 m stays in phase 6 with status 0.
        EXPECT_EQ(dive.status(), c.to == 7 ? 1 : 0) << c.what;
    }
}

TEST_F(DeepDiveFixture, TheBombsGoOnceTheImpactHasPassedTheAimPointWithinTheTolerance)
{
    struct Case
    {
        const char* what;
        // The rate of the miss is the difference of the two over the 0.02 s step: 2 then 3 m gives
        // 50 m/s, 3 then 3.05 m gives 2.5 m/s, which is too slow to count as moving away.
        float first, second; // the miss on two ticks (m)
        float h, wind;
        bool valid;
        bool released;
    } cases[] = {
        {"passed and moving away at 50 m/s", 2, 3, 2000, 0, true, true},
        {"still closing", 3, 2, 2000, 0, true, false},
        {"moving away at 2.5 m/s only", 3, 3.05f, 2000, 0, true, false},
        {"beyond the 16.25 m of 2000 m", 16, 17, 2000, 0, true, false},
        {"twice the tolerance in a wind above 10", 16, 17, 2000, 11, true, true},
        {"beyond the 7.25 m of 800 m", 8, 9, 800, 0, true, false},
        {"below the exit altitude + 50 within 50 m", 40, 45, 740, 0, true, true},
        {"no prediction", 2, 3, 2000, 0, false, false},
    };
    for (const Case& c : cases)
    {
        // Requests pile up in the shared crew; without clearing them the count below would include
        // the bombs of earlier rows.
        crew.ai.getFireRequests().clear();
        Deep dive(&crew.ai, 0, 200, false, false, false);
        // The first step only records a miss to compare with. It has to run in a phase that cannot
        // release, otherwise the row could drop before its second miss is set.
        dive.setPhase(Deep::PULL_THROUGH); // no release there
        AI::SDiveInputs in = crew.dive(600, c.first, c.valid);
        in.h = c.h, in.wind = c.wind;
        dive.fly(in, 0.02);
        ASSERT_FALSE(dive.isReleased()) << c.what;
        dive.setPhase(Deep::DIVE);
        // The target stands at x = 600, so this puts the impact the second miss beyond it. With 17
        // m at 2000 m the bombs stay aboard in calm air, but the doubled 32.5 m lets them go in
        // the wind of 11.
        in.impact[0] = 600 + c.second;
        dive.fly(in, 0.02);
        EXPECT_EQ(dive.isReleased(), c.released) << c.what;
        EXPECT_EQ(crew.ai.getFireRequests().size(), c.released ? 1u : 0u) << c.what;
        if (c.released)
        {
            EXPECT_EQ(crew.ai.getFireRequests().front().kind, AI::FIRE_DROP_BOMBS);
            EXPECT_FLOAT_EQ(crew.ai.getFireRequests().front().timeLeft, AI::dive::kBombHold);
        }
    }
}

TEST_F(DeepDiveFixture, AReleaseHighAboveTheExitAltitudeRaisesItTo100mBelowTheRelease)
{
    // The two heights lie on either side of 800 m, where 100 m below the release equals the
    // standing 700 m. From 2000 m the exit rises to 1900 m; from 760 m it would be 660 m, so 700 m
    // is kept.
    for (float h : {2000.0f, 760.0f})
    {
        crew.ai.getFireRequests().clear();
        Deep dive(&crew.ai, 0, 200, false, false, true);
        dive.setPhase(Deep::PULL_THROUGH);
        AI::SDiveInputs in = crew.dive(600, 2);
        in.h = h;
        dive.fly(in, 0.02);
        dive.setPhase(Deep::DIVE);
        in.impact[0] = 603;
        dive.fly(in, 0.02);
        ASSERT_TRUE(dive.isReleased()) << h;
        EXPECT_FLOAT_EQ(dive.getExitAltitude(), h > 800 ? h - 100 : 700) << h;
        // A salvo of four with two bombs aboard: a short press and a long one.
        ASSERT_EQ(crew.ai.getFireRequests().size(), 2u);
        EXPECT_FLOAT_EQ(crew.ai.getFireRequests()[0].timeLeft, AI::dive::kBombPress);
        EXPECT_FLOAT_EQ(crew.ai.getFireRequests()[1].timeLeft, AI::dive::kBombHold);
        // The dive ends 100 m below the release.
        in.h = dive.getExitAltitude() + 1;
        dive.fly(in, 0.02);
        EXPECT_EQ(dive.getPhase(), Deep::DIVE);
        // The limit is inclusive: one metre above it the dive goes on, exactly at it the pull-out
        // begins.
        in.h = dive.getExitAltitude();
        dive.fly(in, 0.02);
        EXPECT_EQ(dive.getPhase(), Deep::PULL_OUT);
    }
}

TEST_F(DeepDiveFixture, AMovingTargetIsLedByItsTrackOverTheFallTimeAndTwoSecondsFadingOutFrom2500m)
{
    struct Case
    {
        // The fade runs linearly over the 1000 m up to 3500 m: at 3000 m the factor is (3500 -
        // 3000) / 1000 = 0.5, so 220 m becomes 110 m. At 3600 m it would turn negative and is held
        // at 0.
        float hd, speed, lead;
    } cases[] = {
        {0, 0, 0},          // a standing target: none
        {1000, 10, 220},    // (20 + 2) s x 10 m/s
        {3000, 10, 110},    // half faded
        {3600, 10, 0},      // beyond 3500 m
    };
    for (const Case& c : cases)
    {
        Deep dive(&crew.ai, 0, 200, false, false, false);
        // A distance of 0 merely marks the standing-target row, which is flown from 1000 m.
        AI::SDiveInputs in = crew.dive(c.hd == 0 ? 1000 : c.hd);
        // The target moves along z, across the line of approach on x, so the whole lead shows in z
        // and the aim point's x must stay on the target.
        in.target.velocity[2] = c.speed;
        dive.fly(in, 0.02);
        EXPECT_NEAR(dive.getAimPoint()[2], c.lead, 0.01) << c.hd << " m, " << c.speed << " m/s";
        EXPECT_FLOAT_EQ(dive.getAimPoint()[0], in.target.position[0]);
    }
}

TEST_F(DeepDiveFixture, TheApproachClimbsToTheDiveHeightAndTheDiveThrottlesBack)
{
    Deep dive(&crew.ai, 0, 200, false, false, false);
    AI::SDiveInputs in = crew.dive(8000);
    in.position[1] = 2000; // 1000 m below the dive height over the target
    in.cas = 450;
    in.maxClimbCAS = 250;
    dive.fly(in, 0.02);
    EXPECT_TRUE(dive.getDemands().verticalSpeed) << "a climb-rate demand";
    EXPECT_GT(dive.getDemands().pitch, 0) << "climbs";
    EXPECT_TRUE(crew.ai.isVerticalSpeedMode());
    // The speed demand is a difference from the present airspeed: 410 wanted less 450 flown gives
    // -40, a slowing down.
    EXPECT_FLOAT_EQ(dive.getDemands().speed, 220 + (600 - 220) * 0.5f - 450) << "level: between the two speeds";
    dive.setPhase(Deep::DIVE);
    in = crew.dive(600);
    noseOnTarget(in);
    in.P = -60;
    dive.fly(in, 0.02);
    // The wanted speed is 0 here, so the demand is minus the 360 km/h of the default inputs, which
    // were rebuilt above and no longer carry the 450.
    EXPECT_FLOAT_EQ(dive.getDemands().speed, -360) << "the throttle closed in the dive";
    // Nobody flies it: no aircraft means running, nothing fed.
    flight_test::CTestController other(host, 300, true);
    Deep idle(&other, 0, 200, false, false, false);
    // The other steps pass hand-made inputs to fly; this one goes through update, which has to
    // cope with a controller that has no aircraft.
    idle.update(0.02);
    EXPECT_EQ(idle.status(), 0);
}
