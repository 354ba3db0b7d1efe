// The route table's rows, the target point's template name and the aces'
// victories.
#include "missiongen/entry/GeneratorEntry.h"

#include "tests/missiongen/ScratchFolder.h"
#include "tests/missiongen/base/TreeBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace MissionGeneratorSpace;
using mgen_test::makeRoot;

namespace
{
class RouteTable : public testing::Test
{
protected:
    // The first 13 slots are for the waypoints and the next 13 for their formations. A null slot
    // means that the route lacks that point.
    RouteTable() : nodes(26, nullptr) {}

    // A waypoint as the query pass hands it over (with its "fullName").
    PropertyNode* waypoint(size_t slot, float x, float y, float z, const char* speed, const char* name)
    {
        auto node = makeRoot({{"fullName", name}, {"Speed", speed}, {"Priority", "2"}}, "MCU_Waypoint");
        node->setProperty("XPos", std::to_string(x));
        node->setProperty("YPos", std::to_string(y));
        node->setProperty("ZPos", std::to_string(z));
        // The slot holds a plain pointer while owned keeps the node alive. Moving the unique
        // pointer into the vector does not move the node, so the address stays good.
        nodes[slot] = node.get();
        owned.push_back(std::move(node));
        return nodes[slot];
    }
    void formation(size_t slot, const char* type)
    {
        owned.push_back(makeRoot({{"FormationType", type}}, "MCU_CMD_Formation"));
        // The formation of waypoint n sits at n + 13: that of slot 2 goes into slot 15.
        nodes[slot + 13] = owned.back().get();
    }
    void build(std::initializer_list<std::pair<const char*, const char*>> given = {})
    {
        auto parameters = makeRoot(given);
        // A new table each time keeps rows of an earlier build out of the checks. The slots are
        // not reset, so waypoints stay from one build to the next.
        table = SUVarValuesTable();
        buildRouteTable(table, nodes, *parameters);
    }
    double real(int row, const char* key) const
    {
        // A cell that is not there gives a number no test expects, so the comparison fails with
        // its row and key instead of a null pointer being read.
        const SUVarVal* value = table.getRow(row)->find(key);
        return value ? value->getDouble() : -12345.0;
    }
    int integer(int row, const char* key) const
    {
        const SUVarVal* value = table.getRow(row)->find(key);
        return value ? value->getInt() : -12345;
    }
    std::string text(int row, const char* key) const
    {
        const SUVarVal* value = table.getRow(row)->find(key);
        return value ? value->getString() : "<none>";
    }
    // The cells a row must hold, read as integers or as reals; a failure
    // names the row and the key.
    struct SInteger
    {
        const char* key;
        int value;
    };
    struct SReal
    {
        const char* key;
        double value;
    };
    void expectIntegers(int row, std::initializer_list<SInteger> cells) const
    {
        for (const SInteger& c : cells)
            EXPECT_EQ(integer(row, c.key), c.value) << "row " << row << " " << c.key;
    }
    void expectReals(int row, std::initializer_list<SReal> cells) const
    {
        for (const SReal& c : cells)
            EXPECT_EQ(real(row, c.key), c.value) << "row " << row << " " << c.key;
    }

    std::vector<PropertyNode*> nodes;
    std::vector<std::unique_ptr<PropertyNode>> owned;
    SUVarValuesTable table;
};

TEST_F(RouteTable, TheFiveRowsOfAFullRoute)
{
    waypoint(0, 100, 0, 200, "80", "Take-off");
    // Slot 1 is left empty on purpose, so that the row of the ingress has to take its point from
    // slot 2. The egress, with slot 8 but no slot 7, is tested the same way.
    waypoint(2, 1000, 500, 2000, "150", "In 2");
    waypoint(6, 5000, 800, 6000, "200", "Target");
    waypoint(8, 7000, 700, 8000, "160", "Out 2");
    waypoint(12, 150, 0, 250, "90", "Land");
    formation(2, "3");
    build();
    ASSERT_EQ(table.size(), 13);
    EXPECT_EQ(text(0, "name"), "Take-off");
    expectIntegers(0, {{"type", 0}, {"priority", 2}});
    expectReals(0, {{"speed", 80}, {"z", 200}});
    // Row 3: the first ingress point there is, with its formation.
    EXPECT_EQ(text(3, "name"), "In 2");
    expectIntegers(3, {{"type", 1}, {"formation", 3}});
    expectReals(3, {{"y", 500}});
    expectIntegers(6, {{"type", 1}});
    expectReals(6, {{"x", 5000}});
    EXPECT_EQ(text(9, "name"), "Out 2");
    // The landing point is always overridden: no parameters give 0, 0, 0.
    expectIntegers(12, {{"type", 3}});
    expectReals(12, {{"x", 0}, {"y", 0}, {"speed", 90}});
    // The table has 13 rows, but only 0, 3, 6, 9 and 12 are filled. The others must exist and be
    // empty.
    for (int row : {1, 2, 4, 5, 7, 8, 10, 11})
        EXPECT_TRUE(table.getRow(row)->getVarNames().empty()) << row;
}

TEST_F(RouteTable, MissingPointsAndTheRecordCarriedFromRowToRow)
{
    waypoint(1, 1000, 500, 2000, "150", "In 1");
    formation(1, "2");
    // With no waypoint in slots 0 and 12, this start position has to supply both the take-off and
    // the landing.
    build({{"$xposition", "11"}, {"$zposition", "22"}});
    // No take-off waypoint: the defaults and the start override.
    expectIntegers(0, {{"type", 0}, {"priority", 1}});
    expectReals(0, {{"speed", 100}, {"x", 11}, {"z", 22}});
    EXPECT_EQ(text(3, "name"), "In 1");
    // No action point: its position is the ingress point's, its formation 0.
    expectReals(6, {{"x", 1000}, {"speed", 100}});
    expectIntegers(6, {{"formation", 0}});
    EXPECT_EQ(text(6, "name"), "");
    // No egress point: type -1 at 0, 0, 0.
    expectIntegers(9, {{"type", -1}});
    expectReals(9, {{"x", 0}});
    // No landing: x and z from the start position, y 0, speed 100.
    expectIntegers(12, {{"type", 3}});
    expectReals(12, {{"x", 11}, {"z", 22}, {"y", 0}, {"speed", 100}});

    // Clearing the slots takes the points away from the route; the nodes themselves stay in owned.
    // Now the ingress is missing too and gets type -1, as the egress did before.
    nodes.assign(26, nullptr);
    build();
    expectIntegers(3, {{"type", -1}});
    expectReals(3, {{"z", 0}});
}

TEST_F(RouteTable, MissionTypesThatKeepTheTemplatesPoints)
{
    waypoint(6, 5000, 800, 6000, "200", "Target");
    waypoint(12, 150, 0, 250, "90", "Land");
    // These numbers are far from those of the waypoints, so each x shows where it came from: 9 and
    // 7 from the parameters, 5000 and 150 from the template.
    const std::initializer_list<std::pair<const char*, const char*>> overrides = {
        {"$xtargetposition", "9"}, {"$ztargetposition", "8"}, {"$xlandingposition", "7"}, {"$zlandingposition", "6"}};
    struct Case
    {
        const char* type;
        double actionX;
        int actionType;
        double landingX;
    };
    // Types 1901 and 1902 keep the action point of the template with its type 1; for the others
    // the target position replaces it and the type becomes 2. Types 1151, 1160 and 1199 keep the
    // landing point, while 1200 does not.
    const Case cases[] = {{"103", 9, 2, 7}, {"1901", 5000, 1, 7}, {"1902", 5000, 1, 7}, {"1160", 9, 2, 150},
                          {"1151", 9, 2, 150}, {"1199", 9, 2, 150}, {"1200", 9, 2, 7}};
    for (const Case& c : cases)
    {
        // The tree is built here and not by build(), because the mission type is added to the same
        // overrides for each case.
        auto parameters = makeRoot(overrides);
        parameters->addProperty("$missiontype", c.type);
        table = SUVarValuesTable();
        buildRouteTable(table, nodes, *parameters);
        EXPECT_EQ(real(6, "x"), c.actionX) << c.type;
        EXPECT_EQ(integer(6, "type"), c.actionType) << c.type;
        EXPECT_EQ(real(12, "x"), c.landingX) << c.type;
    }
}

TEST_F(RouteTable, RouteSpeedChangesOnlyTheTakeOffAndIngress)
{
    waypoint(0, 100, 0, 200, "80", "Take-off");
    waypoint(1, 1000, 500, 2000, "150", "In 1");
    waypoint(6, 5000, 800, 6000, "200", "Target");
    waypoint(7, 7000, 700, 8000, "160", "Out 1");
    waypoint(12, 150, 0, 250, "90", "Land");
    build({{"$routespeed", "123.5"}});
    // The given speed replaces the 80 of the take-off and the 150 of the ingress. Target, egress
    // and landing keep the speeds of their waypoints.
    const std::pair<int, double> speeds[] = {{0, 123.5}, {3, 123.5}, {6, 200}, {9, 160}, {12, 90}};
    for (const auto& [row, speed] : speeds)
        expectReals(row, {{"speed", speed}});
}

TEST(TargetPoint, TemplateNameWithoutFoldersAndExtension)
{
    EXPECT_EQ(templateName("scg\\2\\templates\\105\\big_raid.mt"), "big_raid");
    // Both kinds of slash end a folder, and only the last dot starts the extension, so "a.b.mt"
    // keeps its first dot.
    EXPECT_EQ(templateName("scg/2/templates/a.b.mt"), "a.b");
    EXPECT_EQ(templateName("plain"), "plain");
}

class AcesVictories : public mgen_test::ScratchFolder
{
};

TEST_F(AcesVictories, ScoresUpToTheDateOrTheDeath)
{
    std::string out = "unchanged";
    // The file of victories has not been written yet. The call must fail and leave the caller's
    // string alone.
    EXPECT_FALSE(mgen_GetAcesVictories("", "1918-01-01", "scg/1/", out));
    EXPECT_EQ(out, "unchanged");

    std::filesystem::create_directories("scg/1");
    // Each line is one ace, with the dates as keys and the score reached by then as the value. The
    // scores are running totals: they are replaced by later ones, not added up.
    write("scg/1/AcesVictories.cfg",
          "name=Udet&country=201&1917-01-01=5&1917-06-01=12&1918-01-01=30\n"
          "name=&country=201&1917-01-01=3\n"
          "name=Voss&country=201&1917-01-01=20&1917-09-01=48\n");
    const std::string deaths = "name=Voss&deathDate=1917-09-23 10:00:00\n";
    struct Case
    {
        const char* date;
        int udet;
        int voss;
        int vossDead;
    };
    // The score is that of the last date not after the one asked for: on 1917-07-01 the first ace
    // has the 12 of 1917-06-01. Before the first date it is 0. The death on 1917-09-23 counts only
    // for the query of 1918.
    const Case cases[] = {{"1918-02-01", 30, 48, 1}, {"1917-07-01", 12, 20, 0}, {"1916-01-01", 0, 0, 0}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(mgen_GetAcesVictories(deaths, c.date, "scg/1/", out));
        // The answer comes back as text, and the table is built from it again so that single cells
        // can be read.
        const SUVarValuesTable answer(out);
        // The nameless ace still takes up a row, so there are three and the last ace is found in
        // row 2.
        ASSERT_EQ(answer.size(), 3) << out;
        EXPECT_EQ(answer.getRow(0)->find("name")->getString(), "Udet");
        EXPECT_EQ(answer.getRow(0)->find("country")->getInt(), 201);
        EXPECT_EQ(answer.getRow(0)->find("score")->getInt(), c.udet) << c.date;
        EXPECT_EQ(answer.getRow(0)->find("isDead")->getInt(), 0);
        // The nameless ace leaves its row empty.
        EXPECT_TRUE(answer.getRow(1)->getVarNames().empty());
        EXPECT_EQ(answer.getRow(2)->find("score")->getInt(), c.voss) << c.date;
        EXPECT_EQ(answer.getRow(2)->find("isDead")->getInt(), c.vossDead) << c.date;
    }
}
} // namespace
