// The stages that decide which groups a mission holds and how they hang
// together: switches, group import, linking, placement, unlinks and the
// removal of deleted objects, on block files of the test's own.
#include "missiongen/pipeline/MissionGenerator.h"

#include "missiongen/actions/GeneratorRules.h"
#include "missiongen/data/LocationManager.h"
#include "missiongen/pipeline/NodeCollection.h"
#include "platform/win/Rand.h"
#include "tests/missiongen/base/TreeBuilder.h"
#include "tests/missiongen/pipeline/GeneratorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

using namespace MissionGeneratorSpace;

namespace
{
// A flight block: indices 3..12 in the file (1..10 once imported), its
// reference point at (100, 10, 200), an output gate "out_1" that a timer
// and an OnEvent point at, the player's plane and an AI plane with their
// entities.
constexpr const char* kFlight = R"(MCU_H_ReferencePoint
{
Index = 3;
XPos = 100;
YPos = 10;
ZPos = 200;
Left = 4;
Right = 6;
Forward = 5;
}
Plane
{
Index = 4;
Name = "lead";
XPos = 150;
YPos = 10;
ZPos = 260;
YOri = 0;
AILevel = 0;
LinkTrId = 5;
}
MCU_TR_Entity
{
Index = 5;
MisObjID = 4;
}
MCU_Timer
{
Index = 6;
Name = "go";
Targets = [7];
Objects = [7];
}
MCU_H_Output
{
Index = 7;
Name = "out_1";
Targets = [5];
Objects = [10];
}
MCU_TR_ComplexTrigger
{
Index = 8;
OnEvents
{
OnEvent
{
Type = 2;
TarId = 7;
}
}
}
Plane
{
Index = 9;
Name = "wing";
AILevel = 2;
LinkTrId = 10;
}
MCU_TR_Entity
{
Index = 10;
MisObjID = 9;
}
MCU_Waypoint
{
Index = 11;
Targets = [10];
}
MCU_Waypoint
{
Index = 12;
Objects = [5,10];
}
)";

// A target block: indices 1..4, its input gate "in_1" delivering targets
// 2, 3 and 4 and object 3.
constexpr const char* kTarget = R"(MCU_H_Input
{
Index = 1;
Name = "in_1";
Targets = [2,3,4];
Objects = [3];
}
MCU_Waypoint
{
Index = 2;
}
MCU_Icon
{
Index = 3;
}
MCU_Timer
{
Index = 4;
}
)";

// Two block files stand in for a mission, and the tests drive single stages on them in the order
// the stages depend on: build, switches if wanted, import, then linking, unlinking or removal.
// Indices in the tests are the ones after import, which for the flight block are the file's minus
// 2; linking shifts them once more.
class GroupStages : public mgen_test::GeneratorFixture
{
protected:
    void SetUp() override
    {
        GeneratorFixture::SetUp();
        std::filesystem::create_directories("blocks");
        write("blocks/flight.Group", kFlight);
        write("blocks/target.Group", kTarget);
        // The generator keeps a pointer to this tree, so a property changed after build is still
        // seen by the next stage.
        parameters = mgen_test::makeRoot({{"$playercountryid", "101"}});
        // A fixed seed makes the random choices of blocks and cases repeat from run to run.
        win::srand(11);
    }

    // The two block sets are put in front of the statements, so a test can name "flights" and
    // "targets" without declaring them. Calling it again in the same test gives a fresh template
    // with no switch applied and no group imported.
    bool build(const std::string& statements)
    {
        write("test.mt", "blocks_set;flights;f(blocks\\flight.Group);\n"
                         "blocks_set;targets;t(blocks\\target.Group);\n" +
                             statements);
        testing::internal::CaptureStdout();
        bool parsed = false;
        // The new generator is held apart until parsing has succeeded; on failure the fixture's
        // previous one stays in place and the log tells why.
        std::unique_ptr<MissionGenerator> made =
            mgen_test::generatorOn("test.mt", "scg\\0\\", rules, stages, parameters.get(), &parsed);
        log = testing::internal::GetCapturedStdout();
        if (!parsed)
            return false;
        generator = std::move(made);
        return true;
    }

    // Runs a stage with the log captured.
    template <class Stage>
    bool run(Stage stage)
    {
        return logged([&] { return stage(*generator); });
    }

    // The group is null until import has run, and also when the block could not be read. byIndex
    // goes straight through this pointer, so it needs an imported phase.
    PropertyNode* group(const char* phase) const { return generator->findPhase(phase)->getGroup(); }
    PropertyNode* byIndex(const char* phase, int32_t index) const { return group(phase)->findByIndex(index); }
    // Turns the list into a plain vector, so that it can be compared with a literal one.
    static std::vector<int32_t> ids(const IdList& list) { return list; }

    // The order of the phases matters to linking: the flight is numbered first and the target
    // after it.
    static constexpr const char* kTwoPhases = "phase;flight;random();flights;\nphase;target;random();targets;\n";
};

TEST_F(GroupStages, ImportIndexesFromOneOnTheReferencePoint)
{
    ASSERT_TRUE(build(kTwoPhases)) << log;
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.importGroups(); })) << log;
    EXPECT_TRUE(logHas("[core]: imported group for phase flight (blocks\\flight.Group)\n")) << log;
    PropertyNode* flight = group("flight");
    ASSERT_NE(flight, nullptr);
    // Indices run 1..10 from the file's 3..12; the reference point (1) is gone.
    EXPECT_EQ(flight->minIndex(1234567), 2);
    EXPECT_EQ(flight->maxIndex(0), 10);
    EXPECT_EQ(flight->findChild("MCU_H_ReferencePoint"), nullptr);
    PropertyNode* lead = byIndex("flight", 2);
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->getString("Name"), "lead");
    // References move by the same amount as the indices: LinkTrId 5 becomes 3 when the lowest
    // index 3 becomes 1.
    EXPECT_EQ(lead->linkTrId(), 3);
    float x, y, z;
    lead->getPosition(x, y, z);
    // Positions are taken relative to the reference point at (100, 10, 200): 150 - 100 = 50, 10 -
    // 10 = 0, 260 - 200 = 60.
    EXPECT_FLOAT_EQ(x, 50.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_FLOAT_EQ(z, 60.0f);
    const Phase* phase = generator->findPhase("flight");
    // The width is Left + Right = 4 + 6 = 10, the length Forward + Backward = 5 + 1 = 6.
    EXPECT_FLOAT_EQ(phase->width, 10.0f);
    EXPECT_FLOAT_EQ(phase->length, 6.0f); // Backward absent: 1
    // Without a reference point the extent stays 1 by 1 and positions stay.
    EXPECT_FLOAT_EQ(generator->findPhase("target")->width, 1.0f);
    EXPECT_FLOAT_EQ(generator->findPhase("target")->length, 1.0f);
}

TEST_F(GroupStages, ImportKeepsTheReferencePointInModeZeroAndSkipsUnreadableBlocks)
{
    write("test2.mt", "");
    // The third set names a file that is not written, so its phase parses well and fails when
    // imported.
    ASSERT_TRUE(build(std::string(kTwoPhases) + "blocks_set;lost;l(blocks\\missing.Group);\nphase;gone;random();lost;\n"));
    generator->setMode(0);
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.importGroups(); })) << log;
    EXPECT_TRUE(logHas("[core]:error: failed to import group 'blocks\\missing.Group'\n")) << log;
    // An unreadable block does not fail the stage. The phase stays without a group, and later
    // stages have to reckon with null.
    EXPECT_EQ(group("gone"), nullptr);
    PropertyNode* reference = group("flight")->findChild("MCU_H_ReferencePoint");
    ASSERT_NE(reference, nullptr);
    float x, y, z;
    reference->getPosition(x, y, z);
    // The reference point is moved along with the rest, so it lands on the origin itself: 100 -
    // 100 = 0.
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(z, 0.0f);
}

TEST_F(GroupStages, ImportFailsForAPhaseWithoutBlock)
{
    ASSERT_TRUE(build(kTwoPhases)) << log;
    // A phase added by hand after parsing has no block set to draw from. Unlike an unreadable
    // file, this ends the import with false.
    generator->getTemplate().addPhase(std::make_unique<Phase>("lonely", nullptr, nullptr));
    EXPECT_FALSE(run([](MissionGenerator& g) { return g.importGroups(); }));
    EXPECT_TRUE(logHas("[core]:error: cannot assign block for phase\n")) << log;
}

TEST_F(GroupStages, LinkingGivesDisjointRangesAndDeliversTargets)
{
    // The first link feeds the Targets lists and the second the Objects lists, both between the
    // same pair of gates.
    ASSERT_TRUE(build(std::string(kTwoPhases) + "tlink;flight(out_1);target(in_1);\nolink;flight(out_1);target(in_1);\n"));
    generator->setMode(0); // keep the reference point: the flight runs 1..10
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.importGroups(); })) << log;
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.linkPhases(); })) << log;
    // A phase's link index is added to the indices of its objects. The flight's 1..10 become 2..11
    // on base 1, and the target's 1..4 become 12..15 on base 11, the highest number used before
    // it.
    EXPECT_TRUE(logHas("[link]: index = 1, 'flight'\n[link]: index = 11, 'target'\n")) << log;
    EXPECT_EQ(generator->getHighestIndex(), 15);
    EXPECT_EQ(group("flight")->minIndex(1234567), 2);
    EXPECT_EQ(group("flight")->maxIndex(0), 11);
    EXPECT_EQ(group("target")->minIndex(1234567), 12);
    EXPECT_EQ(group("target")->linkIndex(), 11);
    // Ten objects of the flight and four of the target make 14. The helpers among them are the
    // reference point, the output gate and the input gate.
    EXPECT_EQ(generator->getIndexedObjectCount(), 14u);
    EXPECT_EQ(generator->getHelperCount(), 3u);
    EXPECT_TRUE(logHas("\nStats: all indexed objects = 14, helpers = 3\n")) << log;

    // The output gate is 6 now; the input's targets 13, 14, 15 and object 14.
    PropertyNode* timer = byIndex("flight", 5);
    // The timer pointed at the gate in both lists. Its entry 6 stays and the input gate's entries
    // are added behind it, targets to targets and objects to objects.
    EXPECT_EQ(ids(timer->targets()), (std::vector<int32_t>{6, 13, 14, 15}));
    EXPECT_EQ(ids(timer->objects()), (std::vector<int32_t>{6, 14}));
    PropertyNode* events = byIndex("flight", 7)->findChild("OnEvents");
    // An event names a single target, so the one event on the gate becomes three, one for each
    // target of the input gate. Here the gate's own number does not stay, as it does in the lists.
    ASSERT_EQ(events->children().size(), 3u);
    for (size_t n = 0; n < 3; ++n)
    {
        const PropertyNode& entry = *events->children()[n];
        EXPECT_EQ(entry.name(), "OnEvent");
        EXPECT_EQ(entry.tarId(), static_cast<int32_t>(13 + n));
        // The new events carry over the Type of the event they replace.
        EXPECT_EQ(entry.getString("Type"), "2");
    }
}

TEST_F(GroupStages, LinkProblemsAreLoggedAndIgnored)
{
    // Three links are wrong in different ways: an unknown output, an unknown input, and an input
    // gate named where an output is expected. The switch takes the target phase out first, so that
    // the first linking skips before it looks at gates.
    ASSERT_TRUE(build(std::string(kTwoPhases) +
                      "tlink;flight(nowhere);target(in_1);\ntlink;flight(out_1);target(nothing);\n"
                      "olink;target(in_1);flight(out_1);\n"
                      "case;c1(target);\nswitch;0;0;0;s(c1);\ntlink;flight(out_1);target(in_1);\n"));
    // The switch keeps 0 cases, so its one case is dropped and the phase named in it is disabled.
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.applySwitches(); }));
    EXPECT_TRUE(logHas("[switch]: removing phase 'target'\n")) << log;
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.importGroups(); }));
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.linkPhases(); })) << log;
    // This line comes from the link that starts at the target. A link from a switched-off phase is
    // logged without a warning, as it is an expected outcome of a switch.
    EXPECT_TRUE(logHas("[link]: link to randomly removed phase 'target' - 'flight', ignoring\n")) << log;
    EXPECT_FALSE(logHas("'target'\n[link]: index")) << log;
    // Enabling the phase by hand lets the second run get as far as the gate names. Its group is
    // there already, because import loaded it in spite of the switch.
    generator->findPhase("target")->enabled = 1;
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.linkPhases(); })) << log;
    EXPECT_TRUE(logHas("[link]:warning: no such output helper 'nowhere' in block 'blocks\\flight.Group', ignoring\n"))
        << log;
    EXPECT_TRUE(logHas("[link]:warning: no such input helper 'nothing' in block 'blocks\\target.Group', ignoring\n"));
    // A gate is looked up by kind as well as by name: "in_1" is in this block, but as an input
    // helper.
    EXPECT_TRUE(logHas("[link]:warning: no such output helper 'in_1' in block 'blocks\\target.Group', ignoring\n"));
}

TEST_F(GroupStages, TooFewIndexedObjectsFailTheLinking)
{
    // Both objects are helpers without an Index, so the count of indexed objects is zero. Import
    // accepts such a block, and linking is the stage that refuses it.
    write("blocks/helpers.Group", "MCU_H_Input\n{\nName = \"a\";\n}\nMCU_H_Output\n{\nName = \"b\";\n}\n");
    ASSERT_TRUE(build("blocks_set;h;x(blocks\\helpers.Group);\nphase;only;random();h;\n"));
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.importGroups(); }));
    EXPECT_FALSE(run([](MissionGenerator& g) { return g.linkPhases(); }));
    EXPECT_TRUE(logHas("error: groups definitions are incorrect\n")) << log;
}

TEST_F(GroupStages, MissionObjectsOfIndices)
{
    ASSERT_TRUE(build(kTwoPhases));
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.importGroups(); }));
    PropertyNode* flight = group("flight");
    testing::internal::CaptureStdout();
    // Index 3 is the entity of the plane 2; an entity is followed through its MisObjID, while the
    // timer 4 below stands for itself.
    EXPECT_EQ(generator->resolveMissionObject(flight, 3), byIndex("flight", 2)); // the entity's plane
    EXPECT_EQ(generator->resolveMissionObject(flight, 4), byIndex("flight", 4));
    EXPECT_EQ(generator->resolveMissionObject(flight, 2), byIndex("flight", 2)); // not MCU: warned
    EXPECT_EQ(generator->resolveMissionObject(flight, 99), nullptr);
    EXPECT_EQ(generator->resolveMissionObject(nullptr, 1), nullptr);
    PropertyNode* broken = mgen_test::addNode(*flight, "MCU_TR_Entity", {{"Index", "50"}, {"MisObjID", "77"}});
    PropertyNode* unset = mgen_test::addNode(*flight, "MCU_TR_Entity", {{"Index", "51"}});
    // Nodes added by hand carry their links as properties only. readLinks turns them into the
    // fields that the lookup works with.
    broken->readLinks();
    unset->readLinks();
    EXPECT_EQ(generator->resolveMissionObject(flight, 50), nullptr);
    EXPECT_EQ(generator->resolveMissionObject(flight, 51), nullptr);
    // The whole output is compared, so this also shows that the unknown index 99 and the null
    // group return null without a word in the log.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[core]:warning: object with index 2 is not MCU (got: Plane)\n"
              "[core]:error: MCU_TR_Entity (index = 50), MisObjID = 77 is wrong\n"
              "[core]:error: MCU_TR_Entity (index = 51) has wrong MisObjID\n");
}

TEST_F(GroupStages, WaypointTokensBecomeDescriptions)
{
    ASSERT_TRUE(build(kTwoPhases));
    generator->setRoutePointDescription(3, u"over the bridge");
    generator->setRoutePointDescription(7, u"home");
    // Description 0 contains its own token, which would go on forever if inserted text were
    // scanned again.
    generator->setRoutePointDescription(0, u"$waypoint_00_desc again");
    struct Case
    {
        std::u16string text;
        std::u16string expected;
    };
    // "3" and "03" name the same description, and everything up to "_desc" goes with the token, as
    // the "7_x" case shows. No description is set for 13, so just the 10 characters of
    // "$waypoint_" are cut and "13_desc" stays. In the doubled prefix the first one is cut the
    // same way; the 10 characters then left are below 16, so the second one stays.
    const Case cases[] = {
        {u"fly $waypoint_03_desc then land", u"fly over the bridge then land"},
        {u"fly $waypoint_3_desc then land", u"fly over the bridge then land"},
        {u"go $waypoint_7_x_desc now, ok", u"go home now, ok"},
        {u"a $waypoint_13_desc b c", u"a 13_desc b c"},
        {u"$waypoint_03_desc$waypoint_07_desc!", u"over the bridgehome!"},
        // Fewer than 16 characters left: the token stays and the scan ends.
        {u"end $waypoint_03", u"end $waypoint_03"},
        {u"$waypoint_$waypoint_", u"$waypoint_"},
        // A description holding a token is not expanded again.
        {u"x $waypoint_00_desc y", u"x $waypoint_00_desc again y"},
    };
    for (const Case& c : cases)
    {
        std::u16string text = c.text;
        generator->substituteWaypointTokens(text);
        // The message narrows the text character by character, which works because the case texts
        // are plain ASCII.
        EXPECT_EQ(text, c.expected) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(GroupStages, SwitchesByCategoryAndAtRandom)
{
    const std::string cases = "case;c1(p1);\ncase;c2(p2);\ncase;c3(p3,nophase);\ncase;c4(p4);\n";
    std::string phases;
    for (int n = 1; n <= 4; ++n)
        phases += "phase;p" + std::to_string(n) + ";random();targets;\n";
    // The first number of a switch is how many cases to keep, and the next two are compared with
    // the player's category. Switch a keeps one case for a category that fits 1 and 2; switch b
    // keeps none.
    ASSERT_TRUE(build(phases + cases + "switch;1;1;2;a(c1,c2,c3);\nswitch;0;0;0;b(c4,c9);\n")) << log;
    parameters->setProperty("$player_category", "3");
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.applySwitches(); }));
    // Category 3 does not fit, so no case is kept, whatever the first number says.
    for (const char* phase : {"p1", "p2", "p3"})
        EXPECT_EQ(generator->findPhase(phase)->enabled, 0) << phase;
    // Unknown names are logged and skipped. The known phase p3 in the same case is still disabled,
    // and the stage succeeds.
    EXPECT_TRUE(logHas("[switch]:error: no such phase 'nophase', ignoring\n")) << log;
    EXPECT_TRUE(logHas("[switch]:error: no such case 'c9', ignoring\n")) << log;
    EXPECT_EQ(generator->findPhase("p4")->enabled, 0);
    EXPECT_TRUE(generator->getTemplate().switches()[0]->cases.empty());

    // The category matches: one case of three stays.
    ASSERT_TRUE(build(phases + cases + "switch;1;1;2;a(c1,c2,c3);\n"));
    // The category is read when the switches are applied, so it can be set after build.
    parameters->setProperty("$player_category", "2");
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.applySwitches(); }));
    int enabled = 0;
    for (const char* phase : {"p1", "p2", "p3"})
        enabled += generator->findPhase(phase)->enabled;
    // Two of the three cases are drawn and dropped. Which one stays is left open, so the flags, 0
    // or 1, are added up.
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(generator->getTemplate().switches()[0]->cases.size(), 1u);
}

TEST(SwitchCases, DrawsDropDistinctNamesAndStopEarly)
{
    win::srand(4);
    // Four cases with one to keep make three draws.
    Switch four("s", 1, 0, 0, Words{"a", "b", "c", "d"});
    std::vector<std::string> dropped;
    four.dropRandomCases(dropped);
    ASSERT_EQ(dropped.size(), 3u);
    ASSERT_EQ(four.cases.size(), 1u);
    // Adding the kept name to the dropped ones has to give the full list again. A name dropped
    // twice, or dropped and kept, would show up here.
    std::vector<std::string> all = dropped;
    all.push_back(four.cases[0]);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"a", "b", "c", "d"}));

    Switch keepAll("s", 3, 0, 0, Words{"a", "b", "c"});
    dropped.clear();
    win::srand(4);
    keepAll.dropRandomCases(dropped);
    // The number drawn after the call is the first one of seed 4, as the same seeding below
    // confirms.
    const int next = win::rand();
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(keepAll.cases.size(), 3u);
    win::srand(4);
    EXPECT_EQ(win::rand(), next); // no draw was made

    // Dropping "a" takes out both of its copies but reports the name once. The list is then empty
    // after two draws instead of three, and the loop has to stop there.
    Switch twice("s", 0, 0, 0, Words{"a", "a", "b"});
    dropped.clear();
    twice.dropRandomCases(dropped);
    std::sort(dropped.begin(), dropped.end());
    EXPECT_EQ(dropped, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(twice.cases.empty());

    Case empty("c", Words{});
    EXPECT_TRUE(empty.phases.empty());
}

TEST_F(GroupStages, PlacementTurnsByTheAngleAndMovesOntoTheLocation)
{
    ASSERT_TRUE(build(kTwoPhases));
    Phase& phase = *generator->findPhase("flight");
    struct Case
    {
        float angle;
        float x, z;
        const char* heading;
    };
    // The group is turned by 90 minus the placement angle, so 90 leaves it as it is. For 180 the
    // turn is -90: the point (100, 0) goes to (0, -100) and the heading 0 becomes 270.
    const Case cases[] = {{90.0f, 100.0f, 0.0f, "0.00"}, {180.0f, 0.0f, -100.0f, "270.00"},
                          {0.0f, 0.0f, 100.0f, "90.00"}};
    for (const Case& c : cases)
    {
        // Placement changes the nodes in place, so every case starts from a new tree.
        auto root = mgen_test::makeRoot();
        PropertyNode* object = mgen_test::addNode(*root, "Plane", {{"YOri", "0"}});
        // The nested node is there to show that placement does not descend: its position is left
        // as set.
        PropertyNode* inner = mgen_test::addNode(*object, "Inner", {});
        inner->setPosition(5.0f, 5.0f, 5.0f);
        object->setPosition(100.0f, 0.0f, 0.0f);
        phase.placementAngle = c.angle;
        // An untouched record adds no shift and no turn of its own, so the result shows the
        // placement angle alone.
        LocationRecord location;
        ASSERT_TRUE(generator->placeGroup(phase, *root, &location));
        float x, y, z;
        object->getPosition(x, y, z);
        EXPECT_NEAR(x, c.x, 1e-3f) << c.angle;
        EXPECT_NEAR(z, c.z, 1e-3f) << c.angle;
        EXPECT_EQ(object->getString("YOri"), c.heading) << c.angle;
        inner->getPosition(x, y, z);
        EXPECT_FLOAT_EQ(x, 5.0f); // only direct children move
    }
    auto root = mgen_test::makeRoot();
    // Without a location there is nowhere to place the group, and the call says so by returning
    // false.
    EXPECT_FALSE(generator->placeGroup(phase, *root, nullptr));
}

TEST_F(GroupStages, PlacementTurnsTheOffsetsWithTheLocation)
{
    ASSERT_TRUE(build(kTwoPhases));
    Phase& phase = *generator->findPhase("flight");
    // An angle of 90 adds no turn, which leaves the location and the offsets as the only things
    // that move the object.
    phase.placementAngle = 90.0f;
    phase.offsets[0] = 3.0f; // p
    phase.offsets[1] = 4.0f; // q
    struct Case
    {
        float orientation;
        float x, z;
    };
    // x: X + q cos(o) - p sin(o); z: Z + q sin(o) + p cos(o).
    const Case cases[] = {{0.0f, 1004.0f, 2003.0f}, {90.0f, 997.0f, 2004.0f}, {180.0f, 996.0f, 1997.0f},
                          {30.0f, 1000.0f + 4.0f * 0.8660254f - 1.5f, 2000.0f + 2.0f + 3.0f * 0.8660254f}};
    // At orientation 90 the cosine is 0 and the sine 1, so x = 1000 - 3 = 997 and z = 2000 + 4 =
    // 2004. The height comes from the location unchanged, as the offsets lie in the x-z plane.
    for (const Case& c : cases)
    {
        auto root = mgen_test::makeRoot();
        PropertyNode* object = mgen_test::addNode(*root, "Plane", {});
        LocationRecord location;
        location.x = 1000.0f;
        location.y = 50.0f;
        location.z = 2000.0f;
        location.orientation = c.orientation;
        ASSERT_TRUE(generator->placeGroup(phase, *root, &location));
        float x, y, z;
        object->getPosition(x, y, z);
        EXPECT_NEAR(x, c.x, 1e-3f) << c.orientation;
        EXPECT_FLOAT_EQ(y, 50.0f);
        EXPECT_NEAR(z, c.z, 1e-3f) << c.orientation;
    }
}

TEST_F(GroupStages, UnlinksCutGatesLooseFromNonPlayerObjects)
{
    // Two names are unknown on purpose: the gate "none", which is logged, and the block set
    // "nobody", which is not declared. Neither makes the stage fail.
    ASSERT_TRUE(build(std::string(kTwoPhases) + "unlink_nonplayer_output;flights(out_1,none);\n"
                                                "unlink_nonplayer_input;nobody(in_1);\n"));
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.importGroups(); }));
    // The gate lists the player's entity (3) and a timer (4) as targets, the
    // AI plane's entity (8) and a waypoint (10) as objects. Removing an index
    // takes it out of both lists.
    PropertyNode* output = byIndex("flight", 5);
    ASSERT_EQ(output->name(), "MCU_H_Output");
    // The lists are handed out by reference, so the wiring can be changed here after import. It
    // must be done before processUnlinks walks the group.
    output->targets() = {3, 4};
    output->objects() = {8, 10};
    byIndex("flight", 3)->setProperty("AILevel", "0"); // the player's entity
    // The AI plane itself points at the gate (5) and at a waypoint (9); the first should go and
    // the second stay.
    byIndex("flight", 7)->targets() = {5, 9};
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.processUnlinks(); })) << log;
    EXPECT_TRUE(logHas("[unlink]: unlinking output helper 'out_1'\n")) << log;
    EXPECT_TRUE(logHas("[unlink]:error: not found output helper none, ignoring\n")) << log;
    // Among the gate's targets the entity is cut even though its plane is the player's. The timer
    // is no entity and stays.
    EXPECT_EQ(ids(output->targets()), (std::vector<int32_t>{4}));
    EXPECT_EQ(ids(output->objects()), (std::vector<int32_t>{10}));
    EXPECT_EQ(ids(byIndex("flight", 7)->targets()), (std::vector<int32_t>{9}));
    // The player's plane keeps what it had.
    EXPECT_EQ(byIndex("flight", 2)->linkTrId(), 3);

    // An entity of the player's plane among the objects stays.
    output->targets().clear();
    output->objects() = {3, 8};
    testing::internal::CaptureStdout();
    // In the objects the plane behind the entity decides: 3 leads to the plane with AILevel 0 and
    // stays, 8 leads to the one with AILevel 2 and goes. The output is captured just to keep it
    // out of the test's own.
    generator->unlinkGate({group("flight")}, "out_1", true, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ids(output->objects()), (std::vector<int32_t>{3}));
}

TEST_F(GroupStages, UnlinkWalksMarkOnEventsAndFollowEntities)
{
    // This tree is separate from the built mission. The gate is 1, and the AI plane 2 reaches it
    // through its entity 3, once in Targets and once in an event.
    auto root = mgen_test::makeRoot();
    PropertyNode* output = mgen_test::addNode(*root, "MCU_H_Output", {{"Index", "1"}, {"Name", "\"g\""}});
    PropertyNode* ai = mgen_test::addNode(*root, "Plane", {{"Index", "2"}, {"AILevel", "1"}, {"LinkTrId", "3"}});
    PropertyNode* entity = mgen_test::addNode(*root, "MCU_TR_Entity", {{"Index", "3"}, {"MisObjID", "2"},
                                                                       {"LinkTrId", "2"}, {"Targets", "[1,4]"}});
    PropertyNode* events = mgen_test::addNode(*entity, "OnEvents", {});
    PropertyNode* event = mgen_test::addNode(*events, "OnEvent", {{"Type", "1"}, {"TarId", "1"}});
    // The links were given as properties and have to be read into the nodes before the walk can
    // find them.
    root->readLinks();
    ASSERT_TRUE(build(kTwoPhases));
    EXPECT_TRUE(logged([&] { return generator->unlinkGate({root.get()}, "g", true, 0); }));
    EXPECT_EQ(ids(entity->targets()), (std::vector<int32_t>{4}));
    // An event on the gate is not taken out of the tree at once. It is renamed and flagged, and
    // the node can still be looked at afterwards.
    EXPECT_EQ(event->name(), "to_delete");
    EXPECT_TRUE(event->removed());
    // Unlinking cuts references; the object that held them is not deleted.
    EXPECT_FALSE(ai->removed());
    // The entity has no Name, and the log shows a missing name as '<invalid>'.
    EXPECT_TRUE(logHas("[unlink]: unlinking objects for index 1 in OnEvents block of '<invalid>'\n")) << log;
    (void)output;
}

TEST_F(GroupStages, UnlinkFailuresStopTheStage)
{
    ASSERT_TRUE(build(std::string(kTwoPhases) + "unlink_nonplayer_output;flights(out_1);\n"));
    // The set is declared, but without import its block has no group to search. This ends the
    // stage, unlike an unknown gate name, which is skipped.
    EXPECT_FALSE(run([](MissionGenerator& g) { return g.processUnlinks(); })); // no groups yet
    EXPECT_TRUE(logHas("[core]:error: block for blockset 'flights' is not set\n")) << log;
    generator->setParameters(nullptr);
    EXPECT_FALSE(run([](MissionGenerator& g) { return g.processUnlinks(); }));
}

TEST_F(GroupStages, DeletedObjectsLoseEveryReferenceAndTheirEntities)
{
    ASSERT_TRUE(build(kTwoPhases));
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.importGroups(); }));
    // Delete the AI plane (7): its entity (8) is in the gate's and a
    // waypoint's Objects and in a waypoint's Targets.
    byIndex("flight", 7)->setRemoved(true);
    byIndex("flight", 2)->setRemoved(false);
    // The deletion is carried from the plane to its entity, and then every list holding the
    // entity's index 8 loses it. For the last waypoint [5,10] in the file is [3,8] after import,
    // and 3 is left.
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.removeDeletedObjects(); })) << log;
    EXPECT_TRUE(logHas("[core]: object 'Plane' (Name: 'wing') is marked deleted, removing links to it.\n")) << log;
    // The entity can still be found by its index: the stage marks nodes as removed and leaves them
    // in the group.
    EXPECT_TRUE(byIndex("flight", 8)->removed());
    EXPECT_TRUE(byIndex("flight", 5)->objects().empty());
    EXPECT_TRUE(byIndex("flight", 9)->targets().empty());
    EXPECT_EQ(ids(byIndex("flight", 10)->objects()), (std::vector<int32_t>{3}));
    // An unreferenced deleted object only logs its line.
    byIndex("target", 4)->setRemoved(true);
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.removeDeletedObjects(); }));
    EXPECT_TRUE(logHas("[core]: object 'MCU_Timer' (Name: '<invalid>') is marked deleted, removing links to it.\n"));
    // A phase without a group, such as one whose block could not be read, is logged and passed
    // over, and the stage still returns true.
    generator->findPhase("target")->setGroup(nullptr);
    ASSERT_TRUE(run([](MissionGenerator& g) { return g.removeDeletedObjects(); }));
    EXPECT_TRUE(logHas("[core]:error: phase has no assigned set, ignored\n"));
}
} // namespace
