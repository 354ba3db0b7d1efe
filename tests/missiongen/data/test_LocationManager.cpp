// The location databases as the manager reads them, and the resolve of the
// phases with its loop and depth checks.
#include "missiongen/data/LocationManager.h"

#include "missiongen/data/LocationDatabase.h"
#include "missiongen/data/LocationTypes.h"
#include "platform/win/Rand.h"
#include "tests/missiongen/LocationFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace MissionGeneratorSpace;

namespace
{
class Locations : public mgen_test::LocationFixture
{
protected:
    // Opens the path (and the additional ones) in a fresh manager, with the log.
    bool openWithLog(const std::string& path, const std::vector<std::string>* additional = nullptr)
    {
        testing::internal::CaptureStdout();
        // A new manager for each open, so that no records of an earlier file can hide whether a
        // refused one leaves it empty. 102 is the player's country.
        manager = std::make_unique<LocationManager>(phases, *countries, 102);
        const bool opened = manager->openLdb(path, additional);
        log = testing::internal::GetCapturedStdout();
        return opened;
    }

    static std::vector<LocationRecord> named(const std::string& prefix, int count)
    {
        std::vector<LocationRecord> out(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            out[static_cast<size_t>(i)].name = prefix + std::to_string(i);
        return out;
    }

    std::string log;
};

// The search goes on one character after each find, so overlapping finds count too: aa is found
// twice in aaa.
size_t countOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(Locations, RecordsReadBackAsTheyWereWritten)
{
    LocationRecord record;
    record.name = "Northfield";
    record.x = 1000.0f;
    record.y = 50.0f;
    record.z = 2000.0f;
    record.orientation = 90.0f;
    record.length = 400.0f;
    record.width = 60.0f;
    record.type = LOCATION_AIRFIELD;
    record.subtypes = findLocationSubtype("GrassField") | findLocationSubtype("ParaDropZone");
    record.squadrons = {{102, 1, 701412, 702199}, {102, 7, 5, 6}};
    record.countries = {102, 101};
    // After a fixed part of 64 bytes, two squadron entries take 2 * 20, two countries 2 * 2, and
    // Northfield with its zero 11. The second record has empty lists and takes 64 bytes and the
    // zero of its empty name. With the header of 8 bytes that makes 192.
    const std::string bytes = writeLdb({record, LocationRecord{}});
    // The fixed part, two squadron entries, two countries, the name and its zero.
    EXPECT_EQ(bytes.size(), 8u + (64 + 40 + 4 + 11) + 65);

    std::vector<LocationRecord> back;
    uint32_t count = 0;
    uint32_t broken = 99;
    ASSERT_TRUE(readLdbHeader(reinterpret_cast<const uint8_t*>(bytes.data()), count));
    EXPECT_EQ(count, 2u);
    // Header and records are read by separate calls: the count comes from the first, and the
    // records start 8 bytes in.
    ASSERT_TRUE(readLdbRecords(reinterpret_cast<const uint8_t*>(bytes.data()) + 8, bytes.size() - 8, count, back,
                               broken));
    ASSERT_EQ(back.size(), 2u);
    const LocationRecord& read = back[0];
    EXPECT_EQ(read.name, "Northfield");
    EXPECT_EQ(read.x, 1000.0f);
    EXPECT_EQ(read.z, 2000.0f);
    EXPECT_EQ(read.orientation, 90.0f);
    EXPECT_EQ(read.length, 400.0f);
    EXPECT_EQ(read.width, 60.0f);
    EXPECT_EQ(read.type, 1u);
    EXPECT_EQ(read.subtypes, (uint64_t{1} << 25) | (uint64_t{1} << 56));
    ASSERT_EQ(read.squadrons.size(), 2u);
    EXPECT_EQ(read.squadrons[1].numberPart, 7);
    EXPECT_EQ(read.squadrons[0].lastKey, 702199u);
    EXPECT_EQ(read.countries, (std::vector<uint16_t>{102, 101}));
    EXPECT_EQ(back[1].name, "");
    // Writing the records out again and comparing all bytes also covers fields not checked one by
    // one, such as y.
    EXPECT_EQ(writeLdb(back), bytes);
}

// Files the manager refuses, with the line it logs; each leaves it empty.
TEST_F(Locations, RefusesBrokenDatabasesAndStaysEmpty)
{
    LocationRecord one;
    one.name = "A";
    // The good file has 74 bytes: 8 of header, 64 of fixed part and 2 for the name A with its
    // zero. The cases below change or cut one place in a copy, so a refusal has one cause.
    const std::string good = writeLdb({one});
    auto patched = [&good](size_t at, const std::string& bytes) {
        std::string out = good;
        out.replace(at, bytes.size(), bytes);
        return out;
    };
    // Numbers lie in the file with the low byte first, the record count at offset 4 and the record
    // size at 12. Texts with zero bytes are given with their length, since a plain literal would
    // end at the first zero. A size of 255 and a name value of 80 both reach past the 66 bytes of
    // the one record. In the case without a zero the last byte becomes B, so the length still
    // fits.
    const struct
    {
        const char* what;
        std::string bytes;
        const char* line;
    } cases[] = {
        {"header magic LDB1", patched(0, "LDB1"), "[locman]: inicorrect ldb header magic\n"},
        {"short header", good.substr(0, 6), "[locman]: failed to read ldb header\n"},
        {"two records counted, one there", patched(4, std::string("\2\0\0\0", 4)),
         "[locman]: failed to read ldb data\n"},
        {"record cut short", good.substr(0, good.size() - 1), "[locman]: failed to read ldb data\n"},
        {"record magic", patched(8, "LDBX"), "[locman]: failed to read ldb data\n"},
        {"record size 0", patched(12, std::string(4, '\0')), "[locman]: failed to read ldb data\n"},
        {"record past the end", patched(12, std::string("\xff\0\0\0", 4)), "[locman]: failed to read ldb data\n"},
        {"lists past the record", patched(16, std::string("\x10\0", 2)), "[locman]: failed to read ldb data\n"},
        {"name past the record", patched(22, std::string("\x50\0", 2)), "[locman]: failed to read ldb data\n"},
        {"name without its zero", good.substr(0, good.size() - 1) + "B", "[locman]: failed to read ldb data\n"},
        {"a huge count", patched(4, std::string("\xff\xff\xff\xff", 4)), "[locman]: failed to read ldb data\n"},
    };
    for (const auto& c : cases)
    {
        write("bad.ldb", c.bytes);
        EXPECT_FALSE(openWithLog("bad.ldb")) << c.what;
        EXPECT_NE(log.find(c.line), std::string::npos) << c.what << "\n" << log;
        EXPECT_EQ(manager->getLocationCount(), 0u) << c.what;
        EXPECT_EQ(log.find("[locman]: loaded"), std::string::npos) << c.what;
    }
    // The unchanged bytes do load, which shows that the refusals above come from the changes.
    write("good.ldb", good);
    ASSERT_TRUE(openWithLog("good.ldb"));
    EXPECT_EQ(manager->getLocationCount(), 1u);
    EXPECT_FALSE(openWithLog("missing.ldb"));
    EXPECT_EQ(log, "[locman]: player country id = 102\n[locman]: opening ldb 'missing.ldb'\n"
                   "[locman]:error: failed to open file\n");
}

TEST_F(Locations, AdditionalDatabasesFollowTheMainOneInOrder)
{
    write("main.ldb", writeLdb(named("main", 3)));
    write("first.ldb", writeLdb(named("first", 2)));
    write("second.ldb", writeLdb(named("second", 4)));
    const std::vector<std::string> additional = {"first.ldb", "second.ldb"};
    ASSERT_TRUE(openWithLog("main.ldb", &additional));
    ASSERT_EQ(manager->getLocationCount(), 9u);
    std::vector<std::string> order;
    for (const LocationRecord& record : manager->records())
        order.push_back(record.name);
    EXPECT_EQ(order, (std::vector<std::string>{"main0", "main1", "main2", "first0", "first1", "second0", "second1",
                                               "second2", "second3"}));
    EXPECT_NE(log.find("[locman]: loaded 2 additional locations\n[locman]: opening additional ldb 'second.ldb'\n"
                       "[locman]: loaded 4 additional locations\n[locman]: loaded 9 locations\n"),
              std::string::npos)
        << log;
}

TEST_F(Locations, UnreadableAdditionalDatabasesAreSkipped)
{
    write("main.ldb", writeLdb(named("main", 1)));
    write("magic.ldb", std::string("LDBX\0\0\0\0", 8));
    // The header still counts two records, but the last one lacks 3 bytes. Nothing of the file is
    // kept, not even the intact cut0, so the total of 2 is main0 and extra0.
    std::string cut = writeLdb(named("cut", 2));
    cut.resize(cut.size() - 3);
    write("cut.ldb", cut);
    write("extra.ldb", writeLdb(named("extra", 1)));
    const std::vector<std::string> additional = {"gone.ldb", "magic.ldb", "cut.ldb", "extra.ldb"};
    ASSERT_TRUE(openWithLog("main.ldb", &additional));
    EXPECT_EQ(manager->getLocationCount(), 2u);
    EXPECT_EQ(manager->records()[1].name, "extra0");
    // Both passes over the additional files report what they find.
    EXPECT_EQ(countOf(log, "[locman]:error: failed to open additional file gone.ldb\n"), 2u);
    EXPECT_EQ(countOf(log, "[locman]: inicorrect ldb header magic in additional file magic.ldb\n"), 2u);
    // Reported once, not twice: the first pass looks at the headers, and this one is in order, so
    // only the later pass, which reads the records, fails.
    EXPECT_EQ(countOf(log, "[locman]: failed to read addition ldb data cut.ldb\n"), 1u);
    EXPECT_NE(log.find("[locman]: loaded 1 additional locations\n[locman]: loaded 2 locations\n"), std::string::npos)
        << log;
}

TEST_F(Locations, HeadingsTurnIntoTheGeneratorsFrame)
{
    // The result is 90 - map, brought back into the range from 0 up to 360: 270 gives -180 and so
    // 180, and 360 gives -270 and so 90.
    const struct
    {
        float map;
        float generator;
    } cases[] = {{0.0f, 90.0f}, {90.0f, 0.0f}, {270.0f, 180.0f}, {360.0f, 90.0f}, {45.5f, 44.5f}, {180.0f, 270.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(LocationManager::convertHeading(c.map), c.generator) << c.map;

    // Opening a database applies the same turn to its records, so they are held in the generator's
    // frame and must not be turned again.
    std::vector<LocationRecord> list = named("r", 3);
    list[0].orientation = 0.0f;
    list[1].orientation = 90.0f;
    list[2].orientation = 270.0f;
    write("turn.ldb", writeLdb(list));
    ASSERT_TRUE(openWithLog("turn.ldb"));
    EXPECT_FLOAT_EQ(manager->records()[0].orientation, 90.0f);
    EXPECT_FLOAT_EQ(manager->records()[1].orientation, 0.0f);
    EXPECT_FLOAT_EQ(manager->records()[2].orientation, 180.0f);
}

// A rule that asks for another phase's location and stands on it.
class NearGeneration : public Generation
{
public:
    explicit NearGeneration(std::string other) : m_other(std::move(other)) {}
    // The nested resolve runs while the asking phase is still on the resolve stack, which is what
    // the loop and depth tests rest on. A null from the other phase is passed on and fails this
    // one too.
    const LocationRecord* generate(LocationManager& locations) override { return locations.resolvePhase(m_other); }

private:
    std::string m_other;
};

TEST_F(Locations, ALoopIsReportedWithTheStack)
{
    // A asks for B and B for A, so the third resolve finds A on the stack already. The log shows
    // the name up to the bar. The stack is printed from the outermost phase, then the failure
    // travels back through B to A, and the phase is left without a location.
    addPhase("A|1", std::make_unique<NearGeneration>("B"));
    addPhase("B", std::make_unique<NearGeneration>("A|1"));
    open();
    testing::internal::CaptureStdout();
    EXPECT_EQ(manager->resolvePhase("A|1"), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("  resolving phase 'A'\n  resolving phase 'B'\n  resolving phase 'A'\n"
                       "[locman]:error: geometry link loop detected\n  0: A\n  1: B\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("  B location not found\n  A location not found\n"), std::string::npos) << out;
    EXPECT_EQ(phases.findPhase("A|1")->getLocation(), nullptr);
}

TEST_F(Locations, SeventeenNestedPhasesOverflowTheStack)
{
    for (int i = 0; i < 17; ++i)
    {
        const std::string next = "p" + std::to_string(i + 1);
        // p0 to p15 each ask for the next one, and p16 is a plain point. The two branches make
        // different pointer types, so one is converted to the base pointer to give the expression
        // a common type.
        addPhase("p" + std::to_string(i), i < 16 ? std::unique_ptr<Generation>(std::make_unique<NearGeneration>(next))
                                                 : std::make_unique<mgen_test::PointGeneration>(1, 2, 3, 4));
    }
    open();
    testing::internal::CaptureStdout();
    EXPECT_EQ(manager->resolvePhase("p0"), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(out, "[locman]:error: resolve stack overflow\n"), 1u);
    EXPECT_NE(out.find("  resolving phase 'p16'\n[locman]:error: resolve stack overflow\n  p15 location not found\n"),
              std::string::npos)
        << out;
    // Sixteen deep is allowed: the chain from p1 resolves.
    testing::internal::CaptureStdout();
    // The chain from p1 to p16 has 16 levels, one fewer than from p0. It resolves in the same
    // manager, so the failed try has left nothing on the stack. The x of 1 comes from the point at
    // the end, handed on unchanged by the fifteen rules before it.
    const LocationRecord* deep = manager->resolvePhase("p1");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->x, 1.0f);
}

TEST_F(Locations, ASecondResolveAnswersFromThePhase)
{
    place("Field", 10.0f, 20.0f, 45.0f);
    auto generation = std::make_unique<mgen_test::RecordGeneration>(0);
    Phase& phase = addPhase("field|2", std::move(generation));
    open();
    testing::internal::CaptureStdout();
    // The first call asks the rule and stores the answer in the phase; the second returns the same
    // pointer from there, and its log line lacks the word firstly.
    const LocationRecord* first = manager->resolve(phase);
    const LocationRecord* second = manager->resolve(phase);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(out, "  resolving phase 'field'\n  field firstly resolved as Field (10.0000, 0.0000, 20.0000)\n"
                   "  resolving phase 'field'\n  field resolved as Field (10.0000, 0.0000, 20.0000)\n");
    EXPECT_TRUE(first->isUsed());
    EXPECT_EQ(phase.getLocation(), first);
    // The rule's orientation (still its 90) is the placement angle.
    EXPECT_FLOAT_EQ(phase.placementAngle, 90.0f);
    float x, y, z;
    phase.getLocationPosition(x, y, z);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(z, 20.0f);
}

TEST_F(Locations, GeneratedPointsAndPhasesWithoutARule)
{
    Phase& bare = addPhase("bare", nullptr);
    auto point = std::make_unique<mgen_test::PointGeneration>(5.0f, 6.0f, 7.0f, 33.0f);
    // The reference is taken before the pointer is moved into the phase. Moving a unique_ptr
    // leaves the object where it is, so its call counter can still be read while the phase holds
    // it.
    mgen_test::PointGeneration& rule = *point;
    Phase& made = addPhase("made", std::move(point));
    open();
    testing::internal::CaptureStdout();
    EXPECT_EQ(manager->resolve(bare), nullptr);
    // A name that no phase has gives null without a log line, while a phase without a rule is
    // logged as an error.
    EXPECT_EQ(manager->resolvePhase("nobody"), nullptr);
    const LocationRecord* location = manager->resolve(made);
    manager->resolve(made);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("nobody"), std::string::npos);
    EXPECT_NE(out.find("[locman]:error: 'bare' is targeted but has no assigned generator\n"), std::string::npos);
    EXPECT_NE(out.find("  made firstly resolved as [generated] (5.0000, 6.0000, 7.0000)\n"), std::string::npos)
        << out;
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(rule.calls, 1);
    EXPECT_EQ(location->type, kGeneratedLocationType);
    // The turn used for loaded records would make it 90 - 33 = 57.
    EXPECT_EQ(location->orientation, 33.0f); // kept as given
    EXPECT_EQ(location->length, 10.0f);
    EXPECT_EQ(location->width, 10.0f);
    EXPECT_EQ(location->stateFlags, kLocationUsed);
    EXPECT_TRUE(location->countries.empty());
    EXPECT_EQ(manager->generatedLocations().size(), 1u);
}

TEST_F(Locations, FriendOrFoeOfALocation)
{
    open(102);
    // One enemy country is enough, even with a friendly one after it. Otherwise the last country
    // in the list decides, so 101, 999 is neutral and 999, 102 friendly. An empty list is neutral
    // as well.
    const struct
    {
        std::vector<uint16_t> countries;
        int32_t side;
    } cases[] = {
        {{}, LOCATION_SIDE_NEUTRAL},
        {{101}, LOCATION_SIDE_FRIENDLY},
        {{101, 999}, LOCATION_SIDE_NEUTRAL}, // friendly, then neutral
        {{999, 102}, LOCATION_SIDE_FRIENDLY}, // neutral, then friendly
        {{101, 201, 102}, LOCATION_SIDE_ENEMY},
        {{201}, LOCATION_SIDE_ENEMY},
        {{999}, LOCATION_SIDE_NEUTRAL},
    };
    for (const auto& c : cases)
    {
        LocationRecord record;
        record.countries = c.countries;
        EXPECT_EQ(manager->classifyLocation(&record), c.side) << c.countries.size();
    }
    EXPECT_EQ(manager->classifyLocation(nullptr), LOCATION_SIDE_NONE);
}

// A condition double: accepts the names it lists; with bulk set it filters
// whole arrays, keeping them reversed.
class NamesCondition : public Condition
{
public:
    NamesCondition(std::vector<std::string> names, bool bulk) : m_names(std::move(names)), m_bulk(bulk) {}
    bool dependsOnPhase() const override { return false; }
    bool accepts(const LocationRecord* location, LocationManager&) override
    {
        return location && std::find(m_names.begin(), m_names.end(), location->name) != m_names.end();
    }
    bool hasBulkFilter() const override { return m_bulk; }
    // Works in place and returns how many entries at the front are kept. The reversed order lets a
    // test see that the filter has run.
    size_t filter(const LocationRecord** array, size_t count, LocationManager&) override
    {
        std::reverse(array, array + count);
        return count;
    }

private:
    std::vector<std::string> m_names;
    bool m_bulk;
};

TEST_F(Locations, CollectingAndFilteringCandidates)
{
    NamesCondition some({"b", "c"}, false);
    // With no names, accepts would refuse each record, so three results can only come from the
    // bulk filter.
    NamesCondition bulk({}, true);
    LocationManager closed(phases, *countries, 102);
    EXPECT_EQ(closed.collectLocations(some), 0u); // no selection before a database

    place("a", 0, 0);
    place("b", 0, 0);
    place("c", 0, 0);
    open();
    ASSERT_EQ(manager->collectLocations(some), 2u);
    EXPECT_EQ(names(manager->getSelection(), 2), (std::vector<std::string>{"b", "c"}));
    ASSERT_EQ(manager->collectLocations(bulk), 3u);
    EXPECT_EQ(names(manager->getSelection(), 3), (std::vector<std::string>{"c", "b", "a"}));

    // The kept entries move to the front in the array's own order, not that of the database: c, a,
    // b becomes c, b. Only as many entries as the returned count may be read afterwards.
    const LocationRecord* array[] = {&manager->records()[2], &manager->records()[0], &manager->records()[1]};
    EXPECT_EQ(manager->filterLocations(some, array, 3), 2u);
    EXPECT_EQ(names(array, 2), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(manager->filterLocations(some, nullptr, 3), 0u);
    EXPECT_EQ(manager->filterLocations(some, array, 0), 0u);
}

TEST(LocationRecords, SquadronsCountriesAndNames)
{
    LocationRecord record;
    // 10101 based from 1 May to 30 June 1918 (both days included).
    record.squadrons = {{10, 101, 1918 * 366 + 5 * 31 + 1, 1918 * 366 + 6 * 31 + 30}};
    TemplateDate date;
    ASSERT_TRUE(parseDate("01.06.1918", date));
    // 10101 is split as 10 * 1000 + 101, and both parts must match: 10102 differs in the second
    // part, 11101 in the first.
    EXPECT_TRUE(record.hasSquadAt(10101, date));
    EXPECT_FALSE(record.hasSquadAt(10102, date));
    EXPECT_FALSE(record.hasSquadAt(11101, date));
    ASSERT_TRUE(parseDate("01.05.1918", date));
    EXPECT_TRUE(record.hasSquadAt(10101, date));
    ASSERT_TRUE(parseDate("30.06.1918", date));
    EXPECT_TRUE(record.hasSquadAt(10101, date));
    ASSERT_TRUE(parseDate("01.07.1918", date));
    EXPECT_FALSE(record.hasSquadAt(10101, date));
    EXPECT_FALSE(record.hasSquadAt(10101, TemplateDate{}));

    // Starts at 7 so that the 0 below can only come from the call.
    uint32_t count = 7;
    EXPECT_EQ(record.getCountries(count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(record.randomCountry(), 0);
    record.countries = {201};
    EXPECT_EQ(record.randomCountry(), 201);
    record.countries = {201, 202, 203};
    ASSERT_NE(record.getCountries(count), nullptr);
    EXPECT_EQ(count, 3u);
    win::srand(3);
    for (int i = 0; i < 20; ++i)
    {
        const uint16_t country = record.randomCountry();
        EXPECT_TRUE(country >= 201 && country <= 203);
    }

    record.name = "Depot";
    record.type = LOCATION_GROUND_OBJECTIVE;
    EXPECT_STREQ(record.displayName(), "Depot");
    // The type decides, not the name: the record still holds Depot, yet shows the generated text.
    record.type = 0;
    EXPECT_STREQ(record.displayName(), "[generated]");
    record.type = kGeneratedLocationType;
    EXPECT_STREQ(record.displayName(), "[generated]");
}

TEST(LocationTypes, NamesAndBits)
{
    // Types are plain numbers and subtypes are bits, looked up apart from each other, so Airfield
    // is found as both and Transport only as bit 0. Case matters, and 0 stands for a name not
    // found. The shifted one is 64 bits wide because a shift by 35 or 56 does not fit a 32-bit
    // int.
    const struct
    {
        const char* name;
        uint32_t type;
        uint64_t subtype;
    } cases[] = {
        {"Airfield", 1, uint64_t{1} << 20}, {"AirObjective", 4, 0},  {"GroundObjective", 3, 0},
        {"Decoration", 2, 0},               {"Navigation", 5, 0},    {"ReferenceLocation", 6, 0},
        {"GroundBase", 7, 0},               {"airfield", 0, 0},      {"Transport", 0, 1},
        {"Building", 0, 32},                {"ParaDropZone", 0, uint64_t{1} << 56}, {"", 0, 0},
        {"StaticVechicle", 0, uint64_t{1} << 35},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(findLocationType(c.name), c.type) << c.name;
        EXPECT_EQ(findLocationSubtype(c.name), c.subtype) << c.name;
    }
}
} // namespace
