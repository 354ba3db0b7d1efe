// The theatre folder the game ships, read the way a generation reads it.
#include "missiongen/pipeline/MissionGenerator.h"

#include "missiongen/reader/ParameterReader.h"
#include "missiongen/template/TemplateParser.h"
#include "tests/missiongen/pipeline/StageDoubles.h"
#include "missiongen/actions/GeneratorRules.h"
#include "tests/missiongen/template/RuleDoubles.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

using namespace MissionGeneratorSpace;

namespace
{
// Gives the tests the shipped data under relative paths such as "scg/1/front.ldb". The folder
// object is held in an optional so that it can be made in SetUp and released in TearDown.
class ShippedTheatre : public testing::Test
{
protected:
    void SetUp() override
    {
        // The ".." parts are removed from the path as text, without asking the file system.
        m_folder.emplace(
            (std::filesystem::path(GAME_TEST_DATA) / ".." / ".." / ".." / ".." / "data").lexically_normal());
    }
    void TearDown() override { m_folder.reset(); }

    // The shipped patrol template, with the rules the factory makes.
    static std::unique_ptr<MissionTemplate> parsePatrol(RuleFactory& rules)
    {
        TemplateParser parser("scg\\1\\templates\\patrol.mt", nullptr, "scg\\1\\", rules);
        // A template that cannot be opened gives null, which the callers check before they go on.
        if (!parser.isOpen())
            return nullptr;
        std::unique_ptr<MissionTemplate> parsed = parser.parse(nullptr);
        parser.close();
        return parsed;
    }

    // The shipped parameters, read before the pass as the entry points do.
    static std::unique_ptr<PropertyNode> shippedParameters()
    {
        ParameterFile file;
        openParameterFile(file, "scg/missionparams.dat");
        return readParameterTree(file);
    }

    // The pass of the entry points by a generator on the parsed template,
    // the parameters and the stages (all three the test's until the
    // generator goes), its log (what the test's capture holds) free of
    // errors.
    void generatePatrol(std::unique_ptr<MissionGenerator>& generator, std::unique_ptr<MissionTemplate> parsed,
                        PropertyNode& parameters, mgen_test::RecordingStages& stages)
    {
        // The template moves into the generator, so a test that wants to inspect it does so before
        // this call.
        generator = std::make_unique<MissionGenerator>(std::move(parsed), stages);
        generator->setParameters(&parameters);
        const bool generated = generator->generate("front", "missions/patrol.mission", "scg/", nullptr);
        // This ends the capture the test started before parsing, so the log covers the parser too.
        // A test that wants to record later steps must start a new capture.
        log = testing::internal::GetCapturedStdout();
        // A fatal assertion leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(generated) << log;
        EXPECT_EQ(log.find(":error:"), std::string::npos) << log;
    }

    std::string log;

private:
    std::optional<CWorkingFolder> m_folder;
};

TEST_F(ShippedTheatre, GeneratesFromItsOwnParametersAndDatabases)
{
    mgen_test::RecordingRules rules;
    // Starts before the template is parsed, so warnings from the parser count in the check below.
    testing::internal::CaptureStdout();
    std::unique_ptr<MissionTemplate> parsed = parsePatrol(rules);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->phases().size(), 2u);
    EXPECT_EQ(parsed->links().size(), 1u);
    EXPECT_EQ(parsed->checks().size(), 2u);

    std::unique_ptr<PropertyNode> parameters = shippedParameters();
    ASSERT_NE(parameters, nullptr);
    // Declared before the generator and therefore destroyed after it, as the generator keeps using
    // the stages and the parameters.
    mgen_test::RecordingStages stages;
    std::unique_ptr<MissionGenerator> generator;
    ASSERT_NO_FATAL_FAILURE(generatePatrol(generator, std::move(parsed), *parameters, stages));
    EXPECT_EQ(log.find(":warning:"), std::string::npos) << log;

    EXPECT_EQ(generator->getBaseFolder(), "scg\\1\\");
    EXPECT_EQ(generator->getTheatre(), 1);
    EXPECT_EQ(stages.locationPath, "scg\\1\\front.ldb");
    EXPECT_EQ(generator->getPlayerCountryName(), "Britain");
    EXPECT_EQ(generator->getPlayerCountryId(), 102u);
    const LocationManagerSpace::LDate date = generator->getMissionDate();
    // Packs the date into one number: 1917 * 10000 + 7 * 100 + 12 is 19170712.
    EXPECT_EQ(date.year * 10000 + date.month * 100 + date.day, 19170712);

    const CountryDatabase& countries = *generator->getCountries();
    EXPECT_TRUE(countries.areEnemies(102, 201));
    // Country 202 is in the table but may not be chosen, so it must be found by id and still have
    // the flag at 0.
    EXPECT_EQ(countries.findCountryById(202)->selectable, 0);

    const ModelDatabase& models = *generator->getModels();
    EXPECT_EQ(models.models().size(), 4u);
    std::vector<const ModelRecord*> fighters;
    models.collectModels(countries.getCoalitionMask("Axis"), "Fighter", fighters, true);
    ASSERT_EQ(fighters.size(), 1u);
    EXPECT_EQ(fighters[0]->key, "Axis:Germany:Fighter:scout_b");

    // Every model the database offers has weights, and the theatre keeps them all.
    ObjectEntry entry;
    // Two dates are tried because a model may have its entry in only one of the periods; one hit
    // is enough.
    for (const auto& [key, record] : models.models())
        EXPECT_TRUE(generator->getObjectStore().findObject(entry, {1918, 1, 1}, record->script) ||
                    generator->getObjectStore().findObject(entry, {1917, 1, 1}, record->script))
            << key;

    std::string config, model, skin;
    // The second squadron is asked only if the first has no plane for the date, so one of the two
    // is enough.
    ASSERT_TRUE(generator->getSquadronStore().pickPlaneForDate(102001, date, config, model, skin) ||
                generator->getSquadronStore().pickPlaneForDate(201002, date, config, model, skin));
    EXPECT_EQ(generator->getSquadronType(201002), 2);
    EXPECT_TRUE(generator->getSquadronStore().isAtAirfieldInRange(201001, {1917, 1, 1}, {1917, 2, 1}, "Eastfield"));

    // The normalised weather parameters of the shipped mission.
    EXPECT_EQ(parameters->getString("$windpower"), "1");
    EXPECT_EQ(parameters->getString("$prevplayerrank"), "2");
}

// The patrol template on the shipped database: the British player's flight
// stands on Northfield, the enemy 3000 m from it.
TEST_F(ShippedTheatre, PlacesThePatrolOnItsDatabase)
{
    // Uses the real rules instead of recording ones, because this test depends on what the rule
    // actions do to the phases.
    GeneratorRules rules;
    testing::internal::CaptureStdout();
    std::unique_ptr<MissionTemplate> parsed = parsePatrol(rules);
    ASSERT_NE(parsed, nullptr);
    std::unique_ptr<PropertyNode> parameters = shippedParameters();
    ASSERT_NE(parameters, nullptr);
    mgen_test::RecordingStages stages;
    // Has to be set before the pass, which then works with a real location manager; the checks on
    // records and positions below rely on it.
    stages.realLocations = true;
    std::unique_ptr<MissionGenerator> generator;
    ASSERT_NO_FATAL_FAILURE(generatePatrol(generator, std::move(parsed), *parameters, stages));

    ASSERT_NE(generator->getLocationManager(), nullptr);
    EXPECT_EQ(generator->getLocationManager()->getLocationCount(), 8u);
    const Phase* patrol = generator->findPhase("patrol");
    ASSERT_NE(patrol->getLocation(), nullptr);
    EXPECT_EQ(patrol->getLocation()->name, "Northfield");
    EXPECT_TRUE(patrol->getLocation()->isUsed());
    EXPECT_NE(patrol->getMicroPlacement(), nullptr);
    const LocationRecord* enemy = generator->findPhase("enemy|1")->getLocation();
    ASSERT_NE(enemy, nullptr);
    // 5000 and 4000 are the ground coordinates of Northfield. The tolerance of 0.1 allows for
    // rounding in float arithmetic.
    EXPECT_NEAR(std::hypot(enemy->x - 5000.0f, enemy->z - 4000.0f), 3000.0f, 0.1f);
    EXPECT_EQ(generator->findPhase("enemy|1")->getMicroPlacement(), nullptr);

    // The pair's block: imported for both phases, linked, and the patrol
    // placed on Northfield.
    testing::internal::CaptureStdout();
    // The order matters: linking needs the imported nodes of both phases, and placing moves the
    // group that the import created. The results are kept and asserted after the capture ends, so
    // a failure can show the log.
    const bool imported = generator->importGroups();
    const bool linked = generator->linkPhases();
    Phase* patrolPhase = generator->findPhase("patrol");
    const bool placed = generator->placeGroup(*patrolPhase, *patrolPhase->getGroup(), patrol->getLocation());
    const std::string stagesLog = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(imported && linked && placed) << stagesLog;
    EXPECT_EQ(stagesLog.find(":error:"), std::string::npos) << stagesLog;
    EXPECT_EQ(stagesLog.find(":warning:"), std::string::npos) << stagesLog;
    EXPECT_FLOAT_EQ(patrolPhase->width, 40.0f);
    EXPECT_FLOAT_EQ(patrolPhase->length, 80.0f);
    // "enemy|1" comes first in name order (3..9), the patrol after it (11..17).
    EXPECT_EQ(generator->getHighestIndex(), 17);
    PropertyNode* takeOff = patrolPhase->getGroup()->findByIndex(15);
    ASSERT_NE(takeOff, nullptr);
    EXPECT_EQ(takeOff->getString("Name"), "take-off");
    // The take-off node is 4 after the start of its block at 11. It points to the next node of its
    // own block, 16, and through the link to 7, which is 4 after the start of the enemy's block at
    // 3.
    EXPECT_EQ(takeOff->targets(), (IdList{16, 7}));
    float x, y, z;
    patrolPhase->getGroup()->findByIndex(11)->getPosition(x, y, z);
    // The first node need not stand exactly on the location, as the block has its own layout; it
    // only has to lie within 250 of the centre.
    EXPECT_LT(std::hypot(x - 5000.0f, z - 4000.0f), 250.0f);
    EXPECT_FLOAT_EQ(y, 50.0f);
}

// Reads the raw bytes without the location manager, so the layout of the file is checked on its
// own. An 8 byte header with a mark and the count is followed by the records.
TEST_F(ShippedTheatre, LocationDatabaseHoldsItsRecordsBackToBack)
{
    const std::string bytes = test_support::readFile("scg/1/front.ldb");
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 4), "LDB0");
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 4, 4);
    EXPECT_EQ(count, 8u);
    size_t at = 8;
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i)
    {
        // Makes sure that 64 bytes remain before the fixed fields are read, so a wrong size in an
        // earlier record ends the test here and not in a read past the end.
        ASSERT_LE(at + 64, bytes.size());
        EXPECT_EQ(bytes.substr(at, 4), "LDBE");
        uint32_t size = 0;
        uint16_t nameOffset = 0;
        // Copied bytewise because a record may start at any offset. The size is at 4 and the name
        // offset at 14, both counted from the start of the record.
        std::memcpy(&size, bytes.data() + at + 4, 4);
        std::memcpy(&nameOffset, bytes.data() + at + 14, 2);
        // The name must start inside its own record; it is then read up to its terminating zero.
        ASSERT_LT(nameOffset, size);
        names.emplace_back(bytes.c_str() + at + nameOffset);
        // The size covers the whole record, so adding it leads straight to the next mark.
        at += size;
    }
    // Ending exactly at the file size proves that no bytes are left after the last record.
    EXPECT_EQ(at, bytes.size());
    EXPECT_EQ(names, (std::vector<std::string>{"Northfield", "Eastfield", "Hill 304", "Marshfield", "Northfield depot",
                                              "Supply road", "Railway", "Coast"}));
}
} // namespace
