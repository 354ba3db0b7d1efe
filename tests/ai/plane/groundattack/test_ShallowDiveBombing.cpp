// The shallow dive: the slope factor and the push-over distance, the entry
// offset of the turn-in fixed once, the bay doors opened before a release,
// the salvo's spread as the release tolerance, and the ends of the dive.
#include "DiveTestHost.h"

#include "ai/plane/groundattack/ShallowDiveBombing.h"

#include <cmath>
#include <functional>

using namespace dive_test;
using Shallow = AI::CPlaneAttackShallowDiveBombing;

namespace
{
class ShallowDiveFixture : public FigureFixture
{
protected:
    SDiveCrew crew{host};
    CFigurePlane target{host, 200};

    // 1000 m above the target at hd, level at 100 m/s.
    AI::SDiveInputs low(float hd, float miss = 0)
    {
        AI::SDiveInputs in = crew.dive(hd, miss);
        in.position[1] = 1000;
        in.h = 1000;
        return in;
    }
};
} // namespace

TEST_F(ShallowDiveFixture, ThePushOverStartsAtTheDistanceOfTheSlopeFactor)
{
    struct Case
    {
        float theta, slope;
    } cases[] = {{45, 1}, {30, 0.8214f}, {60, 1.7321f}, {10, 0.3215f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Shallow::slopeFactor(c.theta), c.slope, 1e-3) << c.theta;
    // 30 degrees, 1000 m up at 100 m/s: 30/18 x 100 + 1000/0.8214, about 1384 m.
    EXPECT_NEAR(Shallow::pushOverDistance(30, 100, 1000, Shallow::slopeFactor(30), 1), 1384.1, 0.5);
    for (float hd : {1380.0f, 1390.0f})
    {
        Shallow dive(&crew.ai, 0, 200, false, false, false);
        EXPECT_NEAR(dive.getSlopeFactor(), 0.8214, 1e-3) << "from the profile's 30 degrees";
        dive.fly(low(hd), 0.02);
        EXPECT_EQ(dive.getPhase(), hd < 1384 ? Shallow::ENTRY : Shallow::APPROACH) << hd;
        EXPECT_FLOAT_EQ(dive.getExitAltitude(), 100) << "\"ShallowExitAltitude\"";
    }
    // The push-over dives once the nose is below the dive angle.
    Shallow dive(&crew.ai, 0, 200, false, false, false);
    dive.setPhase(Shallow::ENTRY);
    AI::SDiveInputs in = low(1000);
    in.P = -29;
    dive.fly(in, 0.02);
    EXPECT_EQ(dive.getPhase(), Shallow::ENTRY);
    in.P = -31;
    dive.fly(in, 0.02);
    EXPECT_EQ(dive.getPhase(), Shallow::DIVE);
}

TEST_F(ShallowDiveFixture, TheTurnInOffsetIsComputedOnceAndKeepsItsSide)
{
    crew.p().shallowDiveAngle = 45;
    Shallow dive(&crew.ai, 0, 200, false, false, false);
    AI::SDiveInputs in = low(4000);
    dive.fly(in, 0.02);
    const float first[3] = {dive.getEntryOffset()[0], dive.getEntryOffset()[1], dive.getEntryOffset()[2]};
    EXPECT_FLOAT_EQ(first[0], 0);
    EXPECT_LT(first[2], -100) << "the nose on the aim point (ah 0): the side (hD.z, 0, -hD.x)";
    // The nose swings to the other side of the aim point: the offset stays.
    in.F[0] = 0.9f, in.F[2] = 0.43589f;
    dive.fly(in, 0.02);
    EXPECT_FLOAT_EQ(dive.getEntryOffset()[2], first[2]);
    EXPECT_FLOAT_EQ(dive.getEntryOffset()[0], first[0]);
}

TEST_F(ShallowDiveFixture, TheBayIsOpenedOnTheEntryAndNoBombGoesThroughAClosedOne)
{
    Shallow dive(&crew.ai, 0, 200, false, false, false);
    dive.setPhase(Shallow::ENTRY);
    AI::SDiveInputs in = low(1000);
    in.hasBombDoors = true;
    dive.fly(in, 0.02);
    ASSERT_EQ(crew.ai.getFireRequests().size(), 1u);
    EXPECT_EQ(crew.ai.getFireRequests().front().kind, AI::FIRE_BOMB_DOORS);
    EXPECT_FLOAT_EQ(crew.ai.getFireRequests().front().timeLeft, 2);

    // In the dive with the predicted impact on the aim point and moving away.
    for (bool open : {false, true})
    {
        crew.ai.getFireRequests().clear();
        Shallow run(&crew.ai, 0, 200, false, false, false);
        run.setPhase(Shallow::ENTRY);
        AI::SDiveInputs d = low(1700, 1);
        d.hasBombDoors = true, d.bombDoorsOpen = true; // no door request on the entry
        run.fly(d, 0.02);
        run.setPhase(Shallow::DIVE);
        d.bombDoorsOpen = open;
        d.impact[0] = 1700 + 2;
        run.fly(d, 0.02);
        EXPECT_EQ(run.isReleased(), open) << (open ? "open" : "closed");
        if (!open)
            continue;
        ASSERT_EQ(crew.ai.getFireRequests().size(), 2u);
        EXPECT_EQ(crew.ai.getFireRequests()[0].kind, AI::FIRE_DROP_BOMBS);
        EXPECT_EQ(crew.ai.getFireRequests()[1].kind, AI::FIRE_BOMB_DOORS);
        EXPECT_FLOAT_EQ(crew.ai.getFireRequests()[1].timeLeft, 0.1f) << "closed again after the bombs";
        EXPECT_FLOAT_EQ(run.getExitAltitude(), 900) << "100 m below the release";
        EXPECT_GT(run.getReleaseTimer(), 0);
    }
}

TEST_F(ShallowDiveFixture, ASalvosSpreadIsTheToleranceWhileTheMissStandsStill)
{
    struct Case
    {
        float miss;
        bool salvo2;
        bool released;
    } cases[] = {
        // Two bombs of a salvo of two at 360 km/h spread 5 m.
        {4.9f, true, true},
        {5.5f, true, false},
        // Without a salvo the tolerance at 1000 m and 30 degrees is 23.2 m,
        // but a miss that neither grows nor lies ahead waits.
        {5.5f, false, false},
    };
    for (const Case& c : cases)
    {
        crew.ai.getFireRequests().clear();
        Shallow dive(&crew.ai, 0, 200, false, c.salvo2, false);
        dive.setPhase(Shallow::ENTRY);
        AI::SDiveInputs in = low(1700, c.miss);
        in.impact[0] = 1700 - c.miss; // short of the aim point: not yet along the track
        dive.fly(in, 0.02);
        dive.setPhase(Shallow::DIVE);
        dive.fly(in, 0.02);
        EXPECT_EQ(dive.isReleased(), c.released) << c.miss << " m, salvo of two " << c.salvo2;
        if (c.released)
            EXPECT_EQ(crew.ai.getFireRequests().size(), 3u) << "a short and a long press, then the doors";
    }
}

TEST_F(ShallowDiveFixture, OverspeedTheExitAltitudeOrALostAimPointEndTheDive)
{
    struct Case
    {
        const char* what;
        float cas, h, plTA;
        int phase;
    } cases[] = {
        {"flying on", 360, 1000, 0, Shallow::DIVE},
        {"above \"StructureAlertTAS\"", 710, 1000, 0, Shallow::PULL_OUT},
        {"at the exit altitude", 360, 100, 0, Shallow::PULL_OUT},
    };
    for (const Case& c : cases)
    {
        Shallow dive(&crew.ai, 0, 200, false, false, false);
        dive.setPhase(Shallow::DIVE);
        AI::SDiveInputs in = low(1700);
        const float d[3] = {1700, -1000, 0};
        AI::dive::unit(d, in.F);
        in.cas = c.cas, in.h = c.h;
        dive.fly(in, 0.02);
        EXPECT_EQ(dive.getPhase(), c.phase) << c.what;
        EXPECT_EQ(dive.status(), c.phase == Shallow::PULL_OUT ? 1 : 0) << c.what;
    }
    // The nose 30 degrees above the aim point, the impact 30 degrees off.
    Shallow lost(&crew.ai, 0, 200, false, false, false);
    lost.setPhase(Shallow::DIVE);
    AI::SDiveInputs in = low(1700);
    in.impact[0] = 0, in.impact[2] = 1700;
    lost.fly(in, 0.02);
    EXPECT_EQ(lost.getPhase(), Shallow::PULL_OUT) << "the aim point lost";
}

TEST_F(ShallowDiveFixture, TheTurnInPhasesFrom41DegreesOn)
{
    crew.p().shallowDiveAngle = 45;
    struct Case
    {
        const char* what;
        int from;
        std::function<void(AI::SDiveInputs&)> set;
        int to;
    } cases[] = {
        {"the aim point still within 50 degrees of the nose", Shallow::APPROACH,
         [](AI::SDiveInputs& in) { in.F[0] = 0.7f, in.F[2] = 0.7141f; }, Shallow::APPROACH},
        {"passed: more than 50 degrees off", Shallow::APPROACH,
         [](AI::SDiveInputs& in) { in.F[0] = 0.6f, in.F[2] = 0.8f; }, Shallow::ENTRY},
        {"turning in, the nose not yet round", Shallow::ENTRY,
         [](AI::SDiveInputs& in) { in.F[0] = 0.9f, in.F[2] = 0.43589f, in.yawRate = 10; }, Shallow::ENTRY},
        {"the nose swings onto the aim point", Shallow::ENTRY,
         [](AI::SDiveInputs& in) { in.yawRate = 10; }, Shallow::ALIGNMENT},
        {"aligned and steady", Shallow::ALIGNMENT, nullptr, Shallow::DIVE},
        {"still rolling", Shallow::ALIGNMENT, [](AI::SDiveInputs& in) { in.rollRate = 5; }, Shallow::ALIGNMENT},
        {"pulled out", Shallow::PULL_OUT, [](AI::SDiveInputs& in) { in.tasVy = -2; }, Shallow::CLIMB_OUT},
        {"climbing away at 3 m/s", Shallow::CLIMB_OUT, [](AI::SDiveInputs& in) { in.tasVy = 3; }, Shallow::DONE},
        {"climbing slowly, low", Shallow::CLIMB_OUT,
         [](AI::SDiveInputs& in) { in.tasVy = 1, in.h = 150, in.position[1] = 150; }, Shallow::CLIMB_OUT},
    };
    for (const Case& c : cases)
    {
        Shallow dive(&crew.ai, 0, 200, false, false, false);
        dive.setPhase(c.from);
        AI::SDiveInputs in = low(3000);
        if (c.set)
            c.set(in);
        dive.fly(in, 0.02);
        EXPECT_EQ(dive.getPhase(), c.to) << c.what;
    }
}
