// The conditions of check statements, alone and as a phase's generation
// runs them.
#include "missiongen/rules/DistanceConditions.h"
#include "missiongen/rules/LocationConditions.h"

#include "missiongen/data/LocationTypes.h"
#include "missiongen/template/TemplateParser.h"
#include "tests/missiongen/LocationFixture.h"
#include "tests/missiongen/rules/LocationRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace MissionGeneratorSpace;

namespace
{
// What a condition logs when it first asks for its resolved reference "base".
const std::string kBaseKnown = "  resolving phase 'base'\n  base resolved as [generated] (0.0000, 0.0000, 0.0000)\n";

// Shared steps for testing one condition at a time: a test places records and reference points,
// opens them, builds a condition with make() and asks it through accepts() for one record or
// filtered() for all of them. Each of these three helpers replaces log, so a test must look at the
// log before its next helper call.
class Conditions : public mgen_test::LocationFixture
{
protected:
    // The base fixture is set up first, then the phase that make() hands to the conditions is
    // added. It gets no generation because the tests call the conditions directly.
    void SetUp() override
    {
        LocationFixture::SetUp();
        owner = &addPhase("owner", nullptr);
    }

    // Builds the condition through the real factory and keeps what was printed meanwhile. The
    // result is null when the factory refuses the kind or the words, so a test that expects a
    // condition must not pass too few words.
    std::unique_ptr<Condition> make(int32_t kind, const Words& words)
    {
        testing::internal::CaptureStdout();
        std::unique_ptr<Condition> condition = createCondition(*owner, kind, words);
        log = testing::internal::GetCapturedStdout();
        return condition;
    }

    // All records as candidates, filtered by the condition, with the log.
    std::vector<std::string> filtered(Condition& condition)
    {
        std::vector<const LocationRecord*> array;
        for (const LocationRecord& record : manager->records())
            array.push_back(&record);
        // The capture starts after the array is filled, so log holds the output of the filter
        // alone.
        testing::internal::CaptureStdout();
        // filter works in place: the kept pointers end up at the front of the array and the return
        // value is their count. Entries from that count on are no part of the result, hence
        // names() gets kept and not the full size.
        const size_t kept = condition.filter(array.data(), array.size(), *manager);
        log = testing::internal::GetCapturedStdout();
        return names(array.data(), kept);
    }

    // The one-record counterpart of filtered(). The two can disagree for the same condition, so
    // several tests ask both. A null location is allowed and must be refused.
    bool accepts(Condition& condition, const LocationRecord* location)
    {
        testing::internal::CaptureStdout();
        const bool accepted = condition.accepts(location, *manager);
        log = testing::internal::GetCapturedStdout();
        return accepted;
    }

    // Records are numbered in the order of the place() calls; a point added with addPoint() takes
    // no index. A wrong index throws instead of reading past the end.
    const LocationRecord& record(size_t i) const { return manager->records().at(i); }

    // The reference point "base" at the origin, the places around it, and
    // the records opened.
    struct SPlace
    {
        const char* name;
        float x, z;
    };
    // The base point comes from addPoint() and is not a candidate, so record(0) is the first place
    // in the list. Records are opened last, so a test calling this must not place more afterwards.
    void aroundBase(std::initializer_list<SPlace> around)
    {
        addPoint("base", 0, 0);
        for (const SPlace& p : around)
            place(p.name, p.x, p.z);
        open();
    }

    // What the condition answers for each of the first records, in order.
    std::vector<bool> answers(Condition& condition, size_t count)
    {
        // After the loop, log holds the output for the last record only.
        std::vector<bool> out;
        for (size_t i = 0; i < count; ++i)
            out.push_back(accepts(condition, &record(i)));
        return out;
    }

    // Without a location the condition refuses and logs that its check
    // has none.
    void expectNeedsALocation(Condition& condition, const std::string& check)
    {
        // The exact comparison of the log also proves that the condition stops at the missing
        // location and prints nothing about its reference phase.
        EXPECT_FALSE(accepts(condition, nullptr)) << check;
        EXPECT_EQ(log, "[" + check + "]:error: locations is not set\n");
    }

    // Set in SetUp() and not owned here; the conditions from make() report it as their phase().
    Phase* owner = nullptr;
    std::string log;
};

// Each row gives one word too few for its kind. The usage line can name more than is required:
// coalition mentions a range, yet the next test creates it from "f" alone.
TEST_F(Conditions, TooFewWordsGiveTheUsageLine)
{
    const struct
    {
        int32_t kind;
        Words words;
        const char* usage;
    } cases[] = {
        {KW_COALITION, {}, "[condition]:error: expected coalition({f|n|e},range);\n"},
        {KW_LOCATION_TYPE, {}, "[condition]:error: expected location_type(type);\n"},
        {KW_IN_RADIUS, {"base"}, "[condition]:error: expected in_radius(phase,radius);\n"},
        {KW_RANGE, {"base", "at"}, "[condition]:error: expected range(phase,[closest_outof|at],range);\n"},
        {KW_IN_SECTOR, {"base"}, "[condition]:error: expected in_sector(phase,arc);\n"},
        {KW_SQUAD, {"10101"}, "[condition]:error: expected squad(id,date);\n"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(make(c.kind, c.words), nullptr) << c.usage;
        EXPECT_EQ(log, c.usage);
    }
    // A keyword that is no condition gives null without a usage line, so a silent null means a
    // wrong kind and a logged one means missing words.
    EXPECT_EQ(make(KW_AHEAD, {"x", "y"}), nullptr);
    EXPECT_EQ(log, "");
    // free takes no arguments and ignores any that are given instead of refusing them.
    std::unique_ptr<Condition> free = make(KW_FREE, {"ignored"});
    ASSERT_NE(free, nullptr);
    EXPECT_STREQ(free->getKeyword(), "free");
    EXPECT_EQ(free->keywordKind(), KW_FREE);
    EXPECT_EQ(free->phase(), owner);
}

// The two flags are independent. bulk says that the condition has its own filter over the whole
// array, depends that it measures from another phase. free has the first without the second, which
// is why it can run among the record conditions in the template order test below.
TEST_F(Conditions, KindsKeywordsAndWhatRunsLast)
{
    const struct
    {
        int32_t kind;
        Words words;
        const char* keyword;
        bool bulk;
        bool depends;
    } cases[] = {
        {KW_COALITION, {"f"}, "coalition", false, false}, {KW_FREE, {}, "free", true, false},
        {KW_LOCATION_TYPE, {"Airfield"}, "location_type", false, false},
        {KW_IN_RADIUS, {"b", "1"}, "in_radius", true, true},  {KW_RANGE, {"b", "at", "1"}, "range", true, true},
        {KW_IN_SECTOR, {"b", "1"}, "in_sector", true, true},  {KW_SQUAD, {"1", "1.1.1"}, "squad", false, false},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<Condition> condition = make(c.kind, c.words);
        ASSERT_NE(condition, nullptr) << c.keyword;
        EXPECT_EQ(condition->keywordKind(), c.kind);
        EXPECT_STREQ(condition->getKeyword(), c.keyword);
        EXPECT_EQ(condition->hasBulkFilter(), c.bulk) << c.keyword;
        EXPECT_EQ(condition->dependsOnPhase(), c.depends) << c.keyword;
    }
}

// Each letter adds one side and unknown letters are skipped, so "xenf" accepts all three records.
// Letters are case-sensitive: "FE" picks nothing.
TEST_F(Conditions, CoalitionLettersPickTheSides)
{
    place("none", 0, 0);
    place("friendly", 0, 0).countries = {101};
    place("enemy", 0, 0).countries = {201};
    // Opened for country 102, which makes the record of 101 friendly and that of 201 hostile.
    open(102);
    const struct
    {
        const char* letters;
        bool none, friendly, enemy;
    } cases[] = {{"fe", false, true, true}, {"n", true, false, false}, {"xenf", true, true, true},
                 {"FE", false, false, false}, {"102", false, false, false}};
    for (const auto& c : cases)
    {
        // The second word does not widen the choice: with "n" and "e" the enemy record is still
        // refused.
        std::unique_ptr<Condition> condition = make(KW_COALITION, {c.letters, "e"});
        EXPECT_EQ(accepts(*condition, &record(0)), c.none) << c.letters;
        EXPECT_EQ(accepts(*condition, &record(1)), c.friendly) << c.letters;
        EXPECT_EQ(accepts(*condition, &record(2)), c.enemy) << c.letters;
        EXPECT_FALSE(accepts(*condition, nullptr));
    }
}

// A record counts as used whether its flag was set before opening, as for b, or by markUsed()
// afterwards, as for d. The remaining ones keep their order.
TEST_F(Conditions, FreeKeepsTheUnusedInOrder)
{
    place("a", 0, 0);
    place("b", 0, 0).stateFlags = kLocationUsed;
    place("c", 0, 0);
    place("d", 0, 0);
    open();
    record(3).markUsed();
    std::unique_ptr<Condition> free = make(KW_FREE, {});
    EXPECT_EQ(filtered(*free), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(log, "");
    EXPECT_TRUE(accepts(*free, &record(0)));
    EXPECT_FALSE(accepts(*free, &record(1)));
    EXPECT_FALSE(accepts(*free, nullptr));
}

TEST_F(Conditions, LocationTypeAndSubtypes)
{
    LocationRecord& grass = place("grass", 0, 0);
    grass.type = LOCATION_AIRFIELD;
    // Subtypes are bits, so a record may carry several; sharing one bit with the condition is
    // enough. With GrassField and Parking asked for, grass and parking pass and water fails.
    grass.subtypes = findLocationSubtype("GrassField") | findLocationSubtype("Airfield");
    LocationRecord& parking = place("parking", 0, 0);
    parking.type = LOCATION_AIRFIELD;
    parking.subtypes = findLocationSubtype("Parking");
    LocationRecord& water = place("water", 0, 0);
    water.type = LOCATION_AIRFIELD;
    water.subtypes = findLocationSubtype("WaterField");
    place("depot", 0, 0).type = LOCATION_GROUND_OBJECTIVE;
    place("nothing", 0, 0).type = 0;
    open();
    // Without any subtype bit only the type counts, so an unknown subtype leaves all three
    // airfields accepted. Tank does have a bit, and as no airfield here carries it, that row
    // accepts nothing. Type names are case-sensitive.
    const struct
    {
        Words words;
        std::vector<bool> accepted;
    } cases[] = {
        {{"Airfield"}, {true, true, true, false, false}},
        {{"Airfield", "GrassField", "Parking"}, {true, true, false, false, false}},
        {{"Airfield", "Tank"}, {false, false, false, false, false}},
        {{"Airfield", "NoSuchSubtype"}, {true, true, true, false, false}}, // adds no bit
        {{"airfield"}, {false, false, false, false, true}},             // type 0
        {{"GroundObjective"}, {false, false, false, true, false}},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<Condition> condition = make(KW_LOCATION_TYPE, c.words);
        EXPECT_EQ(answers(*condition, c.accepted.size()), c.accepted) << c.words[0];
    }
    std::unique_ptr<Condition> condition = make(KW_LOCATION_TYPE, {"Airfield"});
    expectNeedsALocation(*condition, "typecheck");
}

TEST_F(Conditions, InRadiusAcceptsTheEdgeButFiltersStrictly)
{
    // Only the record at exactly 1000 tells the two comparisons apart: accepts() takes it and
    // filter() drops it, while 999 passes both and 1500 neither.
    aroundBase({{"near", 999, 0}, {"edge", 0, 1000}, {"far", 1500, 0}});
    std::unique_ptr<Condition> radius = make(KW_IN_RADIUS, {"base", "1000"});
    EXPECT_EQ(answers(*radius, 3), (std::vector<bool>{true, true, false}));
    expectNeedsALocation(*radius, "radiuscheck");
    EXPECT_EQ(filtered(*radius), (std::vector<std::string>{"near"}));
    // No lines about resolving base appear here, because the accepts() calls above already made
    // this condition look up its reference.
    EXPECT_EQ(log, "  radius: 3 locations to search\n  radius: 1 locations found\n  radius: 1 locations match\n"
                   "     near");
}

TEST_F(Conditions, InRadiusKeepsTheNearestWhenNoneIsInside)
{
    aroundBase({{"far", 1500, 0}, {"farther", 0, 2500}});
    resolved("base");
    std::unique_ptr<Condition> radius = make(KW_IN_RADIUS, {"base", "1000"});
    // The nearest record is put second on purpose: the fallback must find far at 1500 rather than
    // keep the first entry, farther at 2500, and must move it to the front of the array.
    const std::vector<const LocationRecord*> only = {&record(1), &record(0)};
    std::vector<const LocationRecord*> array = only;
    testing::internal::CaptureStdout();
    EXPECT_EQ(radius->filter(array.data(), array.size(), *manager), 1u);
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(array[0]->name, "far");
    EXPECT_EQ(log, kBaseKnown + "  radius: 2 locations to search\n  radius: using best worse case 'far' (has: 0)\n"
                   "  radius: 1 locations match\n     far");
    testing::internal::CaptureStdout();
    // An empty candidate list has no nearest record to fall back on, so the count is 0. The
    // reference was looked up by the first filter call and is not logged again.
    EXPECT_EQ(radius->filter(array.data(), 0, *manager), 0u);
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "  radius: 0 locations to search\n  all locations failed checks\n");
}

TEST_F(Conditions, InRadiusSkipsItsReferenceAndNeedsIt)
{
    place("base", 0, 0);
    place("near", 10, 0);
    // The reference phase now generates record 0, so the reference is itself a candidate. filter()
    // leaves it out despite its distance of 0; otherwise a phase could be placed on its own
    // reference.
    addPhase("base", std::make_unique<mgen_test::RecordGeneration>(0));
    open();
    std::unique_ptr<Condition> radius = make(KW_IN_RADIUS, {"base", "100"});
    EXPECT_TRUE(accepts(*radius, &record(0))); // the reference itself passes
    EXPECT_EQ(filtered(*radius), (std::vector<std::string>{"near"}));

    // With an unknown phase accepts() refuses silently, while filter() keeps nothing and logs the
    // failure.
    std::unique_ptr<Condition> lost = make(KW_IN_RADIUS, {"nowhere", "100"});
    EXPECT_FALSE(accepts(*lost, &record(1)));
    EXPECT_EQ(log, "");
    EXPECT_TRUE(filtered(*lost).empty());
    EXPECT_EQ(log, "[condition] failed to resolve location for 'nowhere' phase\n");
}

TEST_F(Conditions, RangeAtKeepsTheFiveNearestToTheRange)
{
    addPoint("base", 0, 0);
    // Distances 1000 .. 10000 by |d² - 5000²|: 5000 (0), 4000 (9e6), 6000
    // (11e6), 3000 (16e6), 2000 (21e6); 7000 (24e6) is the sixth.
    for (int i = 1; i <= 10; ++i)
        place("d" + std::to_string(i * 1000), static_cast<float>(i * 1000), 0);
    open();
    resolved("base");
    std::unique_ptr<Condition> range = make(KW_RANGE, {"base", "at", "5000"});
    // The range is stored squared, 5000 * 5000 = 25000000, to be compared with squared distances.
    // This shapes the ranking: 4000 and 6000 are equally far from 5000, yet 4000 wins with 9e6
    // against 11e6. The cast is valid because KW_RANGE creates a RangeCondition.
    EXPECT_EQ(static_cast<RangeCondition&>(*range).getRangeValue(), 25000000.0f);
    // The kept records are in ranking order, not record order. d1000 ties with d7000 at 24e6, but
    // both fall behind the first five, so the tie does not affect the result.
    EXPECT_EQ(filtered(*range), (std::vector<std::string>{"d5000", "d4000", "d6000", "d3000", "d2000"}));
    EXPECT_NE(log.find("  range: 10 locations to search\n" + kBaseKnown + "  range check iteration ok (has: 1)\n"),
              std::string::npos);
    EXPECT_NE(log.find("  range check iteration ok (has: 5)\n  range check match 5\n    d5000 d4000 d6000 d3000 d2000 \n"),
              std::string::npos)
        << log;
    // Every location passes accepts without the closest-out-of mode.
    EXPECT_TRUE(accepts(*range, &record(0)));
    expectNeedsALocation(*range, "rangecheck");
}

TEST_F(Conditions, RangeOverFewerThanFiveKeepsThemAll)
{
    aroundBase({{"a", 100, 0}, {"b", 9000, 0}, {"c", 5100, 0}});
    std::unique_ptr<Condition> range = make(KW_RANGE, {"base", "at", "5000"});
    // Five is a limit and not a requirement. By squared difference c has about 1.0e6, a 25.0e6 and
    // b 56e6, which gives the order c, a, b.
    EXPECT_EQ(filtered(*range), (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(Conditions, RangeClosestOutOfTakesTheOneJustBeyond)
{
    aroundBase({{"in", 4000, 0}, {"just", 0, 6000}, {"beyond", 9000, 0}});
    resolved("base");
    std::unique_ptr<Condition> range = make(KW_RANGE, {"base", "closest_outof", "5000"});
    // 4000 lies inside the range and drops out; of 6000 and 9000 the smaller one wins, so this
    // mode keeps one record where "at" keeps up to five.
    EXPECT_EQ(filtered(*range), (std::vector<std::string>{"just"}));
    EXPECT_EQ(log, "  range: 3 locations to search\n" + kBaseKnown +
                       "  range check iteration ok (has: 1)\n  range check match 1\n    just \n");
    // In this mode accepts() does test the distance: inside is refused, beyond passes.
    EXPECT_EQ(answers(*range, 2), (std::vector<bool>{false, true}));

    std::vector<const LocationRecord*> inside = {&record(0)};
    testing::internal::CaptureStdout();
    // With every candidate inside the range nothing is kept; there is no fallback like that of
    // in_radius.
    EXPECT_EQ(range->filter(inside.data(), 1, *manager), 0u);
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "  range: 1 locations to search\n  all locations failed checks\n");
}

TEST_F(Conditions, ANegativeRangeTakesTheCheckRangeParameter)
{
    parameters->setProperty("$checkrange", "3000");
    aroundBase({{"a", 2000, 0}, {"b", 3100, 0}, {"c", 9000, 0}});
    std::unique_ptr<Condition> range = make(KW_RANGE, {"base", "closest_outof", "-1"});
    // The parameter is not read at creation: the value is still -1 here and becomes 3000 * 3000 =
    // 9000000 while the filter runs. With 3000 in force, a at 2000 is inside and b at 3100 is the
    // first one beyond.
    EXPECT_EQ(static_cast<RangeCondition&>(*range).getRangeValue(), -1.0f);
    EXPECT_EQ(filtered(*range), (std::vector<std::string>{"b"}));
    EXPECT_EQ(static_cast<RangeCondition&>(*range).getRangeValue(), 9000000.0f);

    std::unique_ptr<Condition> lost = make(KW_RANGE, {"nowhere", "at", "10"});
    EXPECT_TRUE(filtered(*lost).empty());
    // The search line comes before the failure, because the candidates are counted before the
    // reference is looked up.
    EXPECT_EQ(log, "  range: 3 locations to search\n[condition] failed to resolve location for 'nowhere' phase\n");
}

TEST_F(Conditions, InSectorMeasuresFromTheReferencesHeading)
{
    addPoint("base", 0, 0, 10.0f); // heading 10
    place("north", 0, 1000);       // bearing 0: 10 off
    place("east", 1000, 0);        // bearing 90
    place("wrap", -87.16f, 996.2f); // bearing 355: 345 off
    place("fifty", 766.0f, 642.8f); // bearing 50: 40 off
    open();
    std::unique_ptr<Condition> sector = make(KW_IN_SECTOR, {"base", "90"});
    // The arc is not a limit for each side: with 90 and heading 10, east is 80 off and refused,
    // while fifty is 40 off and accepted.
    EXPECT_EQ(answers(*sector, 4), (std::vector<bool>{true, false, false, true}));
    EXPECT_FALSE(accepts(*sector, nullptr));
    EXPECT_EQ(filtered(*sector), (std::vector<std::string>{"north", "fifty"}));

    // Nothing in the sector: every candidate stays.
    std::unique_ptr<Condition> narrow = make(KW_IN_SECTOR, {"base", "1"});
    // An empty sector hands back all candidates in their order, unlike in_radius, which falls back
    // to a single one.
    EXPECT_EQ(filtered(*narrow), (std::vector<std::string>{"north", "east", "wrap", "fifty"}));
    EXPECT_NE(log.find("[condition] no location in sector, returning random\n"), std::string::npos);
}

TEST_F(Conditions, SquadNeedsTheSquadronOnTheDay)
{
    // Dates are compared as year * 366 + month * 31 + day, here 702175 for 1 June 1918. The
    // numbers rise with the calendar but leave gaps, so they suit comparing dates and not counting
    // days across months.
    const uint32_t june = 1918 * 366 + 6 * 31 + 1;
    // based ends its stay on the very day asked for and is accepted, so the last day counts. later
    // has the right squadron but starts one day too late, and other fails on 102 instead of 101.
    place("based", 0, 0).squadrons = {{10, 101, june - 10, june}};
    place("later", 0, 0).squadrons = {{10, 101, june + 1, june + 90}};
    place("other", 0, 0).squadrons = {{10, 102, june, june}};
    open();
    std::unique_ptr<Condition> squad = make(KW_SQUAD, {"10101", "01.06.1918"});
    EXPECT_EQ(answers(*squad, 3), (std::vector<bool>{true, false, false}));
    expectNeedsALocation(*squad, "squadcheck");
    // A date that does not read stays all zero and matches nothing.
    std::unique_ptr<Condition> undated = make(KW_SQUAD, {"10101", "June"});
    EXPECT_FALSE(accepts(*undated, &record(0)));
}

TEST_F(Conditions, PrimaryLinkPhaseMeasuresFromTheRulesFirstArgument)
{
    addPoint("A", 0, 0);
    Phase& leader = addPhase("leader", nullptr);
    leader.setGenerationArguments("A", "90");
    place("near", 50, 0);
    place("far", 5000, 0);
    open();
    testing::internal::CaptureStdout();
    // Created directly and not with make(), because the condition must belong to leader, whose
    // generation arguments supply the name. The word is replaced at creation: the reference name
    // already reads "A" before any location is checked.
    std::unique_ptr<Condition> radius = createCondition(leader, KW_IN_RADIUS, {"PRIMARY_LINK_PHASE", "100"});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(static_cast<RadiusCondition&>(*radius).getReferenceName(), "A");
    EXPECT_EQ(answers(*radius, 2), (std::vector<bool>{true, false}));
}

// A template's checks run in one order: record conditions first, latest
// statement first, then the measuring ones in statement order.
TEST_F(Conditions, OrderOfConditionsInTheTemplateAndThePhase)
{
    write("actions.cfg", "");
    write("order.mt", "blocks_set;s;b(x.Group);\n"
                      "phase;base;random();s;\n"
                      "phase;p;random();s;\n"
                      "check;p;in_radius(base,100);\n"
                      "check;p;coalition(f);\n"
                      "check;p;range(base,at,50);\n"
                      "check;p;free();\n"
                      "check;p;in_sector(base,90);\n"
                      "check;p;location_type(Airfield);\n");
    mgen_test::LocationRules rules;
    testing::internal::CaptureStdout();
    TemplateParser parser("order.mt", nullptr, "", rules);
    std::unique_ptr<MissionTemplate> parsed = parser.parse(nullptr);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(parsed, nullptr);
    std::vector<std::string> checks;
    for (const auto& check : parsed->checks())
        checks.emplace_back(check->getKeyword());
    // Replaying the statements shows the rule: coalition, free and location_type each go to the
    // front, which reverses them, while in_radius, range and in_sector are appended. The grouping
    // follows dependsOnPhase(), not hasBulkFilter(), since free stands in the first group. Cheap
    // record checks thus thin out the candidates before distances are measured.
    const std::vector<std::string> expected = {"location_type", "free", "coalition", "in_radius", "range", "in_sector"};
    EXPECT_EQ(checks, expected);
    std::vector<std::string> run;
    // The generation of p must hold the same order as the template, since its list is the one the
    // phase runs.
    for (const Condition* condition : parsed->findPhase("p")->getGeneration()->conditions())
        run.emplace_back(condition->getKeyword());
    EXPECT_EQ(run, expected);
    // range is at index 4 of the sorted list although it was the third check statement, so an
    // index from the template text would be wrong.
    EXPECT_EQ(parsed->findCheck(parsed->findPhase("p"), KW_RANGE), parsed->checks()[4].get());
    // base is the reference of that check, not its owner, so a lookup by base finds nothing.
    EXPECT_EQ(parsed->findCheck(parsed->findPhase("base"), KW_RANGE), nullptr);
    testing::internal::CaptureStdout();
    // Destroyed inside a capture so that anything printed on the way out stays out of the test
    // output.
    parsed.reset();
    testing::internal::GetCapturedStdout();
}
} // namespace
