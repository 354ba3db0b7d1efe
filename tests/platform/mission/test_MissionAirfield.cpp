// Airfields in mission files: services, the chart and the plane entries,
// read, written and read again.
#include "platform/mission/MissionFile.h"
#include "platform/mission/MissionFileWriter.h"
#include "platform/mission/MissionObject.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

using namespace MissionManagerSpace;

namespace
{
// The airfield has three chart points and two plane entries. A Point gives its type first and then
// two map coordinates, so 'Point = 2, -1000, 0' is type 2 at x = -1000. The first plane sets many
// keys, while the second gives just a script and fuel and so shows what the rest default to.
const char* kAirfield = "Mission { Type = 2 }\n"
                        "Airfield\n{\n  Index = 3; Script = \"af.txt\"; Name = \"North\"; Callsign = 7; Callnum = 2\n"
                        "  ReturnPlanes = 1; Hydrodrome = 1; RepairFriendlies = 1; RefuelTime = 2.5; "
                        "MaintenanceRadius = 900\n"
                        "  Chart { Point = 0, -50, 20; Point = 2, 0, 0; Point = 2, -1000, 0 }\n"
                        "  Plane { Script = \"planes/fighter.txt\"; Name = \"Red 1\"; SetIndex = 1; Number = 3;\n"
                        "          Renewable = 1; RenewTime = 60; Callnum = 19; Altitude = 500; AvSkins = \"a;b\" }\n"
                        "  Plane { Script = \"planes/bomber.txt\"; Fuel = 0.5 }\n}\n";

// The name passed here is no file on disk. It is what the reader puts before the line number in
// its messages, so the expected errors below start with 'af.mission:'.
bool read(const std::string& text, MissionContent& content, std::string& error)
{
    return MissionFileReader::readText(text.data(), text.size(), "af.mission", content, error);
}
} // namespace

// The same checks run twice. Pass 0 looks at the handwritten text, then writes it out and reads
// that back, and pass 1 looks at the result. A value that the writer drops or changes therefore
// passes the first time and fails the second.
TEST(MissionAirfield, itsServicesChartAndPlanesReadAndWriteBack)
{
    MissionContent content;
    std::string error;
    ASSERT_TRUE(read(kAirfield, content, error)) << error;
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_EQ(content.objects.size(), 1u);
        // The cast to a reference throws when the object is of another class, which ends the test.
        // The result refers into content and lives no longer than the object there.
        const auto& airfield = dynamic_cast<const MAirfield&>(*content.objects[0]);
        EXPECT_TRUE(airfield.getReturnPlanes());
        EXPECT_TRUE(airfield.getHydrodrome());
        EXPECT_TRUE(airfield.getRepairFriendlies());
        // The text has no key for rearming and none for the repair time, so false here and 4 below
        // are defaults. They must also hold after the round trip.
        EXPECT_FALSE(airfield.getRearmFriendlies());
        EXPECT_FLOAT_EQ(airfield.getRefuelTime(), 2.5f);
        EXPECT_FLOAT_EQ(airfield.getRepairTime(), 4);
        EXPECT_EQ(airfield.getMaintenanceRadius(), 900);
        ASSERT_TRUE(airfield.checkVPP());
        ASSERT_EQ(airfield.getVPP().size(), 3u);
        // Index 2 is the third Point of the text, so the chart keeps the order in which its points
        // were written.
        EXPECT_EQ(airfield.getVPP()[2].type, 2);
        EXPECT_DOUBLE_EQ(airfield.getVPP()[2].x, -1000);
        EXPECT_DOUBLE_EQ(airfield.getVPP()[0].y, 20) << "map z in the second coordinate";
        ASSERT_EQ(airfield.getPlanes().size(), 2u);
        const PlaneDesc& first = airfield.getPlanes()[0];
        EXPECT_EQ(first.Script, "planes/fighter.txt");
        EXPECT_EQ(first.SetIndex, 1);
        EXPECT_EQ(first.Number, 3);
        EXPECT_EQ(first.Renewable, 1);
        EXPECT_EQ(first.RenewTime, 60);
        EXPECT_EQ(first.Callnum, 19);
        EXPECT_DOUBLE_EQ(first.Altitude, 500);
        EXPECT_EQ(first.AvSkins, "a;b");
        EXPECT_FLOAT_EQ(airfield.getPlanes()[1].Fuel, 0.5f);
        EXPECT_EQ(airfield.getPlanes()[1].Number, -1) << "unlimited unless given";
        std::string text;
        // Writing comes before the content is emptied, since the content is what gets written.
        ASSERT_TRUE(MissionFileWriter::writeText(content, text, error)) << error;
        // Starting from empty content makes sure that the objects of the next pass come from the
        // written text alone. The references airfield and first are dead from here on.
        content = MissionContent{};
        ASSERT_TRUE(read(text, content, error)) << error << "\n" << text;
    }
}

// The first vehicle sets some service keys and the second sets none, so given values and defaults
// are checked side by side. Two passes again cover the handwritten text and the written one.
TEST(MissionAirfield, aMaintenanceVehicleTakesTheServicesOfAnAirfieldAndWritesThemBack)
{
    const char* text = "Mission { Type = 0 }\n"
                       "Vehicle { Index = 4; Script = \"v/truck.txt\"; RepairTime = 50; RehealTime = 0; RearmTime = 7.5\n"
                       "          MaintenanceRadius = 60; RefuelFriendlies = 1; AILevel = 1 }\n"
                       "Vehicle { Index = 5; Script = \"v/truck.txt\" }\n";
    MissionContent content;
    std::string error;
    ASSERT_TRUE(read(text, content, error)) << error;
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_EQ(content.objects.size(), 2u);
        const auto& served = dynamic_cast<const MVehicle&>(*content.objects[0]);
        EXPECT_FLOAT_EQ(served.getRepairTime(), 50);
        // A time of 0 given in the file is a value like any other and has to come back as 0 from
        // the written text too.
        EXPECT_FLOAT_EQ(served.getRehealTime(), 0);
        EXPECT_FLOAT_EQ(served.getRearmTime(), 7.5f);
        EXPECT_FLOAT_EQ(served.getRefuelTime(), 1) << "the default";
        EXPECT_EQ(served.getMaintenanceRadius(), 60);
        EXPECT_TRUE(served.getRefuelFriendlies());
        EXPECT_EQ(served.getAILevel(), 1) << "the craft keys still read";
        const auto& plain = dynamic_cast<const MVehicle&>(*content.objects[1]);
        EXPECT_EQ(plain.getMaintenanceRadius(), 0) << "serves nobody unless given";
        EXPECT_FLOAT_EQ(plain.getRepairTime(), 4);
        std::string written;
        ASSERT_TRUE(MissionFileWriter::writeText(content, written, error)) << error;
        content = MissionContent{};
        ASSERT_TRUE(read(written, content, error)) << error << "\n" << written;
    }
    ASSERT_FALSE(read("Vehicle { Index = 4; Script = \"v.txt\"; MaintenanceRadius = -1 }\n", content, error));
}

TEST(MissionAirfield, aPlaneWithoutScriptOrAnotherBlockIsRefused)
{
    MissionContent content;
    std::string error;
    EXPECT_FALSE(read("Mission { Type = 2 }\nAirfield { Index = 1; Script = \"a\"\n Plane { Number = 2 } }\n", content,
                      error));
    EXPECT_EQ(error, "af.mission:3: missing 'Script' in 'Plane' (the configuration of the aircraft)");
    EXPECT_FALSE(read("Mission { Type = 2 }\nAirfield { Index = 1; Script = \"a\"\n Tower { } }\n", content, error));
    EXPECT_EQ(error, "af.mission:3: 'Tower' inside 'Airfield'; only 'Chart', 'Plane' and 'Vehicle' go there");
}

TEST(MissionFlagsAndAreas, flagsAndInfluenceAreasReadWriteBackAndAreasKnowTheirInside)
{
    const char* text = "Mission { Type = 2 }\n"
                       "Flag { Index = 1; Script = \"flag.txt\"; Country = 101; StartHeight = 3; SpeedFactor = 2; "
                       "BlockThreshold = 0.25; Radius = 400; FlagType = 2; CountVehicles = 0 }\n"
                       "MCU_TR_InfluenceArea { Index = 2; Country = 201; Boundary = 0, 0; Boundary = 100, 0; "
                       "Boundary = 100, 100; Boundary = 50, 30; Boundary = 0, 100 }\n";
    MissionContent content;
    std::string error;
    ASSERT_TRUE(read(text, content, error)) << error;
    std::string written;
    ASSERT_TRUE(MissionFileWriter::writeText(content, written, error)) << error;
    ASSERT_TRUE(read(written, content, error)) << error << "\n" << written;
    const auto& flag = dynamic_cast<const MFlag&>(*content.objects[0]);
    EXPECT_FLOAT_EQ(flag.getStartHeight(), 1) << "kept within 0..1";
    EXPECT_FLOAT_EQ(flag.getSpeedFactor(), 2);
    EXPECT_FLOAT_EQ(flag.getBlockThreshold(), 0.25f);
    EXPECT_DOUBLE_EQ(flag.getRadius(), 400);
    EXPECT_EQ(flag.getFlagType(), 2);
    // CountPlanes is not in the text and so is on by default, while CountVehicles is switched off
    // by its 0.
    EXPECT_TRUE(flag.getCountPlanes());
    EXPECT_FALSE(flag.getCountVehicles());
    EXPECT_EQ(flag.getCountry(), 101);
    const auto& area = dynamic_cast<const MCU_TR_InfluenceArea&>(*content.objects[1]);
    EXPECT_EQ(area.getCountry(), 201);
    // The Boundary key may be repeated, and its five lines make up the corners of one area.
    ASSERT_EQ(area.getBoundary().size(), 5u);
    struct SCase
    {
        double x, z;
        // The expected answers follow from the slanted edges. The edge from (50, 30) to (0, 100)
        // is at z = 72 where x = 20, so (20, 80) lies in the notch. At x = 5 it is at z = 93,
        // which leaves (5, 90) inside. On the other side the edge is at 86 for x = 90 and at 95.8
        // for x = 97, so (90, 90) is out and (97, 95) is in.
        bool inside;
    };
    // A square with a notch cut down to (50, 30) from its far side.
    for (const SCase& c : {SCase{10, 10, true}, SCase{50, 60, false}, SCase{20, 80, false}, SCase{5, 90, true}, SCase{150, 50, false},
                           SCase{90, 90, false}, SCase{97, 95, true}})
    {
        // The middle number is the height. At 1000 it shows that a point high above the area still
        // counts as inside.
        const double at[3] = {c.x, 1000, c.z};
        EXPECT_EQ(area.isPointInsideBoundary(at), c.inside) << c.x << ", " << c.z;
    }
    // An area without corners contains no point, and asking it must not fail.
    EXPECT_FALSE(MCU_TR_InfluenceArea().isPointInsideBoundary(std::array<double, 3>{0, 0, 0}.data()));
    EXPECT_FALSE(read("Mission { Type = 2 }\nFlag { Index = 1; Script = \"f\"; FlagType = 3 }\n", content, error));
}
