/*
 * Checks how long a gunner needs to recognise a vehicle and how that delay gates the vehicle as a
 * target. The delay comes from the skill level, distance, bearing and a random draw. The
 * recognition memory asks for it once at first sight, admits the vehicle when it has run out, and
 * later drops the entry.
 */
#include "ai/ground/platformturret/TargetRecognition.h"

#include "ai/ground/platformturret/GunnerLevel.h"

#include <gtest/gtest.h>

using namespace AI;

TEST(TargetRecognition, DelayByDistanceBearingAndDraw)
{
    constexpr double kDeg = 0.017453292519943295;
    struct Case
    {
        double distance, bearingDegrees;
        int32_t randValue;
        double seconds; // the delay in seconds at 50 ticks a second
    };
    // The bearing factor is 0.1 near the axis and climbs to 1 at 15 degrees. At 10 degrees it is
    // 0.45 + 0.1 = 0.55, so 15 s become 8.25 s.
    const Case cases[] = {
        {2000, 30, 0, 15},          // 30 s x 0.5
        {2000, 30, 32767, 60},      // 30 s x 2
        {2000, -30, 0, 15},         // either side
        {100, 3, 0, 0.15},          // 30 x 0.1 x 0.1 x 0.5
        {100, 3, 32767, 0.6},       // 30 x 0.1 x 0.1 x 2
        {2000, 15, 0, 15},          // 15 degrees: no reduction
        {2000, 10, 0, 15 * (0.0872664 * 5.1566195 + 0.1)},
    };
    for (const Case& c : cases)
    {
        const int32_t ticks =
            computeRecognitionDelayTicks(30.0f, c.distance, c.bearingDegrees * kDeg, c.randValue, 1.0f);
        // The result is in whole ticks of 0.02 s, so the tolerance leaves room for just over one.
        EXPECT_NEAR(ticks / 50.0, c.seconds, 0.03) << c.distance << " " << c.bearingDegrees;
    }
    // The last argument scales the delay: 30 s x 0.5 x 2 = 30 s, or 1500 ticks.
    EXPECT_EQ(computeRecognitionDelayTicks(30.0f, 2000, 0.6, 0, 2.0f), 1500);
}

TEST(TargetRecognition, DelayEntryBySkillLevel)
{
    SRecognitionDelays delays;
    const float expected[][2] = {{0, 15}, {1, 60}, {2, 30}, {3, 15}, {4, 15}, {7, 60}, {-1, 60}};
    for (const auto& e : expected)
        EXPECT_FLOAT_EQ(delays.forLevel(static_cast<int32_t>(e[0])), e[1]) << e[0];
}

TEST(TargetRecognition, EveryGunnerTableTakesTheSameEntryOfALevel)
{
    const int32_t cases[][2] = {{0, GUNNER_LEVEL_HIGH}, {1, GUNNER_LEVEL_LOW},  {2, GUNNER_LEVEL_MED},
                                {3, GUNNER_LEVEL_HIGH}, {4, GUNNER_LEVEL_HIGH}, {5, GUNNER_LEVEL_LOW},
                                {255, GUNNER_LEVEL_LOW}, {-1, GUNNER_LEVEL_LOW}};
    // Four different delays, each one more than its index, show which entry was read.
    const SRecognitionDelays delays{1, 2, 3, 4};
    for (const auto& [level, entry] : cases)
    {
        EXPECT_EQ(gunnerLevelEntry(level), entry) << "level " << level;
        EXPECT_FLOAT_EQ(delays.forLevel(level), static_cast<float>(entry + 1)) << "level " << level;
    }
}

TEST(TargetRecognition, VehicleIsACandidateOnlyAfterItsDelayAndForgottenAfterTenMinutes)
{
    CTargetRecognition recognition;
    int32_t asked = 0;
    auto delay = [&] {
        ++asked;
        return 750;
    };
    // The first sighting at tick 100 fixes the delay of 750, so admission starts at exactly 850
    // and the callback is not asked again.
    EXPECT_FALSE(recognition.admit(5, 100, delay));
    EXPECT_FALSE(recognition.admit(5, 849, delay));
    EXPECT_TRUE(recognition.admit(5, 850, delay));
    EXPECT_EQ(asked, 1);
    const SRecognitionEntry* entry = recognition.find(5);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->recognized);
    EXPECT_EQ(entry->firstSeenTick, 100);
    // 30000 ticks are 600 s at 50 ticks a second, counted from the admission at 850 and not from
    // the first sighting at 100.
    EXPECT_EQ(entry->forgetAtTick, 850 + 30000);

    recognition.forget(850 + 30000);
    EXPECT_EQ(recognition.size(), 1u); // not before its tick
    recognition.forget(850 + 30001);
    EXPECT_EQ(recognition.size(), 0u);
    EXPECT_FALSE(recognition.admit(5, 40000, delay)); // seen afresh
    EXPECT_EQ(asked, 2);
}
