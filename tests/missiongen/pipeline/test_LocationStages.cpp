// The location stages of the main pass: the manager on the generator's
// template, its databases and every phase's location.
#include "missiongen/pipeline/MissionGenerator.h"

#include "missiongen/data/LocationDatabase.h"
#include "missiongen/data/LocationTypes.h"
#include "tests/missiongen/base/TreeBuilder.h"
#include "tests/missiongen/pipeline/GeneratorFixture.h"
#include "missiongen/actions/GeneratorRules.h"
#include "missiongen/rules/MicroPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace MissionGeneratorSpace;

namespace
{
// These tests run the generator's whole pass instead of single stages. SetUp lays out the folder
// tree with the country table, a test adds location databases, and run writes the template and
// generates; the results are then read from the phases and the log.
class LocationStages : public mgen_test::GeneratorFixture
{
protected:
    void SetUp() override
    {
        GeneratorFixture::SetUp();
        std::filesystem::create_directories("scg/0");
        std::filesystem::create_directories("scg/scripts");
        // The coalition checks in the templates rest on this table. The player's country 101 is in
        // the first coalition and 201 in the second, so 101 counts as friendly and 201 as enemy.
        write("scg/0/countries.cfg", "Coalition\n{\n    Name = Allies;\n    Mask = 1;\n    101 = Russia*;\n}\n"
                                     "Coalition\n{\n    Name = Axis;\n    Mask = 2;\n    201 = Germany*;\n}\n");
        write("scg/0/actions.cfg", "");
        // This has to be set before run, since the stage doubles are consulted during the pass and
        // would otherwise not resolve the phases for real.
        stages.realLocations = true;
    }

    // The name comes without folder and extension, in the form in which generate gets it: "front"
    // is opened as front.ldb in the same folder.
    void writeLocations(const std::string& name, const std::vector<LocationRecord>& records)
    {
        write("scg/0/" + name + ".ldb", writeLdb(records));
    }

    static LocationRecord airfield(const std::string& name, float x, float z, uint16_t country)
    {
        LocationRecord record;
        record.name = name;
        record.x = x;
        record.z = z;
        record.type = LOCATION_AIRFIELD;
        // The country is what places the airfield in a coalition; the other fields not set here
        // keep their defaults.
        record.countries = {country};
        return record;
    }

    // Parses the template with the real location rules and runs the pass.
    bool run(const std::string& statements, const std::vector<std::string>* additional = nullptr)
    {
        // The block file x.Group is not written, as these tests look at locations and not at group
        // contents.
        write("scg/0/test.mt", "blocks_set;s;b(x.Group);\n" + statements);
        testing::internal::CaptureStdout();
        parameters = mgen_test::makeRoot({});
        parameters->setProperty("$playercountryid", "101");
        generator = mgen_test::generatorOn("scg/0/test.mt", "scg\\0\\", rules, stages, parameters.get());
        generator->setQuickMission(1);
        const bool result = generator->generate("front", "missions/out.mission", "scg/", additional);
        // The output is collected before the result is returned, so the log can be read after a
        // failed pass as well.
        log = testing::internal::GetCapturedStdout();
        return result;
    }

};

TEST_F(LocationStages, EveryPhaseIsResolvedAndReported)
{
    writeLocations("front", {airfield("Home", 100, 200, 101), airfield("Enemy", 9000, 200, 201)});
    // The checks narrow the two airfields down: friendly leaves "Home", neutral leaves none. The
    // strike phase refers to the home phase by name and needs its location first.
    ASSERT_TRUE(run("phase;home;random();s;clone_location;\n"
                    "phase;strike;random_at_range(home,3000);s;\n"
                    "phase;target;random();s;\n"
                    "check;home;coalition(f);\n"
                    "check;target;coalition(n);\n"))
        << log;
    LocationManager* locations = generator->getLocationManager();
    ASSERT_NE(locations, nullptr);
    EXPECT_EQ(locations->getLocationCount(), 2u);
    EXPECT_EQ(locations->getPlayerCountryId(), 101u);
    EXPECT_TRUE(logHas("[locman]: player country id = 101\n[locman]: opening ldb 'scg\\0\\front.ldb'\n")) << log;

    Phase* home = generator->findPhase("home");
    ASSERT_NE(home->getLocation(), nullptr);
    EXPECT_EQ(home->getLocation()->name, "Home");
    EXPECT_TRUE(logHas("[geo]: searching location for 'home' (generation: random)\n"));
    // The placement angle 90 is reported as the heading 0.
    EXPECT_TRUE(logHas("[geo]: location for 'home' is (100.00, 0.00, 200.00)\n  orientation: 0.00\n")) << log;
    EXPECT_NE(dynamic_cast<GeoCloneLocation*>(home->getMicroPlacement()), nullptr);

    const LocationRecord* strike = generator->findPhase("strike")->getLocation();
    ASSERT_NE(strike, nullptr);
    // The strike's location is made from the range and not taken from the database, which still
    // counts two records.
    EXPECT_EQ(strike->type, kGeneratedLocationType);
    // The direction is random, so the test measures the distance from home at (100, 200) and not
    // the coordinates.
    EXPECT_NEAR(std::hypot(strike->x - 100.0f, strike->z - 200.0f), 3000.0f, 0.1f);
    EXPECT_TRUE(logHas("[geo]: searching location for 'strike' (generation: random_at_range)\n"));
    // The home phase was resolved once, for itself; strike found it resolved.
    EXPECT_TRUE(logHas("  home resolved as Home (100.0000, 0.0000, 200.0000)\n")) << log;

    // No neutral location: reported, and the pass goes on.
    EXPECT_EQ(generator->findPhase("target")->getLocation(), nullptr);
    // The three lines are matched as one string, which also fixes their order.
    EXPECT_TRUE(logHas("  after coalition check: 0 locations left\n  target location not found\n"
                       "[geo]:error: failed to find location for 'target'\n"))
        << log;
}

TEST_F(LocationStages, AdditionalDatabasesJoinTheMainOne)
{
    writeLocations("front", {airfield("Home", 100, 200, 101)});
    writeLocations("east", {airfield("East", 5000, 0, 201), airfield("Far", 9000, 0, 201)});
    const std::vector<std::string> additional = {"east"};
    // Two of the three records are enemy ones and either may be drawn, so the test asks for the
    // country and not for the name.
    ASSERT_TRUE(run("phase;raid;random();s;\ncheck;raid;coalition(e);\n", &additional)) << log;
    EXPECT_EQ(generator->getLocationManager()->getLocationCount(), 3u);
    ASSERT_NE(generator->findPhase("raid")->getLocation(), nullptr);
    EXPECT_EQ(generator->findPhase("raid")->getLocation()->countries[0], 201);
    // The additional files are counted apart first, 2, and then together with the main one, 1 + 2
    // = 3.
    EXPECT_TRUE(logHas("[locman]: loaded 2 additional locations\n[locman]: loaded 3 locations\n")) << log;
}

TEST_F(LocationStages, AMissingDatabaseStopsThePass)
{
    // No database is written before this run, so the file cannot be opened. Unlike a phase without
    // a location, this ends the whole pass.
    ASSERT_FALSE(run("phase;home;random();s;\n"));
    EXPECT_TRUE(logHas("[locman]:error: failed to open file\n[core]:error: location database not found\n")) << log;
    // The list of calls shows that the pass stopped before the phases were looked at.
    EXPECT_EQ(std::count(stages.calls.begin(), stages.calls.end(), "resolveLocations"), 0);

    // These four characters are too short for a header: the file opens, but reading it fails, with
    // a log line of its own and the same end.
    write("scg/0/front.ldb", "LDB1");
    ASSERT_FALSE(run("phase;home;random();s;\n"));
    EXPECT_TRUE(logHas("[locman]: failed to read ldb header\n[core]:error: location database not found\n")) << log;
}

TEST_F(LocationStages, WithoutAManagerEveryPhaseIsReportedMissing)
{
    auto parsed = std::make_unique<MissionTemplate>();
    parsed->addPhase(std::make_unique<Phase>("lonely", nullptr, nullptr));
    // Declared before the generator that uses it, so it is destroyed after it.
    mgen_test::RecordingStages doubles;
    // Built directly and without a pass, the generator has no location manager. The stage still
    // returns true and reports the phase, whose missing generation rule is shown as "unknown".
    MissionGenerator bare(std::move(parsed), doubles);
    EXPECT_TRUE(logged([&] { return bare.resolveLocations(); }));
    EXPECT_TRUE(logHas("[geo]: searching location for 'lonely' (generation: unknown)\n"
                       "[geo]:error: failed to find location for 'lonely'\n"))
        << log;
}
} // namespace
