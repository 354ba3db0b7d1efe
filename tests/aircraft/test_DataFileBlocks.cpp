// The walk over an aircraft's data-file blocks: finding a top-level block,
// the block path that prefixes every message, opening and closing levels,
// and the variable tables with every message text they report.
#include "PlaneTestHost.h"

#include "aircraft/DataFileBlocks.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SimulationSystem;
using aircraft_test::CReports;

namespace
{
// The prefix while only the top-level block B is current. Each inner level adds to the path before
// the final colon, so messages from deeper levels need their own text.
const std::string kPrefix = "File name:\n\"Plane.txt\"\n\nBlock [B]:\n\n";

// The unnamed namespace keeps this type local to the file, so other test files can have a helper
// of the same name.
struct SParsed
{
    explicit SParsed(const std::string& text) { reader.ParseText(text.data(), text.size(), "Plane.txt"); }
    CFGREADER reader;
};

// The context between two readers: no inner level.
void expectNoInnerLevel()
{
    // The context is shared by all readers. A level left over from one test would make the next
    // attempt to open one at root.child fail.
    EXPECT_EQ(getBlockContext().root.child, nullptr);
}
} // namespace

TEST(DataFileBlocks, ATopLevelBlockIsFoundOnceAndSetsThePrefix)
{
    CReports reports;
    SParsed file("a = 1\nB 7 { x = 1 }\nC { }\n");
    CFGREADER* block = findTopLevelBlock(&file.reader, "B");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetVarInt("x"), 1);
    // The top-level block never shows an index, whatever its title.
    EXPECT_EQ(getBlockContext().prefix, kPrefix);
    // The block is written as "B 7", but -1 stands for no index here, so the 7 does not reach the
    // prefix. Inner levels do show theirs, as in [L1=2].
    EXPECT_EQ(getBlockContext().root.index, -1);
    // An absent block: null without a message; the context names it.
    EXPECT_EQ(findTopLevelBlock(&file.reader, "D"), nullptr);
    EXPECT_EQ(getBlockContext().prefix, "File name:\n\"Plane.txt\"\n\nBlock [D]:\n\n");
    EXPECT_TRUE(reports.texts.empty());
}

TEST(DataFileBlocks, ATwiceGivenBlockOrNoReaderIsRefusedWithItsMessage)
{
    CReports reports;
    SParsed file("B { }\nC { }\nB { }\nB 2 { }\n");
    // The block "B 2" counts as well, since only the name is compared. That is why the message
    // speaks of three blocks and not two.
    EXPECT_EQ(findTopLevelBlock(&file.reader, "B"), nullptr);
    // With no reader there is no file to name, so this message has no file heading.
    EXPECT_EQ(findTopLevelBlock(nullptr, "B"), nullptr);
    EXPECT_EQ(reports.texts, (std::vector<std::string>{
                                 "SimulationSystem::CPlane::getPointerToBlock: File name:\n\"Plane.txt\"\n\nFound 3 "
                                 "Blocks [B]! (result 17)",
                                 "SimulationSystem::CPlane::getPointerToBlock: The pointer to the Config file is NULL! "
                                 "(result 16)",
                             }));
}

TEST(DataFileBlocks, LevelsShowInThePathAndCloseWithTheirInnerLevels)
{
    CReports reports;
    // L2 has no number on purpose: its place in the path must read [L2], between neighbours that
    // show one.
    SParsed file("B { L1 2 { L2 { L3 3 { } } } }\n");
    CFGREADER* top = findTopLevelBlock(&file.reader, "B");
    ASSERT_NE(top, nullptr);
    const CFGREADER* l1 = top->GetBlock(0);
    const CFGREADER* l2 = l1->GetBlock(0);
    const CFGREADER* l3 = l2->GetBlock(0);
    // Held by reference because the calls below write into the slots of the shared context. A copy
    // would leave the real path unchanged.
    SCFGBlockInfo& root = getBlockContext().root;
    // Levels must be opened from the outside in, as each new slot is a member of the level before
    // it. The assertion stops the test before root.child is used while still null.
    ASSERT_EQ(createInternalBlockInfo(root.child, l1), 0);
    ASSERT_EQ(createInternalBlockInfo(root.child->child, l2), 0);
    EXPECT_EQ(getBlockContext().prefix, "File name:\n\"Plane.txt\"\n\nBlock [B]->[L1=2]->[L2]:\n\n");
    ASSERT_EQ(createInternalBlockInfo(root.child->child->child, l3), 0);
    EXPECT_EQ(getBlockContext().prefix, "File name:\n\"Plane.txt\"\n\nBlock [B]->[L1=2]->[L2]->[L3=3]:\n\n");

    // An occupied slot keeps its level.
    EXPECT_EQ(createInternalBlockInfo(root.child, l3), 26);
    EXPECT_EQ(root.child->name, "L1");
    // Closing a level closes the levels inside it; the path is the parent's.
    EXPECT_EQ(closeInternalBlockInfo(root.child->child), 0);
    EXPECT_EQ(getBlockContext().prefix, "File name:\n\"Plane.txt\"\n\nBlock [B]->[L1=2]:\n\n");
    EXPECT_EQ(closeInternalBlockInfo(root.child), 0);
    // A second close finds an empty slot and returns 5. By then the path has shrunk to the
    // top-level block, so the report carries kPrefix.
    EXPECT_EQ(closeInternalBlockInfo(root.child), 5);
    expectNoInnerLevel();
    EXPECT_EQ(reports.texts,
              (std::vector<std::string>{
                  "createInternalBlockInfo: File name:\n\"Plane.txt\"\n\nBlock [B]->[L1=2]->[L2]->[L3=3]:\n\n"
                  "InternalBlock already exists! (result 26)",
                  "closeInternalBlockInfo: " + kPrefix + "InternalBlock does not exist! (result 5)",
              }));
}

TEST(DataFileBlocks, ALevelChecksItsBlockOnlyWhenItOpened)
{
    CReports reports;
    SParsed file("B { L 4 { Foo = 1 } }\n");
    // A rule holds the key, the number of values, the minimum, the maximum and a counter. The
    // entry with the null key ends the table, as no length is passed.
    SCFGVariableRule rules[] = {{"Name", 1, 0, 1, 0}, {nullptr, 0, 0, 0, 0}};
    CFGREADER* top = findTopLevelBlock(&file.reader, "B");
    ASSERT_NE(top, nullptr);
    const CFGREADER* inner = top->GetBlock(0);
    SCFGBlockInfo& root = getBlockContext().root;
    {
        // The level closes its slot when it goes out of scope. The inner braces are there so that
        // the context can be checked after that has happened.
        CInternalBlockLevel level(root.child, inner);
        ASSERT_EQ(level.result(), 0);
        // Opened: the block's check, its faults under the level's path.
        EXPECT_EQ(level.checkVars(rules), 15);
        // Not opened (the slot is taken): the level's fault, no check.
        CInternalBlockLevel again(root.child, inner);
        EXPECT_EQ(again.checkVars(rules), 26);
    }
    expectNoInnerLevel();
    const std::string path = "File name:\n\"Plane.txt\"\n\nBlock [B]->[L=4]:\n\n";
    // Both reports have the same path, since level L is open for both. The list also shows that
    // leaving the scope with one opened and one refused level reports nothing.
    EXPECT_EQ(reports.texts,
              (std::vector<std::string>{
                  "checkBlockVars: " + path + "Unknown variable #1 found!\nVariable name: \"Foo\" (result 19)",
                  "createInternalBlockInfo: " + path + "InternalBlock already exists! (result 26)",
              }));
}

TEST(DataFileBlocks, ALongFileNameKeepsEveryByteOfThePrefix)
{
    CReports reports;
    // Long enough to overflow a fixed message buffer of a few thousand characters; the comparison
    // below would show a cut at any place.
    const std::string name = std::string(5000, 'p') + ".txt";
    CFGREADER reader;
    const std::string text = "B { }\n";
    reader.ParseText(text.data(), text.size(), name.c_str());
    ASSERT_NE(findTopLevelBlock(&reader, "B"), nullptr);
    EXPECT_EQ(getBlockContext().prefix, "File name:\n\"" + name + "\"\n\nBlock [B]:\n\n");
}

namespace
{
struct SCheckCase
{
    const char* name;
    const char* block; // the variables of block B
    // Given without the end marker, which the test appends.
    std::vector<SCFGVariableRule> rules;
    int32_t result;
    std::vector<std::string> reports; // after "checkBlockVars: " or "checkNumberOfVars: " and the prefix
};

// A limit of 0 means no limit. Equal minimum and maximum ask for an exact count, two different
// ones for a range, and a single one for "at least" or "at most". An unknown variable ends the
// check before the limits are looked at, so in that case the missing Name goes unreported.
std::vector<SCheckCase> checkCases()
{
    const auto rule = [](const char* key, int32_t values, int32_t min, uint32_t max) {
        return SCFGVariableRule{key, values, min, max, 0};
    };
    // "#2" has two meanings: for an unknown variable it is the position in the block, for a wrong
    // number of values the occurrence of that name. A key such as "Position:3" matches only with
    // three values, so two make the variable unknown instead of miscounted. Where "Lamp" stands
    // before "Lamp:4", it takes both variables and exceeds its maximum of 1.
    return {
        {"AcceptedVariables", "Toggle = 1, 2, 3, 4, 5\nName = x", {rule("Toggle", 5, 0, 0), rule("Name", 1, 1, 1)}, 0, {}},
        {"NoLimitsAcceptNone", "", {rule("Toggle", 5, 0, 0)}, 0, {}},
        {"NoLimitsAcceptMany", "Lamp = 1\nLamp = 2\nLamp = 3", {rule("Lamp", 0, 0, 0)}, 0, {}},
        {"UnknownVariableHidesTheLimits",
         "Toggle = 1, 2, 3, 4, 5\nFoo = 1",
         {rule("Toggle", 5, 0, 0), rule("Name", 1, 1, 1)},
         15,
         {"checkBlockVars: %Unknown variable #2 found!\nVariable name: \"Foo\" (result 19)"}},
        {"WrongCountNumberedByOccurrence",
         "Toggle = 1, 2, 3, 4, 5\nToggle = 1, 2, 3, 4\nToggle = 1",
         {rule("Toggle", 5, 0, 0)},
         15,
         {"checkBlockVars: %The number of parameters of variable \"Toggle\" #2 is not equal to 5!\nThe number of "
          "parameters: 4 (result 17)",
          "checkBlockVars: %The number of parameters of variable \"Toggle\" #3 is not equal to 5!\nThe number of "
          "parameters: 1 (result 17)"}},
        {"AVariableCountsForTheFirstRuleOnly",
         "Lamp = 1, 2, 3, 4\nLamp = 1, 2, 3, 4",
         {rule("Lamp", 0, 0, 1), rule("Lamp:4", 4, 0, 0)},
         15,
         {"checkNumberOfVars: %The number of variables \"Lamp\" is more than allowed!\nNumber of variables: 2\nThere "
          "should be maximum 1 variable(s) \"Lamp\" (result 17)"}},
        {"ANameWithTooFewValuesMissesANameColonKey",
         "Position = 1, 2",
         {rule("Position:3", 3, 0, 0)},
         15,
         {"checkBlockVars: %Unknown variable #1 found!\nVariable name: \"Position\" (result 19)"}},
        {"ExactlyOneMissing",
         "",
         {rule("Name", 1, 1, 1)},
         15,
         {"checkNumberOfVars: %The number of variables \"Name\" is not equal to 1!\nNumber of variables: 0 (result 17)"}},
        {"ExactlyOneGivenTwice",
         "Name = a\nName = b",
         {rule("Name", 1, 1, 1)},
         15,
         {"checkNumberOfVars: %The number of variables \"Name\" is not equal to 1!\nNumber of variables: 2 (result 17)"}},
        {"BelowARange",
         "",
         {rule("Range", 2, 1, 3)},
         15,
         {"checkNumberOfVars: %The number of variables \"Range\" is out of range: [1...3]!\nNumber of variables: 0 "
          "(result 21)"}},
        {"BelowAMinimum",
         "Link = 1",
         {rule("Link", 1, 2, 0)},
         15,
         {"checkNumberOfVars: %The number of variables \"Link\" is less than allowed!\nNumber of variables: 1\nThere "
          "should be at least 2 variable(s) \"Link\" (result 17)"}},
        {"AMaximumBelowItsMinimum",
         "X = 1\nX = 2",
         {rule("X", 1, 3, 2)},
         15,
         {"checkNumberOfVars: %The Minimum number of variables \"X\" is less than the Maximum number of these "
          "variables!\nMinimum number of variables: 3\nMaximum number of variables: 2 (result 20)",
          "checkNumberOfVars: %The number of variables \"X\" is out of range: [3...2]!\nNumber of variables: 2 (result "
          "21)"}},
        {"EveryBrokenLimitIsListed",
         "A = 1\nA = 1",
         {rule("A", 1, 0, 1), rule("B", 1, 1, 1), rule("C", 1, 1, 0)},
         15,
         {"checkNumberOfVars: %The number of variables \"A\" is more than allowed!\nNumber of variables: 2\nThere "
          "should be maximum 1 variable(s) \"A\" (result 17)",
          "checkNumberOfVars: %The number of variables \"B\" is not equal to 1!\nNumber of variables: 0 (result 17)",
          "checkNumberOfVars: %The number of variables \"C\" is less than allowed!\nNumber of variables: 0\nThere "
          "should be at least 1 variable(s) \"C\" (result 17)"}},
    };
}

class DataFileBlockCheck : public ::testing::TestWithParam<SCheckCase>
{
};
} // namespace

TEST_P(DataFileBlockCheck, ReportsEveryFaultWithItsPrefix)
{
    const SCheckCase& test = GetParam();
    SParsed file(std::string("B {\n") + test.block + "\n}\n");
    // A copy, because the check writes to the counters and the parameter is constant.
    std::vector<SCFGVariableRule> rules = test.rules;
    // The empty rule has a null key and so serves as the end marker. Without it the check would
    // run past the vector.
    rules.push_back({});
    std::vector<std::string> expected;
    // Each expected text contains a "%", so the result of find needs no test. Adding a report
    // without one would make replace throw.
    for (std::string text : test.reports)
        expected.push_back(text.replace(text.find('%'), 1, kPrefix));
    // Twice over one table: the counters are 0 again after every check.
    for (int pass = 0; pass < 2; ++pass)
    {
        // Made anew for each pass, so the second pass has to produce the full list again by
        // itself.
        CReports reports;
        const CFGREADER* block = findTopLevelBlock(&file.reader, "B");
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(checkBlockVars(block, rules.data()), test.result);
        EXPECT_EQ(reports.texts, expected);
        // A counter left above 0 would be added to the next count: a single Name would then be
        // seen as two and rejected.
        for (const SCFGVariableRule& rule : rules)
            EXPECT_EQ(rule.counter, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, DataFileBlockCheck, ::testing::ValuesIn(checkCases()),
                         [](const ::testing::TestParamInfo<SCheckCase>& info) { return info.param.name; });
