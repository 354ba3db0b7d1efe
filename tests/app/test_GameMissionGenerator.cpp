/*
 * Checks how the game turns UI records into the property trees and arguments it passes to a
 * mission generator, and how the generator's answers come back. A recording generator stands in
 * for the real one and keeps the last tree and the last call as text. Each test passes a
 * serialized record to one of the game's calls and then compares what was recorded. The last two
 * tests swap the recorder for no generator and for the installed one.
 */
#include "GameThreadTestSupport.h"

#include "app/MissionGenerator.h"
#include "missiongen/base/PropertyNode.h"
#include "platform/common/Packages.h"

#include <filesystem>
#include <fstream>

using namespace gametest;
using MissionGeneratorSpace::PropertyNode;

namespace
{
// Keeps the last tree (as "name=value" lines, quoted values marked with
// a leading '!') and the query arguments; answers with its own text.
class CRecordingGenerator : public IMissionGenerator
{
public:
    // The tree is flattened to text at once, so the checks do not depend on how long the caller
    // keeps it. The newCareer flag becomes the last word of call, which is how the tests tell a
    // career mission (0) from a new career (1).
    bool generateMission(PropertyNode& tree, const std::string& outputPath, int newCareer) override
    {
        keep(tree);
        call = "generate " + outputPath + " " + std::to_string(newCareer);
        return result;
    }
    bool generateQuickMission(PropertyNode& tree, const std::string& outputPath) override
    {
        keep(tree);
        call = "quick " + outputPath;
        return result;
    }
    // The two map queries leave call alone, so it still holds the text of an earlier call; only
    // the tree and the returned text can be checked after them.
    bool getRoutePoints(PropertyNode& tree, std::string& out) override
    {
        keep(tree);
        out = "route";
        return true;
    }
    bool getTargetPoint(PropertyNode& tree, std::string& out) override
    {
        keep(tree);
        out = "target";
        return true;
    }
    bool getSquadronConditions(const std::string& locdb, const std::string& theatre, const std::string& from,
                               const std::string& to, std::string& out) override
    {
        call = locdb + "|" + theatre + "|" + from + "|" + to;
        out = "squadrons";
        return true;
    }
    bool getCareerAces(const std::string& deaths, const std::string& date, const std::string& theatre,
                       std::string& out) override
    {
        call = deaths + "|" + date + "|" + theatre;
        out = "aces";
        return true;
    }
    // Both period queries answer "periods", so only call shows that the right one was reached.
    // This one receives the id as a number, the other the type as text.
    bool getSquadronPeriodsById(int id, const std::string& theatre, std::string& out) override
    {
        call = std::to_string(id) + "|" + theatre;
        out = "periods";
        return true;
    }
    bool getSquadronPeriodsByPlaneType(const std::string& type, const std::string& theatre, std::string& out) override
    {
        call = type + "|" + theatre;
        out = "periods";
        return true;
    }

    // Returns the values in tree order, duplicates included. Searching from position 0 makes rfind
    // a prefix test, and the '=' in the prefix keeps "$overlay" from matching "$overlay4". The
    // value starts after the first '=', so a later one stays part of it.
    std::vector<std::string> values(const std::string& name) const
    {
        std::vector<std::string> out;
        for (const std::string& line : tree)
            if (line.rfind(name + "=", 0) == 0 || line.rfind("!" + name + "=", 0) == 0)
                out.push_back(line.substr(line.find('=') + 1));
        return out;
    }
    // A property with an empty value still counts as present, because values() then returns one
    // empty string.
    bool has(const std::string& name) const { return !values(name).empty(); }

    std::string treeName;
    std::vector<std::string> tree;
    std::string call;
    bool result = true;

private:
    void keep(const PropertyNode& node)
    {
        treeName = node.name();
        // Only the latest tree is kept, so the checks have to follow each call before the next one
        // replaces it.
        tree.clear();
        for (const auto& property : node.properties())
            tree.push_back((property.quoted ? "!" : "") + property.name + "=" + property.value);
    }
};

class MissionGeneratorTest : public GameThreadTest
{
protected:
    void SetUp() override
    {
        GameThreadTest::SetUp();
        // The game only holds pointers to these two members. They are destroyed before the base
        // part of the fixture, so TearDown takes both pointers back before it runs the base's own
        // steps.
        m_game.setMissionGenerator(&m_generator);
        m_game.m_pPackages = &m_packages;
    }
    void TearDown() override
    {
        m_game.setMissionGenerator(nullptr);
        m_game.m_pPackages = nullptr;
        GameThreadTest::TearDown();
    }
    // Packs key and value pairs into the serialized text form that the game's calls take as their
    // record.
    static std::string record(std::initializer_list<std::pair<const char*, const char*>> keys)
    {
        SUVarValues values;
        for (const auto& [key, value] : keys)
            values[key] = value;
        return values.getString();
    }

    CRecordingGenerator m_generator;
    CPackageManager m_packages;
};
} // namespace

TEST_F(MissionGeneratorTest, ACareerMissionGetsThePlanesScriptModelAndTheOverlays)
{
    // The default passed here is "eng" and the stored value "fra", so a tree with "fra" proves
    // that the setting was read and not a default used.
    CCommonRecord<std::string>("interface\\language", "eng").setValue("fra");
    struct SCase
    {
        const char* planeCfg;
        const char* model; // nullptr: no "$use_model"
    };
    // The model path repeats the config's file name as folder and as file. Only the last extension
    // is dropped, so x.y.txt becomes x.y, and both kinds of slash separate folders. Without a
    // config neither the script nor the model property may appear, not even as an empty one.
    const SCase cases[] = {
        {"LuaScripts\\WorldObjects\\Planes\\abc.txt", "graphics\\Planes\\abc\\abc.mgm"},
        {"LuaScripts\\WorldObjects/Planes\\x.y.txt", "graphics\\Planes\\x.y\\x.y.mgm"},
        {"LuaScripts/WorldObjects\\Planes/def.txt", "graphics\\Planes\\def\\def.mgm"},
        {"", nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.planeCfg);
        EXPECT_TRUE(m_game.generateMission(record({{"planeCfg", c.planeCfg}, {"tvd", "2"}, {"planeName", "Abc"},
                                                   {"missionId", "m-7"}, {"date", "19420615"}}),
                                           "Missions\\_gen.Mission"));
        EXPECT_EQ(m_generator.call, "generate Missions\\_gen.Mission 0");
        EXPECT_EQ(m_generator.treeName, "Mission Properties");
        EXPECT_EQ(m_generator.values("$tvd"), std::vector<std::string>{"scg\\2\\"});
        EXPECT_EQ(m_generator.values("$plane"), std::vector<std::string>{"Abc"});
        EXPECT_EQ(m_generator.values("$date"), std::vector<std::string>{"19420615"});
        EXPECT_EQ(m_generator.values("$playerrank"), std::vector<std::string>{""}) << "missing keys are empty";
        EXPECT_EQ(m_generator.values("$language"), std::vector<std::string>{"fra"});
        // A career mission gets just these two overlays; the quick mission, the new career and the
        // route query below carry ten.
        EXPECT_EQ(m_generator.values("$overlay"),
                  (std::vector<std::string>{"Base-no-trunc.Group:none", "Base-for-trunc.Group:20"}));
        if (c.model)
        {
            EXPECT_EQ(m_generator.values("$use_script"), std::vector<std::string>{c.planeCfg});
            EXPECT_EQ(m_generator.values("$use_model"), std::vector<std::string>{c.model});
        }
        else
        {
            EXPECT_FALSE(m_generator.has("$use_script"));
            EXPECT_FALSE(m_generator.has("$use_model"));
        }
    }
    // The record is also kept as the current mission, so its keys can be read after the generator
    // is done.
    EXPECT_EQ(m_game.m_currentMission["missionId"].getString(), "m-7");
    m_generator.result = false;
    EXPECT_FALSE(m_game.generateMission(record({}), "Missions\\_gen.Mission")) << "the failure comes back";
}

TEST_F(MissionGeneratorTest, AQuickMissionTakesEveryKeyAndTheQuotedTheatre)
{
    EXPECT_TRUE(m_game.runMissionGenerator(record({{"tvd", "3"}, {"type", "1"}, {"overlay4", "Mine.Group:1"}}),
                                           "Missions\\_gen.Mission"));
    EXPECT_EQ(m_generator.call, "quick Missions\\_gen.Mission");
    EXPECT_EQ(m_generator.values("$type"), std::vector<std::string>{"1"});
    EXPECT_EQ(m_generator.values("$overlay4"), std::vector<std::string>{"Mine.Group:1"}) << "every key, with '$'";
    // Only the quoted folder, stored without its quotes.
    EXPECT_EQ(m_generator.values("$tvd"), std::vector<std::string>{"scg\\3\\"});
    // Gathers the quoted properties to show that the theatre folder is the only one. Reading
    // line[0] needs no length check, since keep() puts an '=' into each line.
    std::vector<std::string> quoted;
    for (const std::string& line : m_generator.tree)
        if (line[0] == '!')
            quoted.push_back(line);
    EXPECT_EQ(quoted, std::vector<std::string>{"!$tvd=scg\\3\\"});
    const std::vector<std::string> overlays = m_generator.values("$overlay");
    ASSERT_EQ(overlays.size(), 10u);
    for (size_t n = 0; n < overlays.size(); ++n)
    {
        // Overlay 2 has its own default and overlay 4 comes from the record's overlay4 key; the
        // other eight share one default. The position in the list is the overlay's number, so the
        // order matters.
        const char* expected = n == 2 ? "Base-for-trunc.Group:20" : n == 4 ? "Mine.Group:1" : "Base-no-trunc.Group:none";
        EXPECT_EQ(overlays[n], expected) << n;
    }
}

TEST_F(MissionGeneratorTest, ANewCareerTakesOnlyTheDollarKeys)
{
    EXPECT_TRUE(m_game.prepareGeneratedMission(
        record({{"$tvd", "1"}, {"$date", "d"}, {"date", "ignored"}, {"$overlay3", "O.Group:3"}}), "out"));
    EXPECT_EQ(m_generator.call, "generate out 1");
    EXPECT_EQ(m_generator.values("$tvd"), std::vector<std::string>{"scg\\1\\"}) << "replaced by the folder";
    EXPECT_EQ(m_generator.values("$date"), std::vector<std::string>{"d"});
    EXPECT_FALSE(m_generator.has("date"));
    const std::vector<std::string> overlays = m_generator.values("$overlay");
    ASSERT_EQ(overlays.size(), 10u);
    EXPECT_EQ(overlays[3], "O.Group:3");
    // A new career has no default overlays: a number missing from the record still takes its place
    // in the list, but with an empty value.
    EXPECT_EQ(overlays[0], "");
}

TEST_F(MissionGeneratorTest, MapQueriesBuildTheirTrees)
{
    // The type is renamed to $missiontype and missionRange to $checkrange, while x only gains the
    // '$'. The check that $type is absent makes sure that the renamed key is not passed a second
    // time.
    EXPECT_EQ(m_game.queryRoutePoints(record({{"tvd", "4"}, {"type", "2"}, {"missionRange", "80"}, {"x", "5"},
                                              {"overlay1", "A.Group:1"}})),
              "route");
    EXPECT_EQ(m_generator.values("$missiontype"), std::vector<std::string>{"2"});
    EXPECT_EQ(m_generator.values("$checkrange"), std::vector<std::string>{"80"});
    EXPECT_EQ(m_generator.values("$x"), std::vector<std::string>{"5"});
    EXPECT_FALSE(m_generator.has("$type"));
    EXPECT_EQ(m_generator.values("$tvd"), std::vector<std::string>{"scg\\4\\"});
    EXPECT_EQ(m_generator.values("$overlay").size(), 10u);
    EXPECT_EQ(m_generator.values("$overlay")[1], "A.Group:1");

    EXPECT_EQ(m_game.queryTargetPoint(record({{"tvd", ""}, {"subtype", "t"}, {"loc_filename3", "l3"}})), "target");
    EXPECT_EQ(m_generator.values("$template"), std::vector<std::string>{"t"});
    EXPECT_EQ(m_generator.values("$loc_filename3"), std::vector<std::string>{"l3"});
    EXPECT_EQ(m_generator.values("$tvd"), std::vector<std::string>{"scg\\0\\"}) << "an empty theatre reads as 0";
    // The sum is 22 although the record has only three keys, so the tree has entries for missing
    // keys as well. A property that is added, lost or doubled changes the count.
    EXPECT_EQ(m_generator.tree.size(), 1u + 10u + 3u + 7u + 1u);

    EXPECT_EQ(m_game.queryCareerAces(record({{"acesDeaths", "a"}, {"date", "d"}, {"tvd", "5"}})), "aces");
    EXPECT_EQ(m_generator.call, "a|d|scg\\5\\");
    // The same configId key serves both period queries: "17" is turned into a number here, while
    // "bf109" goes to the other query as it is.
    EXPECT_EQ(m_game.querySquadronPeriodsById(record({{"configId", "17"}, {"tvd", "5"}})), "periods");
    EXPECT_EQ(m_generator.call, "17|scg\\5\\");
    EXPECT_EQ(m_game.querySquadronPeriodsByPlaneType(record({{"configId", "bf109"}, {"tvd", "5"}})), "periods");
    EXPECT_EQ(m_generator.call, "bf109|scg\\5\\");
}

TEST_F(MissionGeneratorTest, AirfieldSquadronsTakeTheLocationDatabaseOfTheMatchingPeriod)
{
    std::filesystem::create_directories("scg/scripts");
    // The file name starts with the theatre number. The first map has only one date in its period
    // and must be passed over, or 19410101 would give "short". The last map fits 1942 but names no
    // database, and it must not displace "second".
    std::ofstream("scg/scripts/2conditions.cfg") << "map { period = 19410101; af_locdb = short }\n"
                                                     "map { period = 19410101, 19411231; af_locdb = first }\n"
                                                     "map { period = 19420101, 19421231; af_locdb = second }\n"
                                                     "map { period = 19420101, 19421231 }\n";
    struct SCase
    {
        const char* from;
        const char* locdb;
    };
    // Both ends of a period belong to it. The short dates show that dates compare as text:
    // "194106" sorts between "19410101" and "19411231" and finds "first", while "1942" sorts
    // before "19420101" and keeps the given database.
    for (const SCase& c : {SCase{"19410101", "first"}, SCase{"19411231", "first"}, SCase{"19420615", "second"},
                           SCase{"19421231", "second"}, SCase{"19430101", "given"}, SCase{"194106", "first"},
                           SCase{"1942", "given"}})
    {
        EXPECT_EQ(m_game.queryAirfieldSquadrons(
                      record({{"tvd", "2"}, {"fromDate", c.from}, {"toDate", "t"}, {"loc_filename", "given"}})),
                  "squadrons");
        EXPECT_EQ(m_generator.call, std::string(c.locdb) + "|scg\\2\\|" + c.from + "|t") << c.from;
    }
    // No conditions file: the given database.
    m_game.queryAirfieldSquadrons(record({{"tvd", "9"}, {"fromDate", "19420615"}, {"loc_filename", "given"}}));
    EXPECT_EQ(m_generator.call, "given|scg\\9\\|19420615|");
}

TEST_F(MissionGeneratorTest, WithoutAGeneratorEveryCallSaysItIsNotAvailable)
{
    // Undoes what SetUp installed. The calls must then cope with a null generator: the ones that
    // generate return false, the queries return empty text, and a message is printed.
    m_game.setMissionGenerator(nullptr);
    EXPECT_FALSE(m_game.generateMission(record({}), "Missions\\_gen.Mission"));
    EXPECT_TRUE(m_print.contains("Mission generator: mission generation is not available\n"));
    EXPECT_FALSE(m_game.runMissionGenerator(record({}), "Missions\\_gen.Mission"));
    EXPECT_TRUE(m_print.contains("Mission generator: quick-mission generation is not available\n"));
    EXPECT_FALSE(m_game.prepareGeneratedMission(record({}), "Missions\\_gen.Mission"));
    EXPECT_EQ(m_game.queryRoutePoints(record({})), "");
    EXPECT_EQ(m_game.queryTargetPoint(record({})), "");
    EXPECT_EQ(m_game.queryCareerAces(record({})), "");
    EXPECT_TRUE(m_print.contains("Mission generator: the route points query is not available\n"));
}

// The installed generator hands the calls to the generator's entry points.
TEST_F(MissionGeneratorTest, TheInstalledGeneratorReachesTheEntryPoints)
{
    // From here on the recorder gets no calls, so only the results and the printed text can be
    // checked. TearDown takes the installed generator out again.
    m_game.setMissionGenerator(&installedMissionGenerator());
    // Nothing of the theatre is here: each entry point answers for itself.
    EXPECT_FALSE(m_game.generateMission(record({{"tvd", "7"}}), "Missions\\_gen"));
    EXPECT_EQ(m_game.queryCareerAces(record({{"tvd", "7"}, {"date", "1918-01-01"}})), "");
    // False and empty text are also what a missing generator gives. The absence of this message is
    // what proves that the calls went through to the entry points.
    EXPECT_FALSE(m_print.contains("is not available"));
}
