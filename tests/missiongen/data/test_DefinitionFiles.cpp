/*
 * Checks the readers of the line-based object and squadron definitions and the queries on what
 * they have read. The fixture writes a text to the scratch folder, opens it through the package
 * manager and hands it to one of its two parsers; the queries then run on the parser alone, after
 * the file object is gone. Parsing objects starts a new list, while parsing squadrons adds to the
 * old one until clear is called.
 */
#include "missiongen/data/DefinitionLines.h"
#include "missiongen/data/ObjectsCFGParser.h"
#include "missiongen/data/SquadronCFGParser.h"

#include "platform/win/Rand.h"
#include "tests/missiongen/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace MissionGeneratorSpace;
using LocationManagerSpace::LDate;

namespace
{
class DefinitionFiles : public mgen_test::ScratchFolder
{
protected:
    std::unique_ptr<CPackageFile> open(const std::string& text)
    {
        write("defs.cfg", text);
        return std::unique_ptr<CPackageFile>(CPackageManager::inst()->open("defs.cfg"));
    }

    void parseObjects(const std::string& text, int32_t theatre)
    {
        auto file = open(text);
        objects.parse(file.get(), theatre);
    }

    void parseSquadrons(const std::string& text)
    {
        auto file = open(text);
        squadrons.parse(file.get());
    }

    ObjectsCFGParser objects;
    SquadronCFGParser squadrons;
};

void expectDate(const LDate& date, int32_t year, int32_t month, int32_t day)
{
    EXPECT_EQ(date.year, year);
    EXPECT_EQ(date.month, month);
    EXPECT_EQ(date.day, day);
}

TEST(DefinitionDates, CharactersByPlaceAndShortWords)
{
    // The parts are taken by place: the year from characters 0 to 3, the month from 5 and 6, the
    // day from 8 and 9. In 1917-3-21x the month field is 3- and the day field 1x, which give 3 and
    // 1. Parts the word does not reach are 0.
    struct Case
    {
        const char* word;
        int32_t year, month, day;
    } cases[] = {{"1917.03.21", 1917, 3, 21}, {"1917-3-21x", 1917, 3, 1}, {"1917.03", 1917, 3, 0},
                 {"19", 19, 0, 0}, {"", 0, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.word);
        expectDate(readDefinitionDate(c.word), c.year, c.month, c.day);
    }
}

// The entries differ in what they leave out: the first has no tvd line, the third a period with
// one date, and the fourth a tvd without a number, a nested Object line and a probweight without a
// value. The Config line after the last end belongs to no object and makes no entry.
const char* const kObjects = "Object\n Config a.txt\n probweight 30\n period 1916.01.01 1916.12.31\nend\n"
                             "Object\n Config a.txt\n probweight 70\n period 1916.06.01 1917.12.31\n tvd 2\nend\n"
                             "Object\n Config b.txt\n tvd 1,2,5\n period 1916.01.01\nend\n"
                             "Object\n Config c.txt\n tvd none\n Object\n probweight\nend\n"
                             "Config d.txt\n";

TEST_F(DefinitionFiles, ObjectsKeepTheirTheatreOnly)
{
    // An entry that names no theatre is kept for each theatre tried here, as the first a.txt and
    // c.txt are. Theatre 34 gives the same list as theatre 2, because the mask has 32 bits and 34
    // comes round to bit 34 - 32 = 2.
    struct Case
    {
        int32_t theatre;
        std::vector<std::string> configs;
    } cases[] = {{0, {"a.txt", "c.txt"}},
                 {1, {"a.txt", "b.txt", "c.txt"}},
                 {2, {"a.txt", "a.txt", "b.txt", "c.txt"}},
                 {34, {"a.txt", "a.txt", "b.txt", "c.txt"}},
                 {5, {"a.txt", "b.txt", "c.txt"}}};
    for (const Case& c : cases)
    {
        parseObjects(kObjects, c.theatre);
        std::vector<std::string> configs;
        for (const ObjectEntry& entry : objects.entries())
            configs.push_back(entry.configPath);
        EXPECT_EQ(configs, c.configs) << c.theatre;
    }
    parseObjects(kObjects, 1);
    const ObjectEntry& b = objects.entries()[1];
    EXPECT_EQ(b.theatreMask, (1u << 1) | (1u << 2) | (1u << 5));
    EXPECT_EQ(b.weight, 1); // no "probweight" line
    expectDate(b.period.start, 1918, 1, 1); // a one-date "period" is ignored
    EXPECT_EQ(objects.entries()[2].theatreMask, 0u);

    // A null file still empties this list, unlike that of the squadron parser.
    objects.parse(nullptr, 1);
    EXPECT_TRUE(objects.entries().empty());
}

TEST_F(DefinitionFiles, ObjectLookupTakesTheFirstEntryWhosePeriodHoldsTheDate)
{
    parseObjects(kObjects, 2);
    // On 1916.07.01 both a.txt entries fit and the earlier one, of weight 30, wins; 1916.12.31
    // shows that the end day belongs to the period. The lookup minds the case of the name. The
    // weight -5 set before the call shows that a failed lookup leaves the entry's weight as it
    // was.
    struct Case
    {
        LDate date;
        const char* config;
        bool found;
        int32_t weight;
    } cases[] = {{{1916, 3, 1}, "a.txt", true, 30},  {{1916, 7, 1}, "a.txt", true, 30},
                 {{1917, 7, 1}, "a.txt", true, 70},  {{1916, 12, 31}, "a.txt", true, 30},
                 {{1918, 1, 1}, "a.txt", false, -5}, {{1916, 7, 1}, "A.txt", false, -5}};
    for (const Case& c : cases)
    {
        ObjectEntry entry;
        entry.weight = -5;
        EXPECT_EQ(objects.findObject(entry, c.date, c.config), c.found) << c.date.year << "." << c.date.month;
        EXPECT_EQ(entry.weight, c.weight);
    }
}

// In a squadron the first period line opens a block, and each further one inside it starts a new
// period, which the plane and airfield lines after it fill. The lines of the mission block are
// passed over up to its end. 101001 is defined twice, and the type and plane lines at the bottom
// stand outside any squadron.
const char* const kSquadrons = "Squadron 101001\n"
                               " type 1\n"
                               " period\n"
                               "  period 1916.01.01 1916.06.30\n"
                               "  plane LuaScripts/Planes/Scout_A.txt\n"
                               "  airfield North\n"
                               "  mission\n"
                               "   period 1900.01.01 1999.01.01\n"
                               "   plane ignored.txt\n"
                               "  end\n"
                               "  period 1916.07.01 1916.12.31\n"
                               "  plane a\\b\\scout_b.txt\n"
                               "  plane c\\scout_c.txt\n"
                               "  airfield South\n"
                               "  period\n"
                               " end\n"
                               "end\n"
                               "Squadron 101001\n type 5\n period\n  period 1917.01.01 1917.12.31\n  airfield North\n"
                               "  plane scout_a.txt\n end\nend\n"
                               "Squadron 201001\n aigen 0\n period\n  period 1916.01.01 1918.01.01\n"
                               "  plane x.txt\n  airfield East\n end\nend\n"
                               "type 9\nplane stray.txt\n";

TEST_F(DefinitionFiles, SquadronStatesAndDefaults)
{
    parseSquadrons(kSquadrons);
    const auto& defs = squadrons.definitions();
    ASSERT_EQ(defs.size(), 3u);
    EXPECT_EQ(defs[0].id, 101001);
    EXPECT_EQ(defs[0].type, 1);
    EXPECT_TRUE(defs[0].aigen);
    // The plane of the whole squadron is the last one read, while each period keeps its own list.
    EXPECT_EQ(defs[0].plane, "c\\scout_c.txt");
    ASSERT_EQ(defs[0].periods.size(), 3u);
    EXPECT_EQ(defs[0].periods[0].planeConfigs, (std::vector<std::string>{"LuaScripts/Planes/Scout_A.txt"}));
    EXPECT_EQ(defs[0].periods[0].airfield, "North");
    EXPECT_EQ(defs[0].periods[1].planeConfigs.size(), 2u);
    // A "period" line without dates.
    expectDate(defs[0].periods[2].period.start, 1918, 1, 1);
    expectDate(defs[0].periods[2].period.end, 1918, 2, 2);
    EXPECT_FALSE(defs[2].aigen);
    EXPECT_EQ(defs[2].type, -1);

    EXPECT_EQ(squadrons.getType(101001), 1); // the first of two definitions
    EXPECT_EQ(squadrons.getType(999), -1);

    // parse appends; a null file changes nothing.
    squadrons.parse(nullptr);
    parseSquadrons("Squadron 301001\nend\n");
    EXPECT_EQ(squadrons.definitions().size(), 4u);
    squadrons.clear();
    EXPECT_TRUE(squadrons.definitions().empty());
}

TEST_F(DefinitionFiles, PlaneForADate)
{
    parseSquadrons(kSquadrons + std::string("Squadron 102001\n period\n  period 1916.01.01 1916.12.31\n end\nend\n"));
    // The folders and the ending are cut from the config name, and the rest, with its case kept,
    // goes into both paths. For 1917 the search goes on to the second definition of 101001. 102001
    // has a period without planes, which counts as found, with an empty name in the paths.
    struct Case
    {
        int32_t id;
        LDate date;
        bool found;
        const char* model;
        const char* skin;
    } cases[] = {
        {101001, {1916, 3, 1}, true, "graphics\\planes\\Scout_A\\Scout_A.mgm", "Scout_A\\101001.dds"},
        {101001, {1917, 3, 1}, true, "graphics\\planes\\scout_a\\scout_a.mgm", "scout_a\\101001.dds"},
        {101001, {1919, 3, 1}, false, "untouched", "untouched"},
        {201001, {1917, 3, 1}, false, "untouched", "untouched"}, // aigen 0
        {102001, {1916, 3, 1}, true, "graphics\\planes\\\\.mgm", "\\102001.dds"},
    };
    for (const Case& c : cases)
    {
        std::string config = "untouched", modelPath = "untouched", skin = "untouched";
        EXPECT_EQ(squadrons.pickPlaneForDate(c.id, c.date, config, modelPath, skin), c.found) << c.id;
        EXPECT_EQ(modelPath, c.model);
        EXPECT_EQ(skin, c.skin);
    }
    std::set<std::string> picked;
    for (int i = 0; i < 50; ++i)
    {
        std::string config, modelPath, skin;
        ASSERT_TRUE(squadrons.pickPlaneForDate(101001, {1916, 8, 1}, config, modelPath, skin));
        picked.insert(modelPath);
    }
    EXPECT_EQ(picked, (std::set<std::string>{"graphics\\planes\\scout_b\\scout_b.mgm",
                                             "graphics\\planes\\scout_c\\scout_c.mgm"}));
}

TEST_F(DefinitionFiles, PeriodAndAirfieldQueries)
{
    parseSquadrons(kSquadrons);
    std::vector<AirfieldPeriod> periods;
    // The name is compared without folder, ending or case, so it finds both Scout_A.txt and
    // scout_a.txt.
    squadrons.collectPeriodsForPlane("scout_a", periods);
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_EQ(periods[0].first, "");
    expectDate(periods[0].second.start, 1916, 1, 1);
    expectDate(periods[1].second.start, 1917, 1, 1);

    periods.clear();
    squadrons.listPeriods(101001, periods);
    ASSERT_EQ(periods.size(), 4u); // both definitions; the aigen flag does not matter here
    EXPECT_EQ(periods[1].first, "South");
    EXPECT_EQ(periods[3].first, "North");

    std::vector<std::string> planes;
    // The North periods of 1916 and 1917 both overlap the range. The South period between them
    // does too, but is left out for its airfield.
    squadrons.collectPlanesInRange(101001, {1916, 5, 1}, {1917, 2, 1}, planes, "North");
    EXPECT_EQ(planes, (std::vector<std::string>{"LuaScripts/Planes/Scout_A.txt", "scout_a.txt"}));

    // Sharing a single day with the range is enough, and the first matching period gives the start
    // date. For 999 the date 1, 2, 3 set before the call comes back unchanged.
    struct Case
    {
        int32_t id;
        LDate from, to;
        const char* airfield;
        bool at;
        LDate start;
    } cases[] = {
        {101001, {1916, 3, 1}, {1917, 3, 1}, "North", true, {1916, 1, 1}},
        {101001, {1916, 6, 30}, {1916, 6, 30}, "North", true, {1916, 1, 1}}, // touches the end
        {101001, {1917, 6, 1}, {1917, 7, 1}, "North", true, {1917, 1, 1}},
        {101001, {1916, 7, 1}, {1916, 8, 1}, "North", false, {1916, 7, 1}},  // none: the from date
        {201001, {1917, 1, 1}, {1917, 2, 1}, "East", true, {1916, 1, 1}},    // aigen 0 still seen
        {999, {1917, 1, 1}, {1917, 2, 1}, "East", false, {1, 2, 3}},         // no pair: untouched
    };
    for (const Case& c : cases)
    {
        LDate start(1, 2, 3);
        EXPECT_EQ(squadrons.findStartAtAirfield(c.id, c.from, c.to, start, c.airfield), c.at) << c.id;
        expectDate(start, c.start.year, c.start.month, c.start.day);
        EXPECT_EQ(squadrons.isAtAirfieldInRange(c.id, c.from, c.to, c.airfield), c.at);
    }
}
} // namespace
