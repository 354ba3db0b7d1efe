/*
 * Runs the main generation pass from parameters to briefings with recording stages in place of the
 * real ones, and checks which stages run, in which order, and what the generator works out from
 * its parameters. The MainPass fixture writes a small country table to disk, builds a new
 * generator for each run and captures its output, so a test compares the stage calls, the getters
 * and the log after run() returns. The stages object outlives a single run, so a test that repeats
 * the pass and looks at the calls clears or replaces it first. The normalisation and squadron
 * variable tests skip the pass and call the code directly.
 */
#include "missiongen/pipeline/MissionGenerator.h"

#include "missiongen/pipeline/ParameterNormalisation.h"
#include "tests/missiongen/base/TreeBuilder.h"
#include "tests/missiongen/pipeline/GeneratorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace MissionGeneratorSpace;
using mgen_test::makeRoot;
using mgen_test::RecordingStages;

namespace
{
// The ids tie in with the squadron numbers used below: squadron 105001 leads to country 105,
// Serbia. The star after a name is a mark and not part of it, since squadron 101002 is expected to
// give plain "Russia".
const char* const kCountries = "Coalition\n{\n    Name = Allies;\n    Mask = 1;\n    101 = Russia*;\n"
                               "    105 = Serbia;\n}\n"
                               "Coalition\n{\n    Name = Axis;\n    Mask = 2;\n    201 = Germany*;\n}\n";

// The full order of a successful pass. It is compared for equality, so a stage that is added,
// dropped or moved must change here too; the quick mission test derives its own list from this
// one.
const std::vector<std::string> kAllStages = {
    "createLocationManager", "openLocationDatabase", "runCareerStep", "applySwitches",
    "buildRoutePointDescription", "resolveLocations", "importGroups", "clearUniqueModelPools",
    "runActions", "removeDeletedObjects", "processUnlinks", "linkPhases",
    "mergeGroups", "importOverlays", "buildBriefings"};

class MainPass : public mgen_test::GeneratorFixture
{
protected:
    void SetUp() override
    {
        // The paths that follow are relative, so the base set-up has to run before the folders and
        // files are made.
        GeneratorFixture::SetUp();
        // Without "$tvd" the base folder is "scg\0\", which is why the default country table goes
        // here. The scripts folder stays empty until a test writes its object file.
        std::filesystem::create_directories("scg/0");
        std::filesystem::create_directories("scg/scripts");
        write("scg/0/countries.cfg", kCountries);
    }

    // Runs the pass over the parameters (null: the pass reads its own).
    bool run(std::unique_ptr<PropertyNode> parameters, bool quick = false,
             const std::vector<std::string>* additional = nullptr)
    {
        // The generator gets only a raw pointer, so the fixture keeps the tree alive for the
        // getters that tests call after the pass.
        m_parameters = std::move(parameters);
        // A new generator for each run keeps results such as the date or the player country from
        // leaking into the next case. The stages are passed by reference and do carry over.
        generator = std::make_unique<MissionGenerator>(nullptr, stages);
        generator->setQuickMission(quick ? 1 : 0);
        generator->setParameters(m_parameters.get());
        // The wrapper hands back the result of the pass and leaves its output in the log member.
        // "front" is a bare name: the pass adds the base folder and the extension itself.
        return logged([&] { return generator->generate("front", "missions/out.mission", "scg/", additional); });
    }

private:
    std::unique_ptr<PropertyNode> m_parameters;
};

// Besides the order, this checks what the stages are handed. "front" becomes "scg\0\front.ldb" for
// the location database but "scg\0\frontbin", without a dot, for the career step, and the
// additional names keep their order.
TEST_F(MainPass, RunsEveryStageInOrder)
{
    const std::vector<std::string> additional = {"front_east", "front_west"};
    ASSERT_TRUE(run(makeRoot({{"$aliveaces", "7,9"}}), false, &additional));
    EXPECT_EQ(stages.calls, kAllStages);
    EXPECT_EQ(stages.locationPath, "scg\\0\\front.ldb");
    EXPECT_EQ(stages.additionalLocationPaths,
              (std::vector<std::string>{"scg\\0\\front_east.ldb", "scg\\0\\front_west.ldb"}));
    EXPECT_EQ(stages.careerFile, "scg\\0\\frontbin");
    EXPECT_EQ(stages.aliveAces, "7,9");
    // Index 12 is the thirteenth slot, hence the letter m when counting from a at 0.
    EXPECT_EQ(generator->getRoutePointDescriptions()[12], u"slot m");
    EXPECT_EQ(generator->getMode(), 4);
}

TEST_F(MainPass, AQuickMissionSkipsTheCareerStep)
{
    ASSERT_TRUE(run(makeRoot(), true));
    std::vector<std::string> expected = kAllStages;
    // Erasing by value leaves the other names in place, so the comparison still proves the order
    // of the remaining stages.
    std::erase(expected, "runCareerStep");
    EXPECT_EQ(stages.calls, expected);
}

TEST_F(MainPass, BaseFolderAndTheatreNumber)
{
    // The theatre number is the first run of digits in the folder: "mods\t12x3\" skips the
    // letters, reads 12 and stops at the x. A folder without digits gives 0, and so does the
    // default "scg\0\".
    struct Case
    {
        const char* tvd; // null: absent
        const char* folder;
        int32_t theatre;
    } cases[] = {{nullptr, "scg\\0\\", 0}, {"scg\\2\\", "scg\\2\\", 2}, {"mods\\t12x3\\", "mods\\t12x3\\", 12},
                 {"campaign\\", "campaign\\", 0}};
    for (const Case& c : cases)
    {
        auto parameters = makeRoot();
        if (c.tvd)
            parameters->addProperty("$tvd", c.tvd);
        // Only "scg\0\" has a country table at this point, so the other cases also show that a
        // base folder without one does not stop the pass.
        ASSERT_TRUE(run(std::move(parameters)));
        EXPECT_EQ(generator->getBaseFolder(), c.folder);
        EXPECT_EQ(generator->getTheatre(), c.theatre);
        // The model database has its own copy of the theatre number, which has to agree with the
        // generator's.
        EXPECT_EQ(generator->getModels()->theatre(), c.theatre);
    }
    // The countries come from the base folder.
    std::filesystem::create_directories("scg/2");
    // The table holds country 301 alone. An empty name for 101 afterwards proves that the file in
    // "scg\0\" was not read as well.
    write("scg/2/countries.cfg", "Coalition\n{\n    Name = East;\n    Mask = 4;\n    301 = Ottoman;\n}\n");
    ASSERT_TRUE(run(makeRoot({{"$tvd", "scg\\2\\"}})));
    EXPECT_EQ(generator->getCountries()->getCountryName(301), "Ottoman");
    EXPECT_EQ(generator->getCountries()->getCountryName(101), "");
}

// With neither a tree nor a parameter file the pass must give up before its first stage, so the
// list of calls stays empty.
TEST_F(MainPass, MissingParametersStopThePass)
{
    EXPECT_FALSE(run(nullptr));
    EXPECT_TRUE(logHas("[core]:error: failed to load mission parameters\n"));
    EXPECT_TRUE(stages.calls.empty());

    // Without a tree of its own the pass reads the parameter folder's file.
    write("scg/missionparams.dat", "$date = 02.03.1917;\n$playercountryid = 201;\n");
    stages.calls.clear();
    ASSERT_TRUE(run(nullptr));
    // The fixture passed null, so a tree here can only come from the file the pass read itself.
    ASSERT_NE(generator->getParameters(), nullptr);
    // Generator and template must point at the same tree; with two trees a change made through one
    // would not be seen through the other.
    EXPECT_EQ(generator->getTemplate().getParameters(), generator->getParameters());
    EXPECT_EQ(generator->getMissionDate().year, 1917);
    EXPECT_EQ(generator->getPlayerCountryId(), 201u);
}

// Normalisation edits existing properties where they stand and appends the absent ones at the end,
// so the second dump keeps the first three in order and lists the four defaults after them.
TEST_F(MainPass, DumpsTheParametersBeforeAndAfterNormalisation)
{
    ASSERT_TRUE(run(makeRoot({{"$wtype", "-1"}, {"$winddirection", "-90"}, {"$date", "01.02.1917"}})));
    const std::string expected = "[core]: received from server\n"
                                 "\tproperty: $wtype = -1\n"
                                 "\tproperty: $winddirection = -90\n"
                                 "\tproperty: $date = 01.02.1917\n"
                                 "[core]: using\n"
                                 "\tproperty: $wtype = 0\n"
                                 "\tproperty: $winddirection = 270\n"
                                 "\tproperty: $date = 01.02.1917\n"
                                 "\tproperty: $prevwtype = 0\n"
                                 "\tproperty: $windpower = 1\n"
                                 "\tproperty: $playerrank = 0\n"
                                 "\tproperty: $prevplayerrank = 0\n";
    // The text is searched for as one block, so a line logged between the two dumps would fail the
    // test as well.
    EXPECT_TRUE(logHas(expected)) << log;
}

// Each case gives the input properties and the values wanted afterwards; properties not listed in
// the output are not checked.
TEST(Normalisation, WorkedValues)
{
    // A wind direction of -1 means unset and gives 0, while other values wrap into 0 to 359: -2
    // becomes 358, and 725 becomes 5 after two turns. An unset previous value takes the current
    // one after that has been normalised, so -1 and -1 give 0 and 0, but a previous value of 2
    // stays. Wind power defaults to 1, yet an explicit 0 is kept.
    struct Case
    {
        mgen_test::Props in;
        std::vector<std::pair<const char*, const char*>> out;
    } cases[] = {
        {{{"$winddirection", "-1"}}, {{"$winddirection", "0"}}},
        {{{"$winddirection", "-90"}}, {{"$winddirection", "270"}}},
        {{{"$winddirection", "360"}}, {{"$winddirection", "0"}}},
        {{{"$winddirection", "-2"}}, {{"$winddirection", "358"}}},
        {{{"$winddirection", "725"}}, {{"$winddirection", "5"}}},
        {{}, {{"$winddirection", "0"}, {"$windpower", "1"}, {"$wtype", "0"}, {"$prevwtype", "0"},
              {"$playerrank", "0"}, {"$prevplayerrank", "0"}}},
        {{{"$wtype", "3"}, {"$prevwtype", "-1"}}, {{"$wtype", "3"}, {"$prevwtype", "3"}}},
        {{{"$wtype", "-1"}, {"$prevwtype", "-1"}}, {{"$wtype", "0"}, {"$prevwtype", "0"}}},
        {{{"$prevwtype", "-1"}}, {{"$wtype", "0"}, {"$prevwtype", "0"}}},
        {{{"$prevwtype", "2"}, {"$wtype", "-1"}}, {{"$wtype", "0"}, {"$prevwtype", "2"}}},
        {{{"$playerrank", "4"}, {"$prevplayerrank", "-1"}}, {{"$playerrank", "4"}, {"$prevplayerrank", "4"}}},
        {{{"$windpower", "-1"}}, {{"$windpower", "1"}}},
        {{{"$windpower", "0"}}, {{"$windpower", "0"}}},
        {{{"$windpower", "7"}}, {{"$windpower", "7"}}},
    };
    for (const Case& c : cases)
    {
        auto parameters = makeRoot(c.in);
        // The tree is changed in place, which is why each case builds its own.
        normaliseParameters(*parameters);
        std::ostringstream trace;
        // Gathers the whole tree for the failure message, since a wrong value often depends on
        // another property.
        for (const Property& property : parameters->properties())
            trace << property.name << "=" << property.value << " ";
        for (const auto& [name, value] : c.out)
            EXPECT_EQ(parameters->getString(name), value) << name << " in " << trace.str();
    }
}

// A squadron beats the name and id parameters, and both are then written back to the tree. The
// name and the id do not correct each other: "Russia" alone leaves the id at its default of 201.
TEST_F(MainPass, PlayerCountryPrecedence)
{
    // The country id is the squadron number without its last three digits, so 105001 gives 105. An
    // id text is read up to the first non-digit and stored again in that form, so "101abc" becomes
    // "101". Squadron 999001 has no known country: the id 999 is kept, the name is empty and no
    // name property is added.
    struct Case
    {
        mgen_test::Props in;
        const char* name;
        uint32_t id;
        const char* countryParameter; // null: absent
        const char* idParameter;
    } cases[] = {
        {{}, "Axis", 201, nullptr, nullptr},
        {{{"$playercountry", "Russia"}}, "Russia", 201, "Russia", nullptr},
        {{{"$playercountryid", "101abc"}}, "Axis", 101, nullptr, "101"},
        {{{"$playercountryid", "201"}, {"$playersquad", "105001"}}, "Serbia", 105, "Serbia", "105"},
        {{{"$playercountry", "Germany"}, {"$playersquad", "101002"}}, "Russia", 101, "Russia", "101"},
        {{{"$playersquad", "999001"}}, "", 999, "", "999"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(run(makeRoot(c.in)));
        PropertyNode& parameters = *generator->getParameters();
        EXPECT_EQ(generator->getPlayerCountryName(), c.name);
        EXPECT_EQ(generator->getPlayerCountryId(), c.id);
        // The location stage must see the final id, after the squadron has had its say.
        EXPECT_EQ(stages.locationCountryId, c.id);
        // Presence is checked apart from the value, because the pass must not add a property for a
        // default: the first case leaves both absent.
        EXPECT_EQ(parameters.hasProperty("$playercountry"), c.countryParameter != nullptr);
        if (c.countryParameter)
            EXPECT_EQ(parameters.getString("$playercountry"), c.countryParameter);
        EXPECT_EQ(parameters.hasProperty("$playercountryid"), c.idParameter != nullptr);
        if (c.idParameter)
            EXPECT_EQ(parameters.getString("$playercountryid"), c.idParameter);
    }
    std::string name;
    uint32_t id = 0;
    // A squadron text shorter than three characters is read as far as it goes. 10 is in no
    // coalition, so the name comes back empty.
    countryFromSquad("10", name, id, *generator->getCountries());
    EXPECT_EQ(id, 10u);
    EXPECT_EQ(name, "");
}

// Each stage in the table is made to fail in turn; the pass must return false, log the words of
// that step and stop there.
TEST_F(MainPass, FailureWordsPerStep)
{
    // Two stages share the words "failed perform actions", so only the check of the last recorded
    // call tells them apart.
    struct Case
    {
        const char* stage;
        const char* words;
    } cases[] = {{"createLocationManager", "[core]:error: failed to create location manager\n"},
                 {"openLocationDatabase", "[core]:error: location database not found\n"},
                 {"applySwitches", "[core]:error: randomizer failed\n"},
                 {"resolveLocations", "[core]:error: failed to correct geo\n"},
                 {"importGroups", "[core]:error: blocks import failed\n"},
                 {"runActions", "[core]:error: failed perform actions\n"},
                 {"removeDeletedObjects", "[core]:error: failed perform actions\n"},
                 {"processUnlinks", "[core]:error: failed to process unlinks\n"},
                 {"linkPhases", "[core]:error: failed to link phases\n"}};
    for (const Case& c : cases)
    {
        // Drops the calls and the failing stage of the previous case, which would otherwise still
        // be in the shared object.
        stages = RecordingStages();
        stages.failing = c.stage;
        EXPECT_FALSE(run(makeRoot())) << c.stage;
        // The failure words are the pass's last line.
        EXPECT_TRUE(log.ends_with(c.words)) << c.stage;
        // Nothing runs after the failing stage.
        ASSERT_FALSE(stages.calls.empty());
        EXPECT_EQ(stages.calls.back(), c.stage);
    }
    // A failing import: no rule action runs and nothing is linked.
    stages = RecordingStages();
    stages.failing = "importGroups";
    run(makeRoot());
    EXPECT_EQ(std::find(stages.calls.begin(), stages.calls.end(), "runActions"), stages.calls.end());
    EXPECT_EQ(std::find(stages.calls.begin(), stages.calls.end(), "linkPhases"), stages.calls.end());
}

// The three files may be absent: each leaves an error line in the log, but the pass still
// succeeds.
TEST_F(MainPass, SquadronAndObjectFilesAreOptional)
{
    ASSERT_TRUE(run(makeRoot()));
    EXPECT_TRUE(logHas("[core]:error: can't open squadrons configuration file\n"));
    EXPECT_TRUE(logHas("[core]:error: can't open squadrons2 configuration file\n"));
    EXPECT_TRUE(logHas("[core]:error: can't open objects configuration file\n"));

    // Squadron 101001 stands in both files with different types. All three definitions are stored,
    // and the lookup returns type 1 from the first file.
    write("scg/0/squadrons.cfg", "Squadron 101001\n type 1\nend\n");
    write("scg/0/squadrons2.cfg", "Squadron 101001\n type 7\nend\nSquadron 201001\n type 2\nend\n");
    // The first object is bound to theatre 3 while this run is in theatre 0, so it is dropped. The
    // second names no theatre and is kept.
    write("scg/scripts/Objects.cfg", "Object\n Config a.txt\n tvd 3\nend\nObject\n Config b.txt\nend\n");
    ASSERT_TRUE(run(makeRoot()));
    EXPECT_FALSE(logHas("can't open"));
    EXPECT_EQ(generator->getSquadronStore().definitions().size(), 3u);
    EXPECT_EQ(generator->getSquadronType(101001), 1);
    EXPECT_EQ(generator->getSquadronType(201001), 2);
    // An unknown squadron has type 0.
    EXPECT_EQ(generator->getSquadronType(555001), 0);
    ASSERT_EQ(generator->getObjectStore().entries().size(), 1u);
    EXPECT_EQ(generator->getObjectStore().entries()[0].configPath, "b.txt");
}

// The date is written day, month, year. If it is absent, empty or has fewer than three parts, the
// pass uses 6 June 1918. A short year is taken as it stands, so "03.04.19" gives year 19.
TEST_F(MainPass, MissionDate)
{
    struct Case
    {
        const char* date; // null: absent
        int32_t year, month, day;
    } cases[] = {{"12.07.1917", 1917, 7, 12}, {nullptr, 1918, 6, 6}, {"", 1918, 6, 6}, {"1.2", 1918, 6, 6},
                 {"03.04.19", 19, 4, 3}};
    for (const Case& c : cases)
    {
        auto parameters = makeRoot();
        if (c.date)
            parameters->addProperty("$date", c.date);
        ASSERT_TRUE(run(std::move(parameters)));
        const LocationManagerSpace::LDate date = generator->getMissionDate();
        EXPECT_EQ(date.year, c.year) << (c.date ? c.date : "-");
        EXPECT_EQ(date.month, c.month);
        EXPECT_EQ(date.day, c.day);
    }
}

// The chosen enemy coalition is kept in static state of CountryDatabase, so it outlives a
// generator. The pass has to reset it to -1, or the second mission would inherit the choice of the
// first.
TEST_F(MainPass, EachGenerationPicksItsEnemyCoalitionAfresh)
{
    ASSERT_TRUE(run(makeRoot()));
    // The result does not matter; the call is made so that a coalition is remembered before the
    // second run.
    generator->getCountries()->randomEnemyCountry(101);
    EXPECT_NE(CountryDatabase::rememberedEnemyCoalition(), -1);
    ASSERT_TRUE(run(makeRoot()));
    EXPECT_EQ(CountryDatabase::rememberedEnemyCoalition(), -1);
}

// Checks the exact keys and their order, since the log is the only result of this method. Keys
// absent from the tree are logged with an empty value.
TEST(SquadronVariables, LogsEveryCareerKeyOfACategory)
{
    RecordingStages stages;
    MissionGenerator generator(nullptr, stages);
    auto parameters = makeRoot({{"$by_enemy_bomber_squadron_1", "201002"},
                                {"$by_enemy_bomber_squadron_name_2_07", "Pilot Seven"}});
    generator.setParameters(parameters.get());
    testing::internal::CaptureStdout();
    generator.logSquadronVariables("$by_enemy_bomber_squadron_", 2, 40);
    const std::string log = testing::internal::GetCapturedStdout();
    // One squadron takes 3 lines for itself, its skin and its country, then 40 pilots, then 2 for
    // the ace: 45 lines, and 90 for two squadrons.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 90);
    EXPECT_TRUE(log.starts_with("$by_enemy_bomber_squadron_1 = 201002\n"
                                "$by_enemy_bomber_squadron_skin_1 = \n"
                                "$by_enemy_bomber_squadron_country_1 = \n"
                                "$by_enemy_bomber_squadron_name_1_01 = \n"));
    // Pilot numbers are padded to two digits, squadron numbers are not.
    EXPECT_NE(log.find("$by_enemy_bomber_squadron_name_2_07 = Pilot Seven\n"), std::string::npos);
    // Covers the seam between two squadrons: the last pilot, the two ace lines, then the first
    // line of the next squadron.
    EXPECT_NE(log.find("$by_enemy_bomber_squadron_name_1_40 = \n"
                       "$by_enemy_bomber_squadron_ace_skin_1 = \n"
                       "$by_enemy_bomber_squadron_ace_name_1 = \n"
                       "$by_enemy_bomber_squadron_2 = \n"),
              std::string::npos);
    EXPECT_TRUE(log.ends_with("$by_enemy_bomber_squadron_ace_name_2 = \n"));
    EXPECT_EQ(parameters->properties().size(), 2u); // only reads

    testing::internal::CaptureStdout();
    // Twelve squadrons are asked for but the method stops at nine. With no pilots each one has 5
    // lines, which makes 45.
    generator.logSquadronVariables("$p_", 12, 0);
    const std::string capped = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(capped.begin(), capped.end(), '\n'), 9 * 5);
}
} // namespace
