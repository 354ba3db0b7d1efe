// The airfields' squadrons of a location database, the squadron and plane
// period queries and the airfield squadron table.
#include "missiongen/data/SquadronQueries.h"

#include "missiongen/data/LocationDatabase.h"
#include "missiongen/data/LocationTypes.h"
#include "platform/common/VarValues.h"
#include "tests/missiongen/ScratchFolder.h"
#include "tests/support/Fields.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace MissionGeneratorSpace;
using LocationManagerSpace::LDate;

namespace
{
// Packs a date into the number a squadron entry stores: 1942-01-01 becomes 1942 * 366 + 31 + 1 =
// 710804.
uint32_t key(int year, int month, int day)
{
    return static_cast<uint32_t>(year * 366 + month * 31 + day);
}

// Builds a record at a fixed height of 5. Passing another type, as "Town" does with 0, makes a
// location that the airfield database must leave out.
LocationRecord airfield(const char* name, float x, float z, std::vector<SquadronEntry> squadrons,
                        uint32_t type = LOCATION_AIRFIELD)
{
    LocationRecord record;
    record.name = name;
    record.x = x;
    record.y = 5.0f;
    record.z = z;
    record.type = type;
    record.squadrons = std::move(squadrons);
    return record;
}

// Squadron 101001 changes both plane and airfield in 1943. It therefore lists two periods, while a
// query for 1942 should see the first one only.
constexpr const char* kPlayerSquadrons = R"(Squadron 101001
type 1
period
period 1942.03.05 1942.12.31
plane LuaScripts\WorldObjects\Planes\Xy12A.txt
airfield North
end
period
period 1943.01.01 1943.06.30
plane LuaScripts\WorldObjects\Planes\Xy12B.txt
airfield South
end
end
Squadron 101002
type 2
period
period 1942.01.01 1942.12.31
plane LuaScripts\WorldObjects\Planes\Bomber.txt
airfield North
end
end
)";

// Repeats 101001 with another type, start and plane, so a result shows which of the two files it
// came from. Squadron 201001 is found only here.
constexpr const char* kOtherSquadrons = R"(Squadron 101001
type 5
period
period 1940.01.01 1942.12.31
plane LuaScripts\WorldObjects\Planes\Old.txt
airfield North
end
end
Squadron 201001
type 3
period
period 1942.06.01 1942.12.31
plane LuaScripts\WorldObjects\Planes\Recon.txt
airfield North
end
end
)";

constexpr const char* kSkins = R"(squadron 101001
period
period 1942.01.01 1942.12.31
skin
skin xy12a\101001.dds
plane LuaScripts\WorldObjects\Planes\Xy12A.txt
end
end
end
)";

class SquadronQueries : public mgen_test::ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        // The folders must exist before the files below are written into them.
        std::filesystem::create_directories("scg/0");
        write("scg/0/squadrons.cfg", kPlayerSquadrons);
        write("scg/0/squadrons2.cfg", kOtherSquadrons);
        write("scg/0/skins.cfg", kSkins);
        // Each entry holds country, number, first day and last day; the id is country * 1000 +
        // number, so {101, 5} is 101005. Squadron 101009 is in neither configuration file, and
        // South has one entry for 1941 and another for 1942.
        const std::vector<LocationRecord> records = {
            airfield("North", 0.0f, 1000.0f,
                     {{101, 1, key(1942, 1, 1), key(1942, 12, 31)},
                      {101, 2, key(1942, 1, 1), key(1942, 12, 31)},
                      {201, 1, key(1942, 6, 1), key(1942, 12, 31)},
                      {101, 9, key(1942, 1, 1), key(1942, 12, 31)}}),
            airfield("Town", 0.0f, 0.0f, {{101, 3, key(1942, 1, 1), key(1942, 12, 31)}}, 0),
            airfield("South", 0.0f, -200.0f, {{101, 1, key(1941, 1, 1), key(1941, 12, 31)},
                                              {101, 5, key(1942, 1, 1), key(1942, 12, 31)}}),
        };
        write("scg/0/map.ldb", writeLdb(records));
    }

    static SUVarValuesTable table(const std::string& text) { return SUVarValuesTable(text); }
    static std::string value(const SUVarValues* row, const char* name)
    {
        const SUVarVal* found = row ? row->find(name) : nullptr;
        return found ? found->getString() : "<none>";
    }
    // The values of a row's keys, "<none>" for a missing one.
    static void expectFields(const SUVarValues* row, std::initializer_list<test_support::SField> expected)
    {
        test_support::expectFields([row](const char* name) { return value(row, name); }, expected);
    }
};

TEST_F(SquadronQueries, SquadronsOfTheAirfieldsByDistanceAndRange)
{
    AirfieldDatabase database;
    ASSERT_TRUE(database.openDatabaseBinary("scg/0/map.ldb"));
    EXPECT_EQ(database.airfields().size(), 2u); // "Town" is no airfield
    // South is 200 away and North 1000, so 101005 comes first. South's 101001 ended in 1941 and
    // appears through North instead; 201001 starts in June and is absent in March. Squadrons of
    // one airfield keep the order of their entries.
    EXPECT_EQ(database.squadronsByDistance(LDate(1942, 3, 1), 0.0f, 0.0f),
              (std::vector<int32_t>{101005, 101001, 101002, 101009}));
    // From z = 900 North is 100 away and South 1100, which turns the airfields round, and by July
    // 201001 is active.
    EXPECT_EQ(database.squadronsByDistance(LDate(1942, 7, 1), 0.0f, 900.0f),
              (std::vector<int32_t>{101001, 101002, 201001, 101009, 101005}));
    // Only South's older entry covers mid-1941. North has no squadron in that range and is dropped
    // altogether, not returned with an empty list.
    const auto list = database.airfieldsWithSquadrons(LDate(1941, 6, 1), LDate(1941, 7, 1));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "South");
    EXPECT_EQ(list[0].squadrons, (std::vector<int32_t>{101001}));
    // A failed open also discards the airfields loaded before it.
    EXPECT_FALSE(database.openDatabaseBinary("scg/0/missing.ldb"));
    EXPECT_TRUE(database.airfields().empty());
}

TEST_F(SquadronQueries, PeriodsOfASquadronAndOfAPlane)
{
    std::string answer = "old";
    EXPECT_TRUE(listSquadronPeriods(101001, "scg\\0\\", answer));
    // The answer is nested text: a record whose "list" value is itself a table and has to be
    // parsed a second time.
    SUVarValues record(answer);
    EXPECT_EQ(record.find("squadronId")->getString(), "101001");
    const SUVarValuesTable periods(record.find("list")->getString());
    ASSERT_EQ(periods.size(), 2);
    // Dates come out with dashes here, whereas the airfield table further down writes them with
    // dots.
    EXPECT_EQ(value(periods.getRow(0), "start"), "1942-03-05");
    EXPECT_EQ(value(periods.getRow(1), "end"), "1943-06-30");

    EXPECT_TRUE(listPlanePeriods("LuaScripts\\WorldObjects\\Planes\\Xy12A.txt", "scg\\0\\", answer));
    SUVarValues plane(answer);
    EXPECT_EQ(plane.find("plane")->getString(), "LuaScripts\\WorldObjects\\Planes\\Xy12A.txt");
    const SUVarValuesTable planePeriods(plane.find("list")->getString());
    // The squadron's other period flies Xy12B, so one row is left for this plane.
    ASSERT_EQ(planePeriods.size(), 1);
    EXPECT_EQ(value(planePeriods.getRow(0), "start"), "1942-03-05");

    // An unknown squadron is no failure: the call returns true with an empty list.
    EXPECT_TRUE(listSquadronPeriods(999001, "scg\\0\\", answer));
    EXPECT_EQ(SUVarValues(answer).find("list")->getString(), "");
    testing::internal::CaptureStdout();
    // Even a configuration file that cannot be opened gives true; the log line is the sign of it,
    // not the return value.
    EXPECT_TRUE(listSquadronPeriods(101001, "nowhere\\", answer));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[core]:error: can't open squadrons configuration file\n");
}

TEST_F(SquadronQueries, AirfieldTable)
{
    std::string text = "untouched";
    // The start date lacks its day, so the call fails and must leave the output text alone.
    EXPECT_FALSE(listAirfieldSquadrons("map.ldb", "scg\\0\\", "1942.01", "1942.12.31", text));
    EXPECT_EQ(text, "untouched");
    ASSERT_TRUE(listAirfieldSquadrons("map.ldb", "scg\\0\\", "1942.01.01", "1942.12.31", text));
    const SUVarValuesTable airfields = table(text);
    ASSERT_EQ(airfields.size(), 2);
    const SUVarValues* north = airfields.getRow(0);
    EXPECT_EQ(value(north, "name"), "North");
    EXPECT_EQ(std::stof(value(north, "z")), 1000.0f);
    const SUVarValuesTable squadrons = table(value(north, "squadrons"));
    // All four of North's entries overlap 1942 and keep their order, which is why the rows below
    // are picked by index: 0 is 101001, 2 is 201001 and 3 is 101009.
    ASSERT_EQ(squadrons.size(), 4);

    // In both files: available, start and planes from "squadrons.cfg".
    const SUVarValues* both = squadrons.getRow(0);
    // The second file gives type 5 and a start in 1940 for this squadron; neither may show up
    // here.
    expectFields(both, {{"id", "101001"}, {"availableForPlayer", "1"}, {"StartDate", "1942.03.05"}, {"type", "1"}});
    const SUVarValuesTable planes = table(value(both, "planeTypes"));
    // The Xy12B period begins in 1943, after the requested range, so its plane is left out.
    ASSERT_EQ(planes.size(), 1);
    EXPECT_EQ(value(planes.getRow(0), "config"), "LuaScripts\\WorldObjects\\Planes\\Xy12A.txt");
    // The skin is the one "skins.cfg" lists for this squadron and plane.
    EXPECT_EQ(value(planes.getRow(0), "skin"), "xy12a\\101001.dds");

    // Only in "squadrons2.cfg": not for the player, its own start and planes.
    const SUVarValues* other = squadrons.getRow(2);
    expectFields(other, {{"id", "201001"}, {"availableForPlayer", "0"}, {"StartDate", "1942.06.01"}, {"type", "3"}});
    EXPECT_EQ(table(value(other, "planeTypes")).size(), 1);

    // In neither file: no start, type -1, no planes.
    const SUVarValues* unknown = squadrons.getRow(3);
    // Squadron 101009 still gets a row, because the rows come from the location database and the
    // configuration files only fill them in.
    expectFields(unknown, {{"StartDate", ""}, {"type", "-1"}, {"planeTypes", ""}});

    // An airfield without squadrons has an empty nested table.
    const std::string empty = buildAirfieldTable({{1.0f, 2.0f, 3.0f, "Empty", {}}}, "scg\\0\\", LDate(1942, 1, 1),
                                                 LDate(1942, 12, 31));
    // The table is built straight from a hand-made airfield, as the query by date range returns no
    // airfield without squadrons. The airfield keeps its row.
    EXPECT_EQ(value(table(empty).getRow(0), "squadrons"), "");
}
} // namespace
