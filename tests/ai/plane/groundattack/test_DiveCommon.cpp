// What the two dives share: the near test of the impact prediction, the
// bomb's fall time, the presses of a drop by salvo, the correction for a
// crossing target and the target's motion by its kind.
#include "DiveTestHost.h"

#include <cmath>
#include <vector>

using namespace dive_test;

TEST(DiveCommon, APredictionIsNearOnlyWhenItExistsAndLiesWithinFiveKilometres)
{
    struct Case
    {
        bool valid;
        float impactX, aimX;
        bool near;
    } cases[] = {
        {true, 4999, 0, true},
        {true, 5001, 0, false},
        {true, 1000, 1000, true},
        // No prediction: the impact stays at the world origin, 1 km from the
        // aim point, yet nothing is near.
        {false, 0, 1000, false},
        {false, 1000, 1000, false},
    };
    for (const Case& c : cases)
    {
        const float impact[3] = {c.impactX, 0, 0}, aim[3] = {c.aimX, 0, 0};
        EXPECT_EQ(AI::dive::isNear(c.valid, impact, aim), c.near) << c.valid << " " << c.impactX << " " << c.aimX;
    }
}

TEST(DiveCommon, TheFallTimeOfABombAndOfAnAircraftBelowItsTarget)
{
    // From 1000 m in level flight: sqrt(2 h / g) = 14.27 s.
    EXPECT_NEAR(AI::dive::fallTime(0, 1000), 14.27, 0.01);
    // Diving at 50 m/s takes less.
    EXPECT_LT(AI::dive::fallTime(-50, 1000), 14.27f);
    // 100 m below the target climbing at 2 m/s: the radicand 4 - 1963 is
    // below 0; the time stays a number, that of a radicand of 0.
    const float below = AI::dive::fallTime(2, -100);
    EXPECT_FALSE(std::isnan(below));
    EXPECT_NEAR(below, 2 * 0.10188248, 1e-5);
}

TEST(DiveCommon, TheDropPressesFollowTheSalvoOfTheWeaponSet)
{
    const float s = AI::dive::kBombPress, l = AI::dive::kBombHold;
    struct Case
    {
        int bombs;
        bool point, all, two, four;
        std::vector<float> presses;
    } cases[] = {
        {3, true, false, false, false, {s, s, s}},
        {4, false, true, false, false, {s, s, s, s}},
        {2, false, false, true, false, {s, l}},
        {1, false, false, true, false, {l}},
        {6, false, false, false, true, {s, s, s, l}},
        {2, false, false, false, true, {s, l}},
        {1, false, false, false, true, {l}},
        {5, false, false, false, false, {l}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AI::dive::bombReleasePresses(c.bombs, c.point, c.all, c.two, c.four), c.presses)
            << c.bombs << " bombs " << c.point << c.all << c.two << c.four;
}

TEST(DiveCommon, ACrossingTargetTurnsTheBearingTowardItsSideOnlyWhenItMovesTheSameWay)
{
    const float W[3] = {0, 0, 1};
    const float V[3] = {100, 0, 0};
    // The target 2500 m ahead and 200 m off to the wing's side, moving along +x.
    const float D[3] = {2500, -3000, 200};
    const float along[3] = {10, 0, 0};
    const float correction = AI::dive::crossingTargetCorrection(D, along, V, W, 2500, 2000, 3000);
    // -30 x min(200 x 0.01, 1) x (1 - 1) x ...: fully faded at 2500 m.
    EXPECT_FLOAT_EQ(correction, 0);
    const float at2000[3] = {1900, -3000, 200};
    const float mid = AI::dive::crossingTargetCorrection(at2000, along, V, W, 2200, 1500, 3000);
    // -30 x 1 x (1 - 0.7) x +1 x (700 / 1500).
    EXPECT_NEAR(mid, -30 * 0.3 * (700.0 / 1500), 1e-3);
    // Moving against the own flight, or too slowly: nothing.
    const float against[3] = {-10, 0, 0}, slow[3] = {0.4f, 0, 0};
    EXPECT_FLOAT_EQ(AI::dive::crossingTargetCorrection(at2000, against, V, W, 2200, 1500, 3000), 0);
    EXPECT_FLOAT_EQ(AI::dive::crossingTargetCorrection(at2000, slow, V, W, 2200, 1500, 3000), 0);
}

TEST(DiveCommon, ATargetAircraftIsLedByItsVelocityAndAStaticOneStandsStill)
{
    flight_test::CFlightHost host;
    SDiveCrew crew(host);
    CFigurePlane target(host, 200);
    target.fly(500, 0, 0, 12, 0, 3);
    const AI::SDiveTarget moving = AI::resolveDiveTarget(crew.plane, 200, nullptr);
    ASSERT_TRUE(moving.found);
    EXPECT_FLOAT_EQ(moving.position[0], 500);
    EXPECT_FLOAT_EQ(moving.velocity[0], 12);
    EXPECT_FLOAT_EQ(moving.velocity[2], 3);
    EXPECT_FALSE(AI::resolveDiveTarget(crew.plane, 999, nullptr).found) << "no such object";
    const float point[3] = {10, 20, 30};
    const AI::SDiveTarget spot = AI::resolveDiveTarget(crew.plane, -1, point);
    ASSERT_TRUE(spot.found);
    EXPECT_FLOAT_EQ(spot.position[1], 20);
    EXPECT_FLOAT_EQ(spot.velocity[0], 0);
}
