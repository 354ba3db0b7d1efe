// Instrument values: the "indicator" lines, smoothing, the animation
// arguments they drive, and the platform's clock and compass.
#include "PlatformTestWorld.h"

#include "drivetrain/PhysIndicators.h"
#include "drivetrain/PlatformIndicators.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform_test;

namespace
{
// Turns config lines into entries that tie a numbered indicator to an animation argument, and
// checks the values that come out. A raw value goes in through setIndicator, update moves its
// smoothed value, and collectArgs scales the result by the entry's range and clamps it to 0 to 1.
// Raw values are kept by number, apart from the entries, so an indicator can be set and read
// without any line for it. The platform tests check the same path with the mission clock and the
// body's heading as sources.
const TIndicatorNames kNames = makeIndicatorNames(" A,B ,, C , D");

struct SIndicators
{
    explicit SIndicators(const char* text)
    {
        reader.ParseText(text, std::strlen(text), "Indicators.txt");
        // The text has to be parsed before init reads it. The return value is kept for the test
        // that counts the variables.
        variables = indicators.init(&reader, kNames);
    }
    // The (argument, value, flags) the entries append.
    std::vector<SAnimationVal> args() const
    {
        // collectArgs appends to the list it is given, so each call starts with a fresh one.
        TAnimationVals list;
        indicators.collectArgs(list);
        return std::vector<SAnimationVal>(list.begin(), list.end());
    }
    CFGREADER reader;
    CPhysIndicators indicators;
    int32_t variables = 0;
};
} // namespace

TEST(IndicatorsTest, NamesAreNumberedFromOneAndBlanksSkipped)
{
    // The blank between the two commas uses up no number, so C is 3 and not 4.
    EXPECT_EQ(kNames, (TIndicatorNames{{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}}));
    EXPECT_TRUE(makeIndicatorNames("").empty());
    EXPECT_TRUE(makeIndicatorNames(nullptr).empty());
    EXPECT_EQ(CPPIndicators::names(),
              (TIndicatorNames{{"PPI_SECONDS", 1}, {"PPI_MINUTES", 2}, {"PPI_HOURS", 3}, {"PPI_COMPASS", 4}}));
    EXPECT_EQ(&CPPIndicators::names(), &CPPIndicators::names()); // built once
}

TEST(IndicatorsTest, LinesBecomeEntriesAndBadLinesAreSkipped)
{
    SIndicators s("indicator = A, 11, 0, 10\n"
                  "indicator = B, 12, 10, 20, 0.5, 3\n"
                  "indicator = E, 13, 0, 1\n"     // no such name
                  "indicator = C, 14, 0\n"        // fewer than four values
                  "indicator = D, 0, 5, 5\n"      // drives nothing, empty range
                  "other = A, 15, 0, 1\n");
    // All six variables are counted, including the skipped lines and the one that is no indicator.
    EXPECT_EQ(s.variables, 6);
    // Four names plus the unused slot 0, as numbering starts at one. The skipped lines do not
    // change this size.
    EXPECT_EQ(s.indicators.getIndicatorCount(), 5);
    const auto& entries = s.indicators.getEntries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].m_iId, 1);
    EXPECT_EQ(entries[0].m_iArgument, 11);
    // Without a sixth value the flags are 1, and without a fifth the smoothing is 1.
    EXPECT_EQ(entries[0].m_iFlags, 1);
    // The entry stores 1 / (10 - 0), so scaling a value later is a multiplication.
    EXPECT_FLOAT_EQ(entries[0].m_fInverseRange, 0.1f);
    EXPECT_EQ(entries[0].m_fSmoothing, 1.0f);
    EXPECT_EQ(entries[1].m_iId, 2);
    EXPECT_EQ(entries[1].m_iFlags, 3);
    EXPECT_EQ(entries[1].m_fSmoothing, 0.5f);
    EXPECT_EQ(entries[2].m_iId, 4);
    // The range 5 to 5 would divide by zero, so its inverse is set to 0 and the entry is still
    // kept.
    EXPECT_EQ(entries[2].m_fInverseRange, 0.0f);

    CPhysIndicators empty;
    EXPECT_EQ(empty.init(nullptr, TIndicatorNames{}), 0);
    EXPECT_EQ(empty.getIndicatorCount(), 0);
    EXPECT_EQ(empty.getIndicator(0), 0.0f);
}

TEST(IndicatorsTest, ValuesOutsideTheArrayReadZeroAndAreNotWritten)
{
    SIndicators s("");
    // With four names the valid indices are 0 to 4. Index 5 is the first one past the end.
    s.indicators.setIndicator(4, 7.0f);
    s.indicators.setIndicator(5, 9.0f);
    s.indicators.setIndicator(-1, 9.0f);
    EXPECT_EQ(s.indicators.getIndicator(4), 7.0f);
    EXPECT_EQ(s.indicators.getIndicator(5), 0.0f);
    EXPECT_EQ(s.indicators.getIndicator(-1), 0.0f);
    EXPECT_EQ(s.indicators.getIndicator(0), 0.0f);
}

TEST(IndicatorsTest, SmoothingJumpsFirstThenMovesItsShareAndArgumentsAreClamped)
{
    SIndicators s("indicator = A, 11, 0, 10, 0.1\n"
                  "indicator = A, 12, 0, 10\n"         // the same value unsmoothed
                  "indicator = B, 13, 0, 10, 0.999\n"  // 0.999 and up: no smoothing
                  "indicator = C, 14, 10, 0\n"         // an inverted range
                  "indicator = D, 15, 5, 5, 1, 65543\n"); // empty range; flags' low 16 bits
    CPhysIndicators& ind = s.indicators;
    ind.setIndicator(1, 5.0f);
    ind.setIndicator(2, 20.0f);
    ind.setIndicator(3, 2.5f);
    ind.setIndicator(4, 99.0f);
    EXPECT_EQ(ind.getSmoothed(1), kIndicatorNotSmoothed);
    ind.update(0.02f);
    EXPECT_EQ(ind.getSmoothed(1), 5.0f); // the first step takes the raw value
    // Smoothing of 0.999 counts as none, so the marker stays in place and the raw value is used.
    EXPECT_EQ(ind.getSmoothed(2), kIndicatorNotSmoothed);
    ind.setIndicator(1, 15.0f);
    ind.update(123.0f); // per step: dt is not used
    // One step covers a tenth of the gap: 5 + 0.1 * (15 - 5) = 6.
    EXPECT_FLOAT_EQ(ind.getSmoothed(1), 6.0f);

    const std::vector<SAnimationVal> args = s.args();
    ASSERT_EQ(args.size(), 5u);
    // Argument 11 uses the smoothed 6 of 10, while 12 uses the raw 15 and is clamped to 1. The
    // inverted range gives (2.5 - 10) / (0 - 10) = 0.75, the empty range gives 0, and 65543 is
    // 65536 + 7, which leaves flags of 7.
    const struct
    {
        int32_t argument;
        float value;
        uint16_t flags;
    } expected[] = {{11, 0.6f, 1}, {12, 1.0f, 1}, {13, 1.0f, 1}, {14, 0.75f, 1}, {15, 0.0f, 7}};
    for (size_t i = 0; i < args.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(args[i].m_iId, expected[i].argument);
        EXPECT_FLOAT_EQ(args[i].m_fValue, expected[i].value);
        EXPECT_EQ(args[i].m_uFlags, expected[i].flags);
    }
}

namespace
{
class PlatformIndicatorsTest : public CDoublesTest
{
};
} // namespace

TEST_F(PlatformIndicatorsTest, TheClockReadsTheMissionTime)
{
    SPlatform p(host, "indicator = PPI_HOURS, 21, 0, 24\nindicator = PPI_SECONDS, 22, 0, 60\n");
    CPPIndicators* ind = p->getIndicators();
    ASSERT_NE(ind, nullptr);
    EXPECT_EQ(ind->getEntries().size(), 2);
    host.hasMission = true;
    host.clock.hour = 12;
    host.clock.minute = 30;
    host.clock.seconds = 45.75f;
    p.step();
    // The fraction of a second is dropped, so 45.75 reads as 45.
    EXPECT_EQ(ind->getIndicator(PPI_SECONDS), 45.0f);
    EXPECT_EQ(ind->getIndicator(PPI_MINUTES), 30.0f);
    // Hours carry the minutes as a fraction, 12 + 30 / 60, but leave out the seconds.
    EXPECT_FLOAT_EQ(ind->getIndicator(PPI_HOURS), 12.5f);
    TAnimationVals args;
    p->collectArgValues(args);
    // Without this flag the loop would pass unnoticed if argument 21 were absent from the list.
    bool hours = false;
    for (const SAnimationVal& value : args)
        if (value.m_iId == 21)
        {
            hours = true;
            EXPECT_FLOAT_EQ(value.m_fValue, 12.5f / 24.0f);
        }
    EXPECT_TRUE(hours);

    // Without a mission the clock keeps its last values.
    host.hasMission = false;
    // The hour is changed so that a clock still being read would show up as a different value.
    host.clock.hour = 3;
    p.step();
    EXPECT_FLOAT_EQ(ind->getIndicator(PPI_HOURS), 12.5f);
}

TEST_F(PlatformIndicatorsTest, TheCompassStaysWithinAFullCircle)
{
    SPlatform p(host, "");
    CPPIndicators* ind = p->getIndicators();
    ASSERT_NE(ind, nullptr);
    // Lies outside the compass range, so the first reading counts as a change.
    float previous = -1.0f;
    int changes = 0;
    // About 65 headings over nearly two turns in each direction, so negative angles and those
    // beyond a full circle are covered.
    for (float heading = -12.0f; heading <= 12.0f; heading += 0.37f)
    {
        SCOPED_TRACE(heading);
        p->setHeading(heading);
        ind->update(0.02f);
        const float compass = ind->getIndicator(PPI_COMPASS);
        EXPECT_GE(compass, 0.0f);
        // The upper end is included because a tiny negative angle plus a full circle can round to
        // the full circle.
        EXPECT_LE(compass, 360.0f);
        // The heading's first axis, as the compass reads it.
        double world[16];
        p->getCurrentWorldMatrix(world);
        // atan2 answers between minus and plus half a circle, so negative angles are moved up by a
        // full one: -90 degrees becomes 270.
        float expected = std::atan2(static_cast<float>(world[2]), static_cast<float>(world[0]));
        if (expected < 0)
            expected += 6.2831855f;
        EXPECT_NEAR(compass, expected * 57.295776f, 1e-3f);
        changes += compass != previous;
        previous = compass;
    }
    // Guards against a compass that stands still, which would pass the range checks alone.
    EXPECT_GT(changes, 50);
}
