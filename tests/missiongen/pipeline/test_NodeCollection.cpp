/*
 * Checks the walks that gather tree nodes by object, target or MisObjID, and the search for the
 * message that fits a change from one value to another. The NodeCollection tests share one small
 * tree; the walks append to a list, so a test clears it between calls. The TransitionMessages
 * tests fill a table through add() and query it through find(), where the order of adding counts
 * because the first fitting record is returned.
 */
#include "missiongen/pipeline/NodeCollection.h"

#include "tests/missiongen/base/TreeBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace MissionGeneratorSpace;
using mgen_test::addNode;
using mgen_test::makeRoot;

namespace
{
// Keeps order and repeats, so a test can see a node that was collected twice.
std::vector<std::string> namesOf(const NodeList& nodes)
{
    std::vector<std::string> out;
    for (const PropertyNode* node : nodes)
        out.push_back(node->name());
    return out;
}

// root
//   a (Objects [5,7,5], Targets [5], TarId 5)
//     a1 (Objects [5], MisObjID 5)
//       a11 (MisObjID 5, Targets [5,5])
//   b (Targets [7], TarId 7)
//     b1 (MisObjID 9)
//   c (MisObjID 5, Objects [5])
class NodeCollection : public testing::Test
{
protected:
    void SetUp() override
    {
        root = makeRoot();
        PropertyNode* a = addNode(*root, "a", {{"Objects", "[5,7,5]"}, {"Targets", "[5]"}, {"TarId", "5"}});
        PropertyNode* a1 = addNode(*a, "a1", {{"Objects", "[5]"}, {"MisObjID", "5"}});
        addNode(*a1, "a11", {{"MisObjID", "5"}, {"Targets", "[5,5]"}});
        PropertyNode* b = addNode(*root, "b", {{"Targets", "[7]"}, {"TarId", "7"}});
        addNode(*b, "b1", {{"MisObjID", "9"}});
        addNode(*root, "c", {{"MisObjID", "5"}, {"Objects", "[5]"}});
        // Turns the property texts such as "[5,7,5]" into id lists. It runs once the whole tree
        // stands, so that each node has its links.
        root->readLinks();
    }

    std::unique_ptr<PropertyNode> root;
};

// A node is listed once for each matching entry, parents before children: "a" holds 5 twice and
// appears twice, while "a11" has no Objects and is left out.
TEST_F(NodeCollection, NodesWithObjectOncePerEntry)
{
    NodeList found;
    EXPECT_TRUE(collectNodesWithObject(*root, 5, found));
    EXPECT_EQ(namesOf(found), (std::vector<std::string>{"a", "a", "a1", "c"}));
    found.clear();
    collectNodesWithObject(*root, 7, found);
    EXPECT_EQ(namesOf(found), (std::vector<std::string>{"a"}));
    found.clear();
    collectNodesWithObject(*root, 42, found);
    EXPECT_TRUE(found.empty());
}

// "a" is found through its one Targets entry and again through TarId, "a11" through its two
// entries. The walk includes the node it starts from, as the second call on "b" shows.
TEST_F(NodeCollection, NodesWithTargetCountTheTargetId)
{
    NodeList found{root.get()};
    EXPECT_TRUE(collectNodesWithTarget(*root, 5, found));
    // Appended after what the list held; Targets entries first, then the target id.
    EXPECT_EQ(namesOf(found), (std::vector<std::string>{"root", "a", "a", "a11", "a11"}));
    found.clear();
    collectNodesWithTarget(*root->children()[1], 7, found);
    EXPECT_EQ(namesOf(found), (std::vector<std::string>{"b", "b"}));
}

// A match ends the walk below it but not beside it: "a11" also has id 5 yet is hidden under "a1",
// while "c" in another branch is found.
TEST_F(NodeCollection, ByMisObjIdStopsAtTheTopmostMatch)
{
    NodeList found;
    EXPECT_TRUE(collectNodesByMisObjID(*root, 5, found));
    EXPECT_EQ(namesOf(found), (std::vector<std::string>{"a1", "c"}));
    found.clear();
    collectNodesByMisObjID(*root, 9, found);
    EXPECT_EQ(namesOf(found), (std::vector<std::string>{"b1"}));
    // The node itself counts: a match at the start ends the walk there.
    found.clear();
    collectNodesByMisObjID(*root->children()[0]->children()[0], 5, found);
    EXPECT_EQ(namesOf(found), (std::vector<std::string>{"a1"}));
    // The property text counts when the cached id is unset.
    auto loose = makeRoot({{"MisObjID", "12"}}, "Vehicle");
    found.clear();
    collectNodesByMisObjID(*loose, 12, found);
    EXPECT_EQ(found.size(), 1u);
}

TEST_F(NodeCollection, DeepTreesAreWalkedWithoutRecursion)
{
    auto deep = makeRoot();
    PropertyNode* node = deep.get();
    // A chain this deep would exhaust the call stack if the walk took one call per level.
    for (int i = 0; i < 200000; ++i)
        node = addNode(*node, "n");
    // Only the deepest node gets the id, so the walk has to reach the very end. The list is filled
    // directly, without readLinks.
    node->objects().push_back(3);
    NodeList found;
    collectNodesWithObject(*deep, 3, found);
    EXPECT_EQ(found, NodeList{node});
}

// The records belong to m_records, while the table under test holds bare pointers. Each record has
// its own allocation, so the pointers stay valid when the vectors grow.
class TransitionMessages : public testing::Test
{
protected:
    // A null argument leaves the property out altogether, which is not the same as an empty value.
    const WidePropertyNode* add(const char16_t* was, const char16_t* now, const char16_t* text,
                                const char16_t* country = nullptr)
    {
        auto record = std::make_unique<WidePropertyNode>(u"Message", nullptr);
        if (was)
            record->addProperty(u"Was", was);
        if (now)
            record->addProperty(u"Now", now);
        record->addProperty(u"Text", text);
        if (country)
            record->addProperty(u"Country", country);
        m_records.push_back(std::move(record));
        table.push_back(m_records.back().get());
        return table.back();
    }

    std::u16string find(int32_t from, int32_t to, const char16_t* property = nullptr, const char16_t* text = nullptr)
    {
        const WidePropertyNode* found = findTransitionMessage(table, from, to, property, text);
        // Every record made by add() has a Text, so a found record can be read without another
        // check.
        return found ? found->findProperty(u"Text")->value : u"none";
    }

    std::vector<const WidePropertyNode*> table;

private:
    std::vector<std::unique_ptr<WidePropertyNode>> m_records;
};

// A plain number must match exactly, and a plus means that value or more, but only for a rise.
TEST_F(TransitionMessages, MatchByDirectionAndValues)
{
    add(u"5", u"3", u"demoted");
    add(u"3", u"3", u"same");
    add(u"3", u"5+", u"promoted to 5 or more");
    add(u"1+", u"4+", u"promoted from 1 or more");
    add(nullptr, u"9", u"no was");
    struct Case
    {
        int32_t from;
        int32_t to;
        const char16_t* text;
    };
    // 3 to 7 fits "5+", and 2 to 6 passes over that record because its "Was" is 3, then fits "1+"
    // to "4+". 4 to 4 meets both bounds of the same record but is no rise, so nothing is found. 6
    // to 3 fails because "5" has no plus.
    const Case cases[] = {
        {3, 5, u"promoted to 5 or more"},
        {3, 7, u"promoted to 5 or more"},
        {2, 6, u"promoted from 1 or more"},
        {0, 6, u"none"},
        {5, 3, u"demoted"},
        {6, 3, u"none"},
        {3, 3, u"same"},
        {4, 4, u"none"},
        {2, 3, u"none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(c.from, c.to), c.text) << c.from << " -> " << c.to;
}

TEST_F(TransitionMessages, TheFirstRecordWinsAndPropertiesFilter)
{
    add(u"1", u"2", u"plain");
    add(u"1", u"2", u"allies", u"101");
    add(u"1", u"2", u"axis", u"201");
    add(u"1", u"2+", u"later");
    EXPECT_EQ(find(1, 2), u"plain");
    EXPECT_EQ(find(1, 2, u"Country", u"201"), u"axis");
    EXPECT_EQ(find(1, 2, u"Country", u"101"), u"allies");
    // A record without the property fits only when no text is given.
    EXPECT_EQ(find(1, 2, u"Country", nullptr), u"plain");
    // A given text must be present and equal; the plain record without a country does not stand in
    // for it.
    EXPECT_EQ(find(1, 2, u"Country", u"999"), u"none");
    // The values 1 to 3 fit only "later", which has no country, so the filter leaves nothing.
    EXPECT_EQ(find(1, 3, u"Country", u"101"), u"none");
    EXPECT_EQ(find(1, 3), u"later");
    // An empty table is valid input and simply finds nothing.
    table.clear();
    EXPECT_EQ(find(1, 2), u"none");
}

// Leading spaces and trailing letters are ignored and a minus sign is read, so " 2x" counts as 2
// and "-1" as a negative number.
TEST_F(TransitionMessages, ValuesReadAsLeadingIntegers)
{
    add(u" 2x", u"-1", u"negative");
    add(u"\u0661", u"0", u"not a digit");
    EXPECT_EQ(find(2, -1), u"negative");
    // A non-ASCII digit reads as nothing, so "Was" is 0.
    EXPECT_EQ(find(0, 0), u"not a digit");
}
} // namespace
