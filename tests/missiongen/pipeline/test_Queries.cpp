// The point queries' pass, the route table and the target waypoint.
#include "missiongen/pipeline/MissionGenerator.h"

#include "missiongen/actions/GeneratorRules.h"
#include "tests/missiongen/base/TreeBuilder.h"
#include "tests/missiongen/pipeline/GeneratorFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace MissionGeneratorSpace;

namespace
{
// Both waypoints and the formation command stand at the top level of the block. Only the first
// waypoint has a name, so a test can tell which of the two was picked.
constexpr const char* kRoute = "MCU_CMD_Formation\n{\nIndex = 1;\n}\nMCU_Waypoint\n{\nIndex = 2;\nName = \"first\";\n}\n"
                               "MCU_Waypoint\n{\nIndex = 3;\n}\n";
// Here the waypoint lies one level deeper, inside a Group, where a search of direct children does
// not reach it.
constexpr const char* kNested = "Group\n{\nIndex = 1;\nMCU_Waypoint\n{\nIndex = 2;\n}\n}\n";

class Queries : public mgen_test::GeneratorFixture
{
protected:
    void SetUp() override
    {
        GeneratorFixture::SetUp();
        parameters = mgen_test::makeRoot({{"$playersquad", "101001"}});
        std::filesystem::create_directories("blocks");
        std::filesystem::create_directories("scg/0");
        write("scg/0/countries.cfg", "Coalition\n{\nName = Allies;\nMask = 1;\n101 = Russia*;\n}\n");
        write("blocks/route.Group", kRoute);
        write("blocks/nested.Group", kNested);
    }

    // The phases refer to the block sets by the names "route" and "nested", so both are written
    // ahead of them. The blocks are imported at once, which gives the phases their groups before a
    // test asks for waypoints.
    void build(const std::string& phases)
    {
        write("test.mt", "blocks_set;route;r(blocks\\route.Group);\nblocks_set;nested;n(blocks\\nested.Group);\n" +
                             phases);
        testing::internal::CaptureStdout();
        generator = mgen_test::generatorOn("test.mt", "scg\\0\\", rules, stages, parameters.get());
        generator->importGroups();
        log = testing::internal::GetCapturedStdout();
    }
};

// This pass imports the groups before it resolves the locations, the reverse of the main pass, and
// has no career step, overlays or briefings.
TEST_F(Queries, ThePassRunsItsStagesInOrderAndStopsAtAFailure)
{
    build("phase;WP_LAND;random();route;\n");
    EXPECT_TRUE(logged([&] { return generator->runQueryPass("front", nullptr); }));
    EXPECT_EQ(stages.calls, (std::vector<std::string>{"createLocationManager", "openLocationDatabase",
                                                      "applySwitches", "importGroups", "resolveLocations",
                                                      "clearUniqueModelPools", "runActions", "removeDeletedObjects",
                                                      "processUnlinks", "linkPhases", "mergeGroups"}));
    EXPECT_EQ(stages.locationPath, "scg\\0\\front.ldb");
    // Squadron 101001 leads to country 101, and both the name and the id are written back to the
    // caller's tree.
    EXPECT_EQ(parameters->getString("$playercountry"), "Russia");
    EXPECT_EQ(parameters->getString("$playercountryid"), "101");

    const struct
    {
        const char* stage;
        const char* words;
    } failures[] = {{"importGroups", "[core]:error: blocks import failed\n"},
                    {"removeDeletedObjects", "[core]:error: failed perform actions\n"},
                    {"linkPhases", "[core]:error: failed to link phases\n"},
                    {"openLocationDatabase", "[core]:error: location database not found\n"}};
    for (const auto& failure : failures)
    {
        // The same generator runs for each failure, so the calls of the run before must go, or the
        // check of the last call would mean little.
        stages.calls.clear();
        stages.failing = failure.stage;
        EXPECT_FALSE(logged([&] { return generator->runQueryPass("front", nullptr); }));
        EXPECT_NE(log.find(failure.words), std::string::npos) << failure.stage;
        EXPECT_EQ(stages.calls.back(), failure.stage);
    }
    // This generator has neither template nor parameters; the pass must report that and return
    // false instead of touching either.
    MissionGenerator bare(nullptr, stages);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bare.runQueryPass("front", nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[core]:error: failed to load misison parameters\n");
}

// The part of a phase name before the bar selects the slot: WP1_IN is 1, WP_ACTION 6 and WP_LAND
// 12. The formation command of a slot sits 13 places further on, so slot 1 has its command at 14.
// A name such as OTHER gets no slot.
TEST_F(Queries, RouteTableByPhaseName)
{
    build("phase;WP1_IN|a;random();nested;\nphase;WP1_IN|b;random();route;\nphase;WP_LAND;random();route;\n"
          "phase;WP_ACTION;random();route;\nphase;OTHER;random();route;\n");
    generator->findPhase("WP_LAND")->enabled = 0;
    // Starts with the wrong size on purpose: the method has to bring the table to 26 entries, two
    // halves of 13.
    std::vector<PropertyNode*> table(3, nullptr);
    generator->collectRoutePoints(table);
    ASSERT_EQ(table.size(), 26u);
    // The later of the two "WP1_IN" phases wins.
    ASSERT_NE(table[1], nullptr);
    EXPECT_EQ(table[1]->getString("Name"), "first");
    // The waypoint is marked with the full name of its phase, including the part after the bar.
    EXPECT_EQ(table[1]->getString("fullName"), "WP1_IN|b");
    EXPECT_EQ(table[14], generator->findPhase("WP1_IN|b")->getGroup()->findChild("MCU_CMD_Formation"));
    EXPECT_NE(table[6], nullptr);
    EXPECT_EQ(table[12], nullptr); // removed by a switch
    // The command slot of WP_LAND, 12 plus 13, stays empty together with its waypoint.
    EXPECT_EQ(table[25], nullptr);
    EXPECT_EQ(table[0], nullptr);
    EXPECT_EQ(generator->findActionWaypoint(), table[6]);
}

TEST_F(Queries, TargetWaypointOnlyDirectlyUnderTheGroup)
{
    build("phase;WP_ACTION|1;random();nested;\nphase;WP_ACTION|2;random();route;\n");
    // The first "WP_ACTION" with a group decides, even without a waypoint.
    EXPECT_EQ(generator->findActionWaypoint(), nullptr);
    // A disabled phase is passed over, so the second one now decides and its direct waypoint is
    // found.
    generator->findPhase("WP_ACTION|1")->enabled = 0;
    ASSERT_NE(generator->findActionWaypoint(), nullptr);
    EXPECT_EQ(generator->findActionWaypoint()->getString("Name"), "first");
}
} // namespace
