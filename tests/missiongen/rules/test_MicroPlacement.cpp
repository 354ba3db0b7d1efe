// The micro-placements of a group inside its location's area.
#include "missiongen/rules/MicroPlacement.h"

#include "missiongen/rules/DistanceConditions.h"
#include "missiongen/rules/PositionRules.h"
#include "platform/win/Rand.h"
#include "tests/missiongen/LocationFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace MissionGeneratorSpace;

namespace
{
// A test builds a phase with group(), gives it a range check with rangeCheck() if the rule needs
// one, and then runs place(). The log member holds the output of the latest place() call alone, so
// a log check has to come before the next placement.
class MicroPlacement : public mgen_test::LocationFixture
{
protected:
    void SetUp() override
    {
        LocationFixture::SetUp();
        // A fixed seed makes the random placements repeat from run to run. It comes after the base
        // fixture's set-up, so the sequence starts here for the test body.
        win::srand(5);
    }

    // An area of that size at the origin with that heading.
    static LocationRecord area(float length, float width, float orientation = 0.0f)
    {
        LocationRecord location;
        location.length = length;
        location.width = width;
        location.orientation = orientation;
        return location;
    }

    // Width comes before length here, the other way round from area(). The rule's creation and
    // addPhase both run inside the capture, so their output reaches neither the console nor log.
    Phase& group(const std::string& name, float width, float length, int32_t rule = KW_RANDOM,
                 const Words& words = {})
    {
        testing::internal::CaptureStdout();
        Phase& phase = addPhase(name, createGeneration(rule, words));
        testing::internal::GetCapturedStdout();
        phase.width = width;
        phase.length = length;
        return phase;
    }

    // The kind must be one that createGeoMicro() knows: EXPECT_NE records a null rule but does not
    // return before the pointer is used. The capture surrounds the placement alone, which lets
    // tests compare the whole log exactly.
    bool place(int32_t kind, const LocationRecord& location, Phase& phase)
    {
        std::unique_ptr<GeoMicro> micro = createGeoMicro(kind);
        EXPECT_NE(micro, nullptr);
        testing::internal::CaptureStdout();
        const bool placed = micro->place(location, phase, *manager);
        log = testing::internal::GetCapturedStdout();
        return placed;
    }

    // The phase's range check from the reference phase.
    void rangeCheck(Phase& phase, const std::string& reference, float range)
    {
        testing::internal::CaptureStdout();
        // The check goes to the phase list and is not added to the phase's own conditions, yet the
        // range placements are expected to find it by its owner.
        phases.addCheck(std::make_unique<RangeCondition>(phase, reference, false, range));
        testing::internal::GetCapturedStdout();
    }

    std::string log;
};

TEST_F(MicroPlacement, OnlyTheSixKeywordsMakeOne)
{
    for (int32_t kind : {KW_RANDOM, KW_CLONE_LOCATION, KW_REAR_BOARD, KW_RANDOM_POS, KW_IN_RANGE, KW_ALONG_RANGE})
        EXPECT_NE(createGeoMicro(kind), nullptr) << kind;
    // KW_AT and KW_IN_1 are keywords too, but they name no micro-placement, so the factory has to
    // answer null for them as it does for KW_NONE.
    for (int32_t kind : {KW_NONE, KW_IN_1, KW_AT, KW_LAND})
        EXPECT_EQ(createGeoMicro(kind), nullptr) << kind;
}

TEST_F(MicroPlacement, CloneLocationStandsOnTheCentre)
{
    open();
    Phase& phase = group("g", 5, 5);
    // A leftover offset shows that the rule writes the zeros itself and does not rely on a fresh
    // phase.
    phase.offsets[0] = 3.0f;
    EXPECT_TRUE(place(KW_CLONE_LOCATION, area(100, 100, 123), phase));
    EXPECT_EQ(phase.offsets[0], 0.0f);
    EXPECT_EQ(phase.offsets[1], 0.0f);
    EXPECT_FLOAT_EQ(phase.placementAngle, 123.0f);
}

TEST_F(MicroPlacement, RandomKeepsTheGroupsCircleInsideTheArea)
{
    open();
    // The circle's diameter is the diagonal, sqrt(6 * 6 + 8 * 8) = 10. In a 10 by 10 area that
    // leaves (10 - 10) / 2 = 0 m of play, so the centre is the one possible place and the exact
    // fit still succeeds.
    Phase& exact = group("exact", 6, 8); // diagonal 10
    EXPECT_TRUE(place(KW_RANDOM, area(10, 10), exact));
    EXPECT_FLOAT_EQ(exact.offsets[0], 0.0f);
    EXPECT_FLOAT_EQ(exact.offsets[1], 0.0f);
    EXPECT_TRUE(exact.placementAngle >= 0.0f && exact.placementAngle < 360.0f);

    // The diagonal of 12 by 1 is about 12.04, more than the area's 10, so the placement is refused
    // and the offsets stay at zero.
    Phase& wide = group("wide", 12, 1);
    EXPECT_FALSE(place(KW_RANDOM, area(10, 10), wide));
    EXPECT_EQ(wide.offsets[0], 0.0f);
    EXPECT_EQ(wide.offsets[1], 0.0f);

    Phase& small = group("small", 6, 8);
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_TRUE(place(KW_RANDOM, area(400, 60), small));
        EXPECT_LE(std::fabs(small.offsets[0]), 195.0f); // (400 - 10) / 2
        EXPECT_LE(std::fabs(small.offsets[1]), 25.0f);  // (60 - 10) / 2
        // The heading is drawn in whole degrees, so rounding it down must not change it.
        EXPECT_EQ(small.placementAngle, std::floor(small.placementAngle));
    }
}

TEST_F(MicroPlacement, RandomPosStaysWithin30DegreesOfTheHeading)
{
    open();
    Phase& phase = group("g", 6, 8);
    // Both start values lie outside the range of headings, so the first draw replaces them.
    float lowest = 1000.0f;
    float highest = -1000.0f;
    for (int i = 0; i < 400; ++i)
    {
        EXPECT_TRUE(place(KW_RANDOM_POS, area(100, 100, 100), phase));
        lowest = std::min(lowest, phase.placementAngle);
        highest = std::max(highest, phase.placementAngle);
    }
    // Around the heading of 100 the whole-degree draws run from 100 - 29 = 71 to 100 + 30 = 130.
    EXPECT_GE(lowest, 71.0f);
    EXPECT_LE(highest, 130.0f);
    // These two bounds demand that the draws come near both ends. A fixed angle or a much narrower
    // spread would pass the limits above but fail here.
    EXPECT_LT(lowest, 80.0f);
    EXPECT_GT(highest, 120.0f);
    // The diagonal of about 283 m does not fit into 100 m, so the size check applies to this rule
    // as well.
    Phase& large = group("large", 200, 200);
    EXPECT_FALSE(place(KW_RANDOM_POS, area(100, 100, 100), large));
    EXPECT_EQ(large.offsets[0], 0.0f);
}

TEST_F(MicroPlacement, RearBoardLinesTheGroupUpAlongTheRearEdge)
{
    open();
    Phase& phase = group("g", 30, 10);
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_TRUE(place(KW_REAR_BOARD, area(100, 20, 77), phase));
        // The group's width runs along the area's length, which leaves 100 - 30 = 70 m for the
        // random shift. The other offset and the heading do not vary between draws.
        EXPECT_TRUE(phase.offsets[0] >= 0.0f && phase.offsets[0] <= 70.0f) << phase.offsets[0];
        EXPECT_FLOAT_EQ(phase.offsets[1], -5.0f);
        EXPECT_FLOAT_EQ(phase.placementAngle, 77.0f);
    }
    Phase& wide = group("wide", 150, 10);
    // The width of 150 exceeds the area's length of 100. The preset 4 proves that a refusal leaves
    // the offsets untouched.
    wide.offsets[0] = 4.0f;
    EXPECT_FALSE(place(KW_REAR_BOARD, area(100, 20, 77), wide));
    EXPECT_EQ(wide.offsets[0], 4.0f); // left as it was
    EXPECT_EQ(wide.offsets[1], 0.0f);
}

TEST_F(MicroPlacement, InRangeRefusesWhatItCannotMeasure)
{
    addPoint("base", 0, 0);
    open();
    // This phase has no range check either, yet the log holds just the type error: the kind of the
    // position rule is tested first.
    Phase& at = group("at", 5, 5, KW_AT, {"base"});
    EXPECT_FALSE(place(KW_IN_RANGE, area(100, 100), at));
    EXPECT_EQ(log, "[geomicro]:error: invalid generation type, ignored.\n");

    Phase& unchecked = group("unchecked", 5, 5);
    EXPECT_FALSE(place(KW_IN_RANGE, area(100, 100), unchecked));
    EXPECT_EQ(log, "[geomicro]:error: no range condition.\n");

    Phase& lost = group("lost", 5, 5, KW_RANDOM_IN_RADIUS, {"base", "100"}); // reports kind 7
    rangeCheck(lost, "nowhere", 1000);
    EXPECT_FALSE(place(KW_IN_RANGE, area(100, 100, 40), lost));
    EXPECT_EQ(log, "[geomicro]:error: from location is NULL.\n");
    // The phase has already taken the area's heading of 40 when the missing reference makes the
    // placement fail, so a false result does not mean an unchanged phase.
    EXPECT_FLOAT_EQ(lost.placementAngle, 40.0f);
}

TEST_F(MicroPlacement, InRangeTooFarAndTooClose)
{
    addPoint("far", 50000, 0);
    addPoint("near", 0, 0);
    open();
    Phase& phase = group("g", 5, 5);
    // The reference is 50 km away and the range 1 km, so no part of the area is in range. The
    // group then goes to the centre with the area's heading, and this counts as success.
    rangeCheck(phase, "far", 1000);
    phase.offsets[0] = 9.0f;
    EXPECT_TRUE(place(KW_IN_RANGE, area(100, 100, 30), phase));
    EXPECT_NE(log.find("[geomicro]:georange: too far case.\n"), std::string::npos) << log;
    EXPECT_EQ(phase.offsets[0], 0.0f);
    EXPECT_EQ(phase.offsets[1], 0.0f);
    EXPECT_FLOAT_EQ(phase.placementAngle, 30.0f);

    Phase& close = group("close", 5, 5);
    // The reference is the centre itself. Test points about 141 m out all lie within 1000 m, so
    // the circle does not cut the area.
    rangeCheck(close, "near", 1000);
    EXPECT_TRUE(place(KW_IN_RANGE, area(100, 100), close));
    EXPECT_NE(log.find("[geomicro]:georange: too close case.\n"), std::string::npos) << log;
}

// The range circle cuts the area: the group moves to the test points'
// distance in a direction between the circle's two crossings.
TEST_F(MicroPlacement, InRangeMovesTheGroupTowardsThePartInRange)
{
    addPoint("base", 0, 0);
    open();
    // Test points 141.4 m out at 0, 45, 90 and 135 degrees from (1000, 0):
    // a range of 1050 m keeps the 90 and 135 degree points only; the edges
    // from the 90 to the 45 degree point and from the 135 to the 0 degree
    // point cross the circle at 71.0 and 37.7 degrees from the centre.
    LocationRecord location = area(100, 100);
    location.x = 1000.0f;
    Phase& phase = group("g", 5, 5);
    // From the base the 0, 45, 90 and 135 degree points are about 1141.4, 1104.5, 1009.9 and 905.5
    // m away, so 1050 separates the first two from the last two.
    rangeCheck(phase, "base", 1050);
    const float reach = std::sqrt(100.0f * 100.0f * 2.0f);
    for (int i = 0; i < 30; ++i)
    {
        ASSERT_TRUE(place(KW_IN_RANGE, location, phase)) << log;
        // Heading 0: the first offset lies along z, the second along x.
        const float dx = phase.offsets[1];
        const float dz = phase.offsets[0];
        // The distance is the same in all draws; the random part is the direction.
        EXPECT_NEAR(std::hypot(dx, dz), reach, 0.01f);
        const float angle = std::atan2(dz, dx) * 57.29578f;
        EXPECT_TRUE(angle >= 37.7f && angle <= 71.0f) << angle;
    }
}

// Two opposite test points in range (0 and 135 degrees): the edge between
// them never leaves the circle.
TEST_F(MicroPlacement, InRangeFailsWhenAnEdgeDoesNotCrossTheCircle)
{
    addPoint("base", -50, -1000);
    open();
    Phase& phase = group("g", 5, 5);
    // The points at 0, 45, 90 and 135 degrees are about 1018.2, 1110.2, 1142.5 and 1101.1 m from
    // the base. A range of 1105 therefore keeps the first and the last.
    rangeCheck(phase, "base", 1105);
    EXPECT_FALSE(place(KW_IN_RANGE, area(100, 100), phase));
    EXPECT_NE(log.find("[geomicro]:error: failed to resolve interception point.\n"), std::string::npos) << log;
    EXPECT_EQ(phase.offsets[0], 0.0f);
    EXPECT_EQ(phase.offsets[1], 0.0f);
}

TEST_F(MicroPlacement, AlongRangeFacesTheReference)
{
    addPoint("east", 5000, 0);
    addPoint("north", 0, 5000);
    addPoint("south", 0, -5000);
    open();
    const struct
    {
        const char* reference;
        float angle;
    } cases[] = {{"east", 0.0f}, {"north", 90.0f}, {"south", 270.0f}};
    // The angle counts from +x towards +z and is kept within 0 to 360, so the south gives 270 and
    // not -90. It replaces the area's heading of 33, while the offsets still come from the range
    // cases.
    for (const auto& c : cases)
    {
        Phase& phase = group(std::string("g_") + c.reference, 5, 5);
        rangeCheck(phase, c.reference, 1000);
        EXPECT_TRUE(place(KW_ALONG_RANGE, area(100, 100, 33), phase)) << c.reference;
        EXPECT_NEAR(phase.placementAngle, c.angle, 0.001f) << c.reference;
        EXPECT_NE(log.find("[geomicro]:georange: too far case.\n"), std::string::npos);
    }
    Phase& unchecked = group("unchecked", 5, 5);
    EXPECT_FALSE(place(KW_ALONG_RANGE, area(100, 100), unchecked));
    // One call reports the missing check twice, and the exact comparison pins both lines.
    EXPECT_EQ(log, "[geomicro]:error: no range condition.\n[geomicro]:error: no range condition.\n");
}
} // namespace
