/*
 * Checks the head shake: four phases run at their own periods and are mixed into a three-part
 * offset, scaled by a deviation and by an amplitude that glides to its target. init() has to come
 * first, as it reads the block and draws the periods and phases; the setters then give targets,
 * update() moves the levels and phases, and getOffset() reads the result. The draws come from the
 * effect sequence, so a test can seed it and predict them. The last test covers the separate
 * reading of the tilt gains.
 */
#include "cameras/HeadShake.h"

#include "objects/StepRandom.h"

#include "platform/common/CfgReader.h"
#include "platform/win/Rand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace SimulationSystem;

namespace
{
// Lets a test switch the shake's output off and on through its owner while the shake itself keeps
// running.
class COwner : public IShakeOwner
{
public:
    bool isCinematicEnabled() const override { return cinematic; }
    bool cinematic = true;
};

// Uses EXPECT_TRUE because a function that returns a value can't use ASSERT_TRUE. The caller keeps
// the reader alive for as long as init() needs the block.
std::unique_ptr<CFGREADER> readText(const char* text)
{
    auto reader = std::make_unique<CFGREADER>();
    EXPECT_TRUE(reader->ParseText(text, std::strlen(text), "shake"));
    return reader;
}

constexpr const char* kShake = "MaxDeviation = 0.1\nHiFreqAmp = 0.3\nPeriods = 0.5, 0.2\n";
} // namespace

TEST(HeadShake, InitReadsTheBlockAndDrawsPeriodsAndPhasesInOrder)
{
    auto block = readText(kShake);
    // Seeding twice with the same number gives the same six draws: the first run records them, the
    // second feeds them to init().
    seedEffectRand(7);
    int r[6];
    for (int& value : r)
        value = effectRand();
    seedEffectRand(7);
    CHeadShake shake;
    shake.init(nullptr, block.get());
    EXPECT_FLOAT_EQ(shake.getMaxDeviation(), 0.1f);
    EXPECT_FLOAT_EQ(shake.getHiFreqAmp(), 0.3f);
    EXPECT_FLOAT_EQ(shake.getPeriod(0), 0.5f);
    // A draw runs from 0 to 32767, so the factor lies between 1 and 1.2. Both periods are drawn
    // before any phase, which is why the phases start at r[2]; swapping the order would change
    // every seeded shake.
    EXPECT_FLOAT_EQ(shake.getPeriod(1), 0.5f * (1.0f + r[0] * 0.2f / 32767.0f));
    EXPECT_FLOAT_EQ(shake.getPeriod(2), 0.2f);
    EXPECT_FLOAT_EQ(shake.getPeriod(3), 0.2f * (1.0f + r[1] * 0.2f / 32767.0f));
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(shake.getPhase(i), r[2 + i] * 6.28f / 32767.0f) << i;
    // The second period of each pair is at most 20 % longer.
    EXPECT_LE(shake.getPeriod(1), 0.6f);
    EXPECT_LE(shake.getPeriod(3), 0.24f);
}

// A view's shakes update with the real time while the simulation is paused:
// their draws leave the C runtime's sequence, which the bodies' steps draw
// from, where it was, so that how long a pause lasted never reaches the
// mission.
TEST(HeadShake, DrawsNothingFromTheSequenceTheBodiesDrawFrom)
{
    auto block = readText(kShake);
    win::srand(11);
    // Elements in braces are evaluated from left to right, so the two numbers are sure to be the
    // first and second of the sequence.
    const int expected[2] = {win::rand(), win::rand()};
    win::srand(11);
    CHeadShake shake;
    shake.init(nullptr, block.get());
    shake.setLevel(1);
    // Four draws of jitter targets every 16 steps.
    for (int step = 0; step < 64; ++step)
        shake.update(0.02f);
    EXPECT_EQ(win::rand(), expected[0]);
    EXPECT_EQ(win::rand(), expected[1]);
}

TEST(HeadShake, DefaultsWithoutKeys)
{
    auto block = readText("Periods = 1\n");
    CHeadShake shake;
    shake.init(nullptr, block.get());
    EXPECT_FLOAT_EQ(shake.getMaxDeviation(), 0.0f);
    EXPECT_FLOAT_EQ(shake.getHiFreqAmp(), 0.5f);
    // One value is not two: every period stays 0.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shake.getPeriod(i), 0.0f);
}

// A deviation that is no finite number counts as the key's default, and
// huge ones keep every offset a number: an offset scales what a turret,
// vehicle or camera publishes, where one NaN would spread.
TEST(HeadShake, OffsetsStayNumbersWhateverTheDeviations)
{
    // 1e39 is beyond the largest float, about 3.4e38, and becomes infinite. 3e38 still fits, but
    // the product of the two deviations does not, so limiting the keys alone would not keep the
    // offset finite.
    for (const char* text : {"MaxDeviation = 1e39\nHiFreqAmp = 1e39\nPeriods = 0.5, 0.2\n",
                             "MaxDeviation = 3e38\nHiFreqAmp = 3e38\nPeriods = 0.5, 0.2\n",
                             "MaxDeviation = -3e38\nHiFreqAmp = 3e38\nPeriods = 0.5, 0.2\n"})
    {
        SCOPED_TRACE(text);
        auto block = readText(text);
        CHeadShake shake;
        shake.init(nullptr, block.get());
        EXPECT_TRUE(std::isfinite(shake.getMaxDeviation()));
        EXPECT_TRUE(std::isfinite(shake.getHiFreqAmp()));
        // Amplitude 0 is the sharp case: infinity times 0 is no number, so an overflow hidden
        // before the scaling would show here.
        for (float amplitude : {0.0f, 0.5f, 1.0f})
        {
            shake.setAmplitude(amplitude);
            shake.setFrequency(1);
            for (int step = 0; step < 50; ++step)
            {
                shake.update(0.02f);
                float offset[3];
                shake.getOffset(offset);
                for (float value : offset)
                    ASSERT_TRUE(std::isfinite(value)) << "amplitude " << amplitude << ", step " << step;
            }
        }
    }
    auto infinite = readText("MaxDeviation = 1e39\nHiFreqAmp = 1e39\n");
    CHeadShake shake;
    shake.init(nullptr, infinite.get());
    EXPECT_EQ(shake.getMaxDeviation(), 0.0f);
    EXPECT_EQ(shake.getHiFreqAmp(), 0.5f);
}

TEST(HeadShake, UpdateTakesTheOffsetFromThePhasesBeforeTheyAdvance)
{
    auto block = readText(kShake);
    seedEffectRand(3);
    CHeadShake shake;
    shake.init(nullptr, block.get());
    shake.setAmplitude(1);
    shake.setFrequency(1);
    float phases[4];
    float periods[4];
    for (int i = 0; i < 4; ++i)
    {
        phases[i] = shake.getPhase(i);
        periods[i] = shake.getPeriod(i);
    }
    // A single step, so the offset can be worked out by hand from the phases saved above. Had the
    // phases advanced first, the sines below would not match.
    shake.update(0.02f);
    // Levels move a tenth of the way.
    EXPECT_FLOAT_EQ(shake.getAmplitude(), 0.1f);
    EXPECT_FLOAT_EQ(shake.getFrequency(), 0.1f);
    // Deviation 0.1 times the amplitude of 0.1 reached in this step, so the offset is scaled by
    // 0.01.
    const float a = 0.1f * 0.1f;
    float offset[3];
    shake.getOffset(offset);
    EXPECT_FLOAT_EQ(offset[0], (std::sin(phases[0]) + 0.3f * std::cos(phases[2])) * a);
    EXPECT_FLOAT_EQ(offset[1], (std::cos(phases[1]) + 0.3f * std::sin(phases[3])) * a);
    EXPECT_FLOAT_EQ(offset[2], (std::cos(phases[0]) + 0.3f * std::sin(phases[3])) * a);
    // No jitter yet: each phase advances by dt x 2 pi / period x frequency.
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(shake.getPhase(i), phases[i] + 0.02f * 6.28f / periods[i] * 0.1f) << i;
    EXPECT_EQ(shake.getSteps(), 1);
}

TEST(HeadShake, LevelsAreClampedAndApproachTheirTargets)
{
    CHeadShake shake;
    // Neither an owner nor a block is required; the levels work without them.
    shake.init(nullptr, nullptr);
    shake.setAmplitude(5);
    shake.setFrequency(-2);
    // The targets are held to 1 and 0. A tenth of the gap per step leaves 0.9 to the power 200 of
    // it, below 1e-9.
    for (int i = 0; i < 200; ++i)
        shake.update(0.02f);
    EXPECT_NEAR(shake.getAmplitude(), 1.0f, 1e-5);
    EXPECT_NEAR(shake.getFrequency(), 0.0f, 1e-5);
}

TEST(HeadShake, OwnerWithoutCinematicGatesTheOffsetWhileThePhasesGoOn)
{
    auto block = readText(kShake);
    COwner owner;
    CHeadShake shake;
    shake.init(&owner, block.get());
    shake.setAmplitude(1);
    shake.setFrequency(1);
    // The amplitude starts at 0 and needs some steps to grow: after 20 it is at about 0.88, enough
    // for a clear offset.
    for (int i = 0; i < 20; ++i)
        shake.update(0.02f);
    float shown[3];
    shake.getOffset(shown);
    EXPECT_NE(shown[0] * shown[0] + shown[1] * shown[1] + shown[2] * shown[2], 0.0f);

    owner.cinematic = false;
    const float phase = shake.getPhase(0);
    shake.update(0.02f);
    EXPECT_NE(shake.getPhase(0), phase);
    // Filled with ones so that the zeros must have been written by getOffset(), not left over from
    // before.
    float gated[3] = {1, 1, 1};
    shake.getOffset(gated);
    EXPECT_EQ(gated[0], 0.0f);
    EXPECT_EQ(gated[1], 0.0f);
    EXPECT_EQ(gated[2], 0.0f);

    // A shake without an owner is never gated.
    CHeadShake free;
    free.init(nullptr, block.get());
    free.setAmplitude(1);
    free.setFrequency(1);
    for (int i = 0; i < 20; ++i)
        free.update(0.02f);
    free.getOffset(shown);
    EXPECT_NE(shown[0] * shown[0] + shown[1] * shown[1] + shown[2] * shown[2], 0.0f);
}

TEST(HeadShake, WithoutPeriodsThePhasesHoldAndStayFinite)
{
    auto block = readText("MaxDeviation = 1\n");
    CHeadShake shake;
    shake.init(nullptr, block.get());
    shake.setAmplitude(1);
    shake.setFrequency(1);
    float phases[4];
    for (int i = 0; i < 4; ++i)
        phases[i] = shake.getPhase(i);
    // Without the key all periods are 0, and dividing by them would make the phases infinite. The
    // 100 steps also pass several rounds of jitter, which must not move the phases either.
    for (int step = 0; step < 100; ++step)
        shake.update(0.02f);
    float offset[3];
    shake.getOffset(offset);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shake.getPhase(i), phases[i]);
    for (float v : offset)
        EXPECT_TRUE(std::isfinite(v));
}

TEST(HeadShake, ZeroStepHoldsThePhases)
{
    auto block = readText(kShake);
    CHeadShake shake;
    shake.init(nullptr, block.get());
    // A frequency above 0 is asked for, so only the step of 0 can be what holds the phase. The 40
    // steps count toward the jitter rounds all the same.
    shake.setFrequency(1);
    const float phase = shake.getPhase(2);
    for (int i = 0; i < 40; ++i)
        shake.update(0.0f);
    EXPECT_EQ(shake.getPhase(2), phase);
}

TEST(ShakeTiltGainsTest, TheCrewsAndTheBotsKeysAndDefaultsAreReadApart)
{
    // Sets two keys for the crew and two for the bots, so each reading mixes given values with
    // defaults and a mix-up of the two groups shows.
    const auto set = readText("accelDirK = 0.5\naccelSideSmooth = 0.25\naccelBotDirSmooth = 0.75\n"
                              "accelBotSideK = 2\n");
    const auto none = readText("");
    struct SCase
    {
        const CFGREADER* config;
        bool bots;
        float expected[4]; // dirK, dirSmooth, sideK, sideSmooth
    };
    // The defaults differ only in the smoothing, 0.05 for the crew and 0.15 for the bots; both
    // gains default to 0.3.
    const SCase cases[] = {
        {set.get(), false, {0.5f, 0.05f, 0.3f, 0.25f}}, // the bots' keys are not the crew's
        {set.get(), true, {0.3f, 0.75f, 2.0f, 0.15f}},  // nor the crew's the bots'
        {none.get(), false, {0.3f, 0.05f, 0.3f, 0.05f}},
        {none.get(), true, {0.3f, 0.15f, 0.3f, 0.15f}},
    };
    for (const SCase& c : cases)
    {
        // No expected value is negative, so a result that was never written stands out.
        float got[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        readShakeTiltGains(*c.config, c.bots, got[0], got[1], got[2], got[3]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(got[i], c.expected[i]) << "bots " << c.bots << ", gain " << i;
    }
}
