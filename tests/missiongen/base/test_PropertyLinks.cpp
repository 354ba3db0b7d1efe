/*
 * Checks the numeric side of a property tree: links between nodes, given as indices, and
 * positions. Text properties are first read into number fields, the fields are then shifted,
 * searched or cleared over the whole subtree, and a write call puts them back as text. Until that
 * write the texts stay as they were, and it fills in little that the node did not have before. In
 * the single links -1 means absent and -2 stands for a written "0", so the two stay apart on the
 * way back.
 */
#include "missiongen/base/PropertyNode.h"

#include "TreeBuilder.h"

#include <gtest/gtest.h>

#include <cfloat>

using MissionGeneratorSpace::IdList;
using MissionGeneratorSpace::PropertyNode;
using mgen_test::addNode;
using mgen_test::makeRoot;

TEST(PropertyLinks, ReadLinksTellsZeroFromAbsent)
{
    auto root = makeRoot();
    PropertyNode* node = addNode(*root, "MCU_CMD_AttackArea", {{"Index", "3"}, {"TarId", "0"}});
    root->readLinks();
    EXPECT_EQ(node->index(), 3);
    EXPECT_EQ(node->tarId(), -2);
    EXPECT_EQ(node->cmdId(), -1);
    EXPECT_EQ(node->linkTrId(), -1);
    EXPECT_EQ(node->misObjId(), -1);
    // Writing turns -2 back into "0" and skips -1, so no link property appears that was not there.
    node->writeLinks();
    EXPECT_EQ(node->getString("TarId"), "0");
    EXPECT_FALSE(node->hasProperty("CmdId"));
    EXPECT_FALSE(node->hasProperty("Targets")); // no "Objects": the lists are not written
}

TEST(PropertyLinks, ShiftRoundTripOverTheWholeBlock)
{
    auto root = makeRoot();
    // Covers a child node and a sibling as well, since shifting must reach the whole tree or links
    // between nodes would no longer fit. Only real ids move: Index 3 becomes 13 and TarId 5
    // becomes 15, while the "0" link is held as -2 and keeps its meaning of none.
    PropertyNode* node = addNode(*root, "MCU_Timer",
                                 {{"Index", "3"}, {"TarId", "5"}, {"Objects", "[1,2]"}, {"Targets", "\"[]\""}});
    PropertyNode* entity = addNode(*node, "MCU_TR_Entity", {{"Index", "4"}, {"LinkTrId", "0"}, {"MisObjID", "6"}});
    PropertyNode* command = addNode(*root, "MCU_CMD_Cover", {{"CmdId", "-7"}});
    EXPECT_TRUE(root->readLinks());
    root->shiftIds(10);
    EXPECT_TRUE(root->writeLinks());

    EXPECT_EQ(node->getString("Index"), "13");
    EXPECT_EQ(node->getString("TarId"), "15");
    EXPECT_EQ(node->getString("Objects"), "[11,12]");
    EXPECT_EQ(node->getString("Targets"), "[]");
    EXPECT_EQ(entity->getString("Index"), "14");
    EXPECT_EQ(entity->getString("LinkTrId"), "0"); // a zero link stays zero
    EXPECT_EQ(entity->getString("MisObjID"), "16");
    EXPECT_EQ(command->getString("CmdId"), "-7"); // a negative id is neither shifted nor written
    EXPECT_FALSE(command->hasProperty("Index"));  // no "Index" property: none is created
}

TEST(PropertyLinks, ReadLinksAppendsToTheIdLists)
{
    auto root = makeRoot({{"Objects", "[1,2]"}, {"Targets", "[3]"}});
    root->readLinks();
    // A second read adds the same ids again instead of replacing them, so a tree should be read
    // once before its lists are used.
    root->readLinks();
    EXPECT_EQ(root->objects(), (IdList{1, 2, 1, 2}));
    EXPECT_EQ(root->targets(), (IdList{3, 3}));
}

TEST(PropertyLinks, IdListTexts)
{
    struct Case
    {
        const char* text;
        bool accepted;
        IdList ids;
    };
    // The brackets at both ends decide whether a text is accepted. Items are read as leading
    // digits, so "12abc" gives 12 and "x" gives 0; a quoted or nested group is one item that
    // starts with no digit and therefore also gives 0.
    const Case cases[] = {
        {"[1,2,3]", true, {1, 2, 3}},
        {"[]", true, {}},
        {"[ 4, 5 ,6]", true, {4, 5, 6}}, // leading blanks skipped; "5 " reads as 5
        {"[1,,2]", true, {1}},           // an empty item ends the list
        {"[7;8]", true, {7, 8}},         // ";" ends an item, not the list
        {"[x,12abc,-3]", true, {0, 12, -3}},
        {"[\"1,2\",3]", true, {0, 3}}, // a comma inside quotes does not cut
        {"[[1,2],3]", true, {0, 3}},   // nor one inside brackets
        {"1,2", false, {}},
        {"[1,2", false, {}},
        {"[", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases)
    {
        // The 99 put in beforehand shows two things: accepted ids are appended after it, and a
        // rejected text leaves the list untouched.
        IdList ids{99};
        EXPECT_EQ(PropertyNode::parseIdList(c.text, ids), c.accepted) << c.text;
        IdList expected{99};
        expected.insert(expected.end(), c.ids.begin(), c.ids.end());
        EXPECT_EQ(ids, expected) << c.text;
    }
    EXPECT_EQ(PropertyNode::formatIdList({}), "[]");
    // Ids are written as unsigned 32-bit numbers, so -1 comes out as 4294967295, which is 2^32 -
    // 1.
    EXPECT_EQ(PropertyNode::formatIdList({1, 22, -1}), "[1,22,4294967295]");
}

TEST(PropertyLinks, WriteLinksAddsTargetsBesideObjects)
{
    auto root = makeRoot({{"Objects", "[5]"}});
    root->readLinks();
    // The "Objects" property decides for both lists: with it, "Targets" is created even when
    // empty; without it, neither list is written.
    root->writeLinks();
    EXPECT_EQ(root->getString("Objects"), "[5]");
    EXPECT_EQ(root->getString("Targets"), "[]");
}

TEST(PropertyLinks, PositionsReadAndWriteOnlyWhatExists)
{
    auto root = makeRoot({{"XPos", "1.5"}, {"ZPos", "-2.25"}});
    PropertyNode* child = addNode(*root, "Child", {{"YPos", "7"}});
    root->readPositions();
    float x, y, z;
    root->getPosition(x, y, z);
    EXPECT_EQ(x, 1.5f);
    // A coordinate without a property reads as 0.
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, -2.25f);
    child->getPosition(x, y, z);
    EXPECT_EQ(y, 7.0f);

    root->setPosition(100.0f, 50.0f, -3.5f); // the texts are not touched yet
    EXPECT_EQ(root->getString("XPos"), "1.5");
    // Numbers are written with six decimals. The 50 set for y is dropped from the text, as the
    // root has no "YPos" to hold it.
    root->writePositions();
    EXPECT_EQ(root->getString("XPos"), "100.000000");
    EXPECT_EQ(root->getString("ZPos"), "-3.500000");
    EXPECT_FALSE(root->hasProperty("YPos"));
    EXPECT_EQ(child->getString("YPos"), "7.000000");
    EXPECT_FALSE(child->hasProperty("XPos"));
}

TEST(PropertyLinks, IndexRangeAndNormalisation)
{
    auto root = makeRoot();
    addNode(*root, "A", {{"Index", "5"}, {"Targets", "[6,9]"}});
    addNode(*root, "B", {{"Index", "6"}, {"TarId", "9"}});
    PropertyNode* c = addNode(*root, "C", {{"Index", "9"}});
    addNode(*root, "D", {{"Index", "0"}});
    root->readLinks();
    // The argument is the starting value of the search, so the result is never below it for the
    // maximum, nor above it for the minimum. Node D has index 0, which means none, and is passed
    // over; otherwise the minimum would be 0 and not 5.
    EXPECT_EQ(root->maxIndex(0), 9);
    EXPECT_EQ(root->maxIndex(100), 100);
    EXPECT_EQ(root->minIndex(1234567), 5);
    EXPECT_EQ(root->minIndex(2), 2);

    // The smallest index, 5, must become 1, so ids move by -4: 5, 6 and 9 become 1, 2 and 5. Links
    // move by the same amount, which keeps them pointing at the same nodes.
    root->normalizeIndices();
    root->writeLinks();
    EXPECT_EQ(root->children()[0]->getString("Index"), "1");
    EXPECT_EQ(root->children()[0]->getString("Targets"), "[6,9]"); // no "Objects": lists stay text
    EXPECT_EQ(root->children()[0]->targets(), (IdList{2, 5}));
    EXPECT_EQ(root->children()[1]->getString("Index"), "2");
    EXPECT_EQ(root->children()[1]->getString("TarId"), "5");
    EXPECT_EQ(c->getString("Index"), "5");
    EXPECT_EQ(root->children()[3]->getString("Index"), "0"); // 0 means none and stays

    root->normalizeIndices(); // smallest is 1 now: nothing changes
    EXPECT_EQ(c->index(), 5);

    auto empty = makeRoot();
    empty->normalizeIndices(); // no index at all: everything shifts from 1234567, nothing to move
    EXPECT_EQ(empty->index(), 0);
}

TEST(PropertyLinks, FindByIndexAndMisObjId)
{
    auto root = makeRoot({{"Index", "1"}});
    PropertyNode* a = addNode(*root, "A", {{"Index", "2"}});
    PropertyNode* b = addNode(*a, "B", {{"Index", "3"}, {"MisObjID", "0"}});
    PropertyNode* b2 = addNode(*root, "B2", {{"Index", "3"}, {"MisObjID", "12"}});
    root->readLinks();
    EXPECT_EQ(root->findByIndex(1), root.get());
    // Indices may repeat, and the first match wins. The search starts with the node it is called
    // on, so b2 finds itself.
    EXPECT_EQ(root->findByIndex(3), b); // depth-first: below A before B2
    EXPECT_EQ(b2->findByIndex(3), b2);
    EXPECT_EQ(root->findByIndex(4), nullptr);
    // Callers get the raw field, so a written "0" arrives as -2 and a missing property as -1.
    EXPECT_EQ(b->getMisObjId(), -2);
    EXPECT_EQ(b2->getMisObjId(), 12);
    EXPECT_EQ(a->getMisObjId(), -1);

    PropertyNode unread("MCU_TR_Entity", nullptr); // links not read yet: the text answers
    unread.addProperty("MisObjID", "44");
    EXPECT_EQ(unread.getMisObjId(), 44);
}

TEST(PropertyLinks, AssignTargetsToASingleTargetOrTheList)
{
    auto root = makeRoot();
    PropertyNode* single = addNode(*root, "MCU_CMD_AttackArea", {{"TarId", "0"}});
    PropertyNode* many = addNode(*root, "MCU_Timer", {{"Targets", "[1]"}});
    root->readLinks();

    // A node with "TarId" has room for one target and takes the first id, 4; the 9 is dropped
    // without a word. A node without it appends all ids to its list.
    EXPECT_TRUE(single->assignTargets({4, 9}));
    EXPECT_EQ(single->tarId(), 4);
    EXPECT_TRUE(many->assignTargets({4, 9}));
    EXPECT_EQ(many->targets(), (IdList{1, 4, 9}));

    testing::internal::CaptureStdout();
    // With no id to take, the old target stays and a warning is printed, without a line end.
    single->assignTargets({});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "warning: failed to set TarId");
    EXPECT_EQ(single->tarId(), 4);

    many->appendObjects({7, 7});
    // The source is the list being extended, so growing it must not disturb the reading: two ids
    // become four.
    many->appendObjects(many->objects()); // its own list
    EXPECT_EQ(many->objects(), (IdList{7, 7, 7, 7}));
}

TEST(PropertyLinks, UnlinkDropsIdsAndMarksDanglingCommands)
{
    auto root = makeRoot();
    PropertyNode* list = addNode(*root, "MCU_Timer", {{"Objects", "[7,8,7]"}, {"Targets", "[7]"}});
    PropertyNode* attack = addNode(*root, "MCU_CMD_AttackArea", {{"TarId", "7"}});
    PropertyNode* cover = addNode(*attack, "MCU_CMD_Cover", {{"CmdId", "8"}});
    PropertyNode* entity = addNode(*root, "MCU_TR_Entity", {{"MisObjID", "7"}, {"LinkTrId", "7"}});
    root->readLinks();

    // Both 7s leave the list, and a node whose single target or command link matched is marked as
    // removed. The mark is not passed on to children, so cover stays. A list that runs empty does
    // not remove its node.
    root->unlinkId(7);
    EXPECT_EQ(list->objects(), (IdList{8}));
    EXPECT_TRUE(list->targets().empty());
    EXPECT_FALSE(list->removed());
    EXPECT_EQ(attack->tarId(), -1);
    EXPECT_TRUE(attack->removed());
    EXPECT_FALSE(cover->removed());
    EXPECT_EQ(entity->misObjId(), 7); // not looked at
    EXPECT_EQ(entity->linkTrId(), 7);
    EXPECT_FALSE(entity->removed());

    // The 9 occurs nowhere and has no effect. Cover lies below a node already marked as removed
    // and is still reached.
    root->unlinkIds({8, 9});
    EXPECT_TRUE(list->objects().empty());
    EXPECT_EQ(cover->cmdId(), -1);
    EXPECT_TRUE(cover->removed());

    root->writeLinks();
    EXPECT_EQ(list->getString("Objects"), "[]");
    EXPECT_EQ(attack->getString("TarId"), "7"); // -1 writes nothing: the old text stays
}

TEST(PropertyLinks, ClearTargetsByNodeName)
{
    auto root = makeRoot({{"Targets", "[1]"}}, "MCU_H_Output");
    PropertyNode* out = addNode(*root, "MCU_H_Output", {{"Targets", "[2]"}});
    PropertyNode* other = addNode(*out, "MCU_Timer", {{"Targets", "[3]"}});
    root->readLinks();
    // The name is compared at every level, beginning with the root itself. The timer below a
    // matching node keeps its targets because its own name differs.
    root->clearTargets("MCU_H_Output");
    EXPECT_TRUE(root->targets().empty());
    EXPECT_TRUE(out->targets().empty());
    EXPECT_EQ(other->targets(), (IdList{3}));
}

TEST(PropertyLinks, BoundsCountOnlyPlaceableNodes)
{
    auto root = makeRoot();
    // Four nodes count: a, b, preset and the block below the nameless group, so x adds up to 0 +
    // 100 + 50 + 25 = 175. The "NOCUT" group and the removed block also take their children out,
    // while the nameless group is skipped alone. The far values such as 9000 and -9000 would show
    // in the sum or the limits if one slipped in.
    addNode(*root, "Vehicle", {{"Name", "a"}, {"XPos", "0"}, {"ZPos", "10"}});
    addNode(*root, "Vehicle", {{"Name", "b"}, {"XPos", "100"}, {"YPos", "5"}});
    addNode(*root, "MCU_H_ReferencePoint", {{"Name", "ref"}, {"XPos", "-500"}});
    addNode(*root, "MCU_H_PresetDescription", {{"Name", "preset"}, {"XPos", "50"}});
    PropertyNode* hidden = addNode(*root, "Group", {{"Name", "NOCUT trees"}, {"XPos", "9000"}});
    addNode(*hidden, "Block", {{"Name", "inside"}, {"XPos", "9000"}});
    PropertyNode* removed = addNode(*root, "Block", {{"Name", "gone"}, {"XPos", "-9000"}});
    addNode(*removed, "Block", {{"Name", "gone too"}, {"XPos", "-9000"}});
    removed->setRemoved(true);
    PropertyNode* nameless = addNode(*root, "Group", {{"XPos", "7000"}});
    addNode(*nameless, "Block", {{"Name", "below nameless"}, {"XPos", "25"}});
    addNode(*root, "Block", {{"Name", "no position"}});
    root->readPositions();

    float sumX = 0, sumY = 0, sumZ = 0;
    // The limits start at the opposite extremes, so the first counted node replaces them. The
    // lower one is -FLT_MAX, since FLT_MIN is the smallest positive normal value and not a
    // negative one.
    float minX = FLT_MAX, minY = FLT_MAX, minZ = FLT_MAX;
    float maxX = -FLT_MAX, maxY = -FLT_MAX, maxZ = -FLT_MAX;
    EXPECT_EQ(root->accumulateBounds(sumX, sumY, sumZ, minX, minY, minZ, maxX, maxY, maxZ), 4);
    EXPECT_EQ(sumX, 175.0f);
    EXPECT_EQ(minX, 0.0f);
    EXPECT_EQ(maxX, 100.0f);
    EXPECT_EQ(sumY, 5.0f);
    // Only one counted node has a "ZPos", 10; the others count with 0, which sets the minimum.
    EXPECT_EQ(minZ, 0.0f);
    EXPECT_EQ(maxZ, 10.0f);
}

TEST(PropertyLinks, MaxDistanceSquaredOverPlaceableNodes)
{
    auto root = makeRoot();
    addNode(*root, "Block", {{"Name", "a"}, {"XPos", "3"}, {"YPos", "0"}, {"ZPos", "4"}});
    addNode(*root, "Block", {{"Name", "b"}, {"XPos", "1"}, {"YPos", "1"}, {"ZPos", "1"}});
    addNode(*root, "MCU_H_Input", {{"Name", "gate"}, {"XPos", "1000"}});
    root->readPositions();
    // Node a gives 3*3 + 0 + 4*4 = 25 and node b only 3. The result stays squared, so callers must
    // compare it with a squared distance. The gate at 1000 is left out, and a tree with nothing to
    // measure gives 0.
    EXPECT_EQ(root->maxDistanceSq(0, 0, 0), 25.0f);
    EXPECT_EQ(makeRoot()->maxDistanceSq(5, 5, 5), 0.0f);
}

TEST(PropertyLinks, IdArithmeticWrapsInsteadOfOverflowing)
{
    auto root = makeRoot({{"Index", "2147483647"}, {"Objects", "[2147483647]"}, {"TarId", "2147483647"}});
    root->readLinks();
    root->shiftIds(1);
    // Adding 1 to the largest 32-bit value wraps to the smallest. It is spelled as a difference
    // because 2147483648 does not fit an int before the minus sign is applied.
    EXPECT_EQ(root->index(), -2147483647 - 1);
    EXPECT_EQ(root->objects(), (IdList{-2147483647 - 1}));

    auto low = makeRoot({{"Index", "-2147483648"}});
    low->readLinks();
    low->normalizeIndices();
    // The step from -2147483648 to 1 is 2147483649, too large for a signed 32-bit number. Wrapped
    // it is -2147483647, and adding that to the index wraps once more and lands on 1.
    EXPECT_EQ(low->index(), 1);
}
