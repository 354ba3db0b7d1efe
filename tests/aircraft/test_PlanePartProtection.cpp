// The armour of an aircraft's hit convexes: the "PlanePartProtection"
// blocks with their messages, and the queries of direct hits and of
// explosions by the direction they come from.
#include "PlaneTestHost.h"

#include "aircraft/PlanePartProtection.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace SimulationSystem;
using aircraft_test::CReports;
using aircraft_test::SPlane;

namespace
{
// Parses the text as if it were an aircraft's file and returns what the reading made of it,
// starting from an empty map. The name given to the parser comes back in the reports, so kFn has
// to carry the same one.
TPlanePartProtectionMap readText(const std::string& text)
{
    CFGREADER reader;
    reader.ParseText(text.data(), text.size(), "Plane.txt");
    TPlanePartProtectionMap map;
    readPlanePartsProtection(reader, map);
    return map;
}

// The beginning shared by the expected reports. They are compared as whole strings, line breaks
// included.
const std::string kFn = "SimulationSystem::CPlane::initPlanePartsProtection: File name:\n\"Plane.txt\"\n\nBlock "
                        "[PlanePartProtection]";

// The identity frame: forward, up, right.
constexpr double kLevel[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
} // namespace

TEST(PlanePartProtection, BlocksAreReadWithTheirDefaultsAndTheFirstOfANameWins)
{
    // Must exist before the text is read, or the reports of the reading would not be collected.
    CReports reports;
    const TPlanePartProtectionMap map = readText(R"(
PlanePartProtection {
    PartName = "~armor01"
    DirectHitArmor = 8
    SphereHitProtection = 4
    SphereHitProtectionBox {
        BackArmor = 1; FrontArmor = 2; BottomArmor = 3; TopArmor = 4; LeftArmor = 5; RightArmor = 6
        AngleBackFrontAxis = 90; AngleBottomTopAxis = 0; AngleSideAxis = 60
    }
}
PlanePartProtection { PartName = "~armor01"; DirectHitArmor = 99 }
PlanePartProtection { PartName = "Plate"; DirectHitArmor = 2 }
PlanePartProtection { DirectHitArmor = 3 }
)");
    // Neither the repeated name nor the missing one is reported. The streamed front() is evaluated
    // only when the check fails, so it is not called on an empty list.
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
    // Four blocks give three entries: the second "~armor01" is dropped, and its 99 does not
    // replace the 8.
    ASSERT_EQ(map.size(), 3u);
    const SPlanePartProtection& armour = map.at("~armor01");
    EXPECT_EQ(armour.DirectHitArmor, 8);
    EXPECT_EQ(armour.SphereHitProtection, 4);
    EXPECT_TRUE(armour.hasBox);
    // The text numbers the sides in the order of the array: back, front, bottom, top, left, right.
    for (int i = 0; i < kProtectionBoxSides; ++i)
        EXPECT_EQ(armour.ExplosionHitProtectionBox[i], i + 1);
    // The angles are kept as cosines. In float arithmetic the cosine of 90 degrees comes out a
    // hair below zero, so the same expression is compared instead of 0.
    EXPECT_EQ(armour.axisCos[0], std::cos(90 * Kestrin::g_DegToRad));
    EXPECT_LT(armour.axisCos[0], 0.0f);
    EXPECT_EQ(armour.axisCos[1], 1.0f);
    EXPECT_FLOAT_EQ(armour.axisCos[2], 0.5f);
    const SPlanePartProtection& plate = map.at("Plate");
    EXPECT_EQ(plate.DirectHitArmor, 2);
    EXPECT_EQ(plate.SphereHitProtection, 0);
    EXPECT_FALSE(plate.hasBox);
    // -1 marks a side that was not given, which differs from a side given as 0.
    EXPECT_EQ(plate.ExplosionHitProtectionBox[3], -1);
    EXPECT_EQ(plate.axisCos[1], 0);
    // A block without a name is kept under the empty name.
    EXPECT_EQ(map.at("").DirectHitArmor, 3);
}

TEST(PlanePartProtection, FaultsAreReportedAndLeaveTheirFields)
{
    CReports reports;
    const TPlanePartProtectionMap map = readText(R"(
PlanePartProtection {
    DirectHitArmor = 6
    PartName = "Seat"
    DirectHitArmor = -5
    SphereHitProtection = -1
    Thickness = 3
    DirectHitArmor
    Plate { }
    SphereHitProtectionBox { FrontArmor = 10; LeftArmor = -2; AngleSideAxis = 91; AngleBottomTopAxis = -1; Colour = 1 }
    SphereHitProtectionBox { BackArmor = 7 }
}
)");
    const std::string box = kFn + "/[SphereHitProtectionBox]:\nPartName = \"Seat\"\n\n";
    const std::string block = kFn + ":\nPartName = \"Seat\"\n\n";
    // The reports come in the order of the text. A known name without a value, the bare
    // DirectHitArmor, counts as an unknown variable, hence two of those in a row.
    EXPECT_EQ(reports.texts,
              (std::vector<std::string>{
                  block + "DirectHitArmor < 0! (DirectHitArmor = -5.000000) (result 20)",
                  block + "SphereHitProtection < 0! (SphereHitProtection = -1.000000) (result 20)",
                  block + "Unknown variable found! (result 1)",
                  block + "Unknown variable found! (result 1)",
                  block + "Unknown block found! (result 1)",
                  box + "ExplosionHitProtectionBox[4] < 0! (ExplosionHitProtectionBox[4] = -2.000000) (result 20)",
                  box + "AngleSideAxis is out of range: [0...90] deg! (AngleSideAxis = 91.000000) (result 20)",
                  box + "AngleBottomTopAxis is out of range: [0...90] deg! (AngleBottomTopAxis = -1.000000) (result "
                        "20)",
                  box + "Unknown variable found! (result 1)",
                  block + "The duplicate of block [SphereHitProtectionBox] is found! (result 26)",
              }));
    const SPlanePartProtection& seat = map.at("Seat");
    // The earlier valid value stays; the second box adds to the first.
    EXPECT_EQ(seat.DirectHitArmor, 6);
    // A refused value leaves the default: 0 for the protection and the cosines, -1 for a side.
    EXPECT_EQ(seat.SphereHitProtection, 0);
    EXPECT_EQ(seat.ExplosionHitProtectionBox[0], 7);
    EXPECT_EQ(seat.ExplosionHitProtectionBox[1], 10);
    EXPECT_EQ(seat.ExplosionHitProtectionBox[4], -1);
    EXPECT_EQ(seat.axisCos[1], 0);
    EXPECT_EQ(seat.axisCos[2], 0);
}

TEST(PlanePartProtection, TheBoxValueIsChosenByTheFirstAxisWhoseConeHoldsTheDirection)
{
    // Only the front side is given, and its cosines stay 0, so the first axis accepts whatever
    // reaches it. A side left at -1 falls back to SphereHitProtection, here 3.
    SPlanePartProtection front;
    front.SphereHitProtection = 3;
    front.ExplosionHitProtectionBox[1] = 10;
    front.hasBox = true;
    // The copy keeps the 3 as the answer for directions that lie in no cone.
    SPlanePartProtection cones = front;
    for (int i = 0; i < kProtectionBoxSides; ++i)
        cones.ExplosionHitProtectionBox[i] = static_cast<float>(i + 1);
    cones.axisCos[0] = std::cos(45 * Kestrin::g_DegToRad);
    cones.axisCos[1] = std::cos(45 * Kestrin::g_DegToRad);
    // Cosine 1 is an angle of 0 degrees.
    cones.axisCos[2] = 1;
    struct SCase
    {
        const SPlanePartProtection* protection;
        float direction[3];
        float answer;
    };
    const SCase cases[] = {
        // Cosine 0 always passes on the first axis: ahead-going fragments hit
        // the back, which is not given.
        {&front, {1, 0, 0}, 3},
        {&front, {0.1f, 1, 0}, 3},
        {&front, {-1, 0.5f, 0}, 10},
        {&front, {0, 1, 0}, 10},
        {&front, {0, 0, 0}, 10},
        // Within 45 degrees of the nose axis, then of the vertical; the
        // lateral axis passes only exactly along it.
        {&cones, {2, 1, 0}, 1},
        {&cones, {-2, -1, 0}, 2},
        {&cones, {1, 2, 0}, 3},
        {&cones, {1, -2, 0}, 4},
        {&cones, {0, 0, 5}, 5},
        {&cones, {0, 0, -1}, 6},
        {&cones, {1, 1, 1}, 3},
    };
    // The direction is the way the fragments travel, so a positive component along the nose
    // strikes the back, and zero counts as the front. For {1, 2, 0} the nose cosine is 0.447,
    // below 0.707, but the vertical one is 0.894, which gives the bottom's 3. For {1, 1, 1} each
    // cosine is 0.577, no cone holds it, and SphereHitProtection answers.
    for (const SCase& test : cases)
        EXPECT_EQ(getBoxProtection(*test.protection, test.direction, kLevel), test.answer)
            << test.direction[0] << ", " << test.direction[1] << ", " << test.direction[2];

    // The axes are the aircraft's: turned 90 degrees to the left, its nose
    // points along world -z.
    const double turned[3][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
    // Along the turned nose this strikes the back, 1. Measured on the world's axes it would run
    // along the lateral axis and answer 6.
    const float alongNose[3] = {0, 0, -1};
    EXPECT_EQ(getBoxProtection(cones, alongNose, turned), 1);
}

namespace
{
class PlanePartProtectionTest : public ::testing::Test
{
protected:
    // The host is a member of the fixture, so it outlives the aircraft that each test builds on
    // it.
    CDamageHost host;
};
} // namespace

TEST_F(PlanePartProtectionTest, AnAircraftAnswersItsPartsProtection)
{
    SPlane plane(host, aircraft_test::shippedConfig("pipit"));
    // The protection blocks have been read once this returns; the queries below need no further
    // call.
    ASSERT_TRUE(plane->initKestrin());
    CReports reports;
    // Directions of travel again: ahead strikes the back plate, behind the front, and above comes
    // down on the top. A null direction asks for the direct hit's armour instead.
    const float ahead[3] = {1, 0, 0};
    const float behind[3] = {-1, 0, 0};
    const float above[3] = {0, -1, 0};
    // The shipped Pipit: a back plate of 8 with a box, a windscreen without.
    EXPECT_EQ(plane->getPlanePartProtection("~armor01", nullptr), 8);
    EXPECT_EQ(plane->getPlanePartProtection("~armor01", ahead), 8);
    EXPECT_EQ(plane->getPlanePartProtection("~armor01", behind), 2);
    EXPECT_EQ(plane->getPlanePartProtection("~armor01", above), 4);
    EXPECT_EQ(plane->getPlanePartProtection("Blister0", nullptr), 1);
    // Without a box the direction does not matter, and the general explosion value answers.
    EXPECT_EQ(plane->getPlanePartProtection("Blister0", ahead), 0.5f);
    // A part without a block has no protection, and asking for it is no fault. A null name also
    // answers 0 but is reported.
    EXPECT_EQ(plane->getPlanePartProtection("WingL_In_0", ahead), 0);
    EXPECT_TRUE(reports.texts.empty());
    EXPECT_EQ(plane->getPlanePartProtection(nullptr, ahead), 0);
    EXPECT_EQ(reports.texts, (std::vector<std::string>{
                                 "SimulationSystem::CPlane::getPlanePartProtection: Input pointer to sConvexName is "
                                 "NULL!\n\nAirplane model name: \"Pipit\" (result 16)"}));
    // Read once: a second read keeps the first blocks' values.
    plane->initPlanePartsProtection();
    // One entry for each of the two part names, not doubled by the second read.
    EXPECT_EQ(plane->getPartProtection().size(), 2u);
}
