// The sway oscillator: its start, the glide of amplitude and frequency, the
// bounds of the offset, the phase steps and the jitter draws.
#include "world/CameraOperatorMotion.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// The reader block is a local that ends with this function, while the motion is returned by value
// and outlives it.
CCameraOperatorMotion makeMotion(const char* text)
{
    CFGREADER block;
    block.ParseText(text, std::strlen(text), "Motion.txt");
    CCameraOperatorMotion motion;
    initShakeOscillator(motion, &block);
    return motion;
}
} // namespace

TEST(CameraOperatorMotion, ItStartsAtRestWithRandomPhasesAndLengthenedPeriods)
{
    // The first two values land in periods[0] and periods[2]; slots 1 and 3 hold the same values
    // lengthened by a random share of up to a fifth, so 2 gives 2 to 2.4. The third value, 9,
    // reaches none of the four slots.
    const CCameraOperatorMotion m = makeMotion("MaxDeviation = 2\nPeriods = 2, 4, 9\n");
    EXPECT_FLOAT_EQ(m.maxDeviation, 2);
    EXPECT_FLOAT_EQ(m.periods[0], 2);
    EXPECT_GE(m.periods[1], 2);
    EXPECT_LE(m.periods[1], 2.4f);
    EXPECT_FLOAT_EQ(m.periods[2], 4);
    EXPECT_GE(m.periods[3], 4);
    EXPECT_LE(m.periods[3], 4.8f);
    for (float phase : m.phases)
    {
        EXPECT_GE(phase, 0);
        EXPECT_LE(phase, 6.29f);
    }
    for (float c : m.offset)
        EXPECT_EQ(c, 0);
    EXPECT_EQ(m.amp, 0);
    EXPECT_EQ(m.stepCount, 0);
}

TEST(CameraOperatorMotion, AmplitudeAndFrequencyGlideToTheirTargetsAndBoundTheOffset)
{
    CCameraOperatorMotion m = makeMotion("MaxDeviation = 3\nPeriods = 1, 2\n");
    m.setAmplitude(5); // clamped to 1
    m.setFrequency(1);
    EXPECT_FLOAT_EQ(m.ampTarget, 1);
    float phases[4];
    std::memcpy(phases, m.phases, sizeof phases);
    for (int n = 1; n <= 15; ++n)
    {
        m.step(0.02f);
        // Each step closes a tenth of the gap to the target of 1: 0.1 after one step, 0.19 after
        // two, about 0.79 after fifteen.
        const float expected = 1 - std::pow(0.9f, static_cast<float>(n));
        EXPECT_NEAR(m.amp, expected, 1e-5f) << n;
        EXPECT_NEAR(m.freq, expected, 1e-5f) << n;
        // Until step 16 the jitter stays 0: each phase moves by dt x 6.28 / period x freq.
        for (int k = 0; k < 4; ++k)
        {
            // m.freq is read after the step, so the phase must advance with the frequency already
            // updated. On step 1 with a period of 1 that is 0.02 x 6.28 x 0.1, about 0.0126.
            EXPECT_NEAR(m.phases[k], phases[k] + 0.02f * 6.28f / m.periods[k] * m.freq, 1e-5f) << n << " " << k;
            phases[k] = m.phases[k];
        }
        for (float c : m.offset)
            EXPECT_LE(std::fabs(c), 1.5f * 3 * m.amp + 1e-5f);
    }
    for (float t : m.jitterTargets)
        EXPECT_EQ(t, 0);
    // This is the sixteenth step, the first to draw jitter targets. The test asks for one positive
    // target, not four, because the draws are random.
    m.step(0.02f);
    int drawn = 0;
    for (float t : m.jitterTargets)
    {
        EXPECT_LE(t, 0.5f);
        drawn += t > 0;
    }
    EXPECT_GT(drawn, 0);
}

TEST(CameraOperatorMotion, WithoutDeviationOrPeriodsItStaysStill)
{
    // No deviation: the offset stays 0 while the phases run.
    CCameraOperatorMotion a = makeMotion("Periods = 1, 1\n");
    a.setAmplitude(1);
    a.setFrequency(1);
    const float start = a.phases[0];
    for (int i = 0; i < 50; ++i)
        a.step(0.02f);
    EXPECT_EQ(a.offset[0], 0);
    EXPECT_GT(a.phases[0], start);
    // No periods (or one value): the phases keep still instead of dividing by zero.
    for (const char* text : {"MaxDeviation = 1\n", "MaxDeviation = 1\nPeriods = 3\n", "MaxDeviation = 1\nPeriods = 0, -2\n"})
    {
        CCameraOperatorMotion b = makeMotion(text);
        b.setAmplitude(1);
        b.setFrequency(1);
        float phases[4];
        std::memcpy(phases, b.phases, sizeof phases);
        // Forty steps go past the sixteenth, so the phases must also hold still once jitter can be
        // drawn.
        for (int i = 0; i < 40; ++i)
            b.step(0.02f);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(b.phases[k], phases[k]) << text;
        for (float c : b.offset)
            EXPECT_TRUE(std::isfinite(c));
    }
}

TEST(CameraOperatorMotion, AZeroFrequencyBringsThePhasesToRest)
{
    CCameraOperatorMotion m = makeMotion("MaxDeviation = 1\nPeriods = 1, 1\n");
    m.setAmplitude(1);
    m.setFrequency(1);
    for (int i = 0; i < 100; ++i)
        m.step(0.02f);
    m.setFrequency(0);
    // After 300 steps the frequency has shrunk by 0.9 to the power 300, far below what the
    // tolerance can see.
    for (int i = 0; i < 300; ++i)
        m.step(0.02f);
    const float before = m.phases[0];
    m.step(0.02f);
    EXPECT_NEAR(m.phases[0], before, 1e-6f);
}
