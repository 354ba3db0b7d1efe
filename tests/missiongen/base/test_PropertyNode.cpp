/*
 * Exercises the property tree on nodes built in memory: how a node stores, finds and replaces name
 * and value pairs, how searches, counts and edits cover a subtree, and how a whole tree is freed.
 * Tests either use a lone node or grow a small tree with makeRoot and addNode, change it, and read
 * the result back through the getters. The tree owns the nodes behind the raw pointers, so a
 * pointer is good only while its root lives and the node has not been removed. Values are kept as
 * text, and the numeric getters and setters convert on the way.
 */
#include "missiongen/base/PropertyNode.h"

#include "TreeBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using MissionGeneratorSpace::Property;
using MissionGeneratorSpace::PropertyList;
using MissionGeneratorSpace::PropertyNode;
using mgen_test::addNode;
using mgen_test::makeRoot;

namespace
{
// Reduces the nodes to their "Name" values, so one comparison checks both which nodes were
// collected and in what order. A node without that property would show up as an empty string.
std::vector<std::string> names(const std::vector<PropertyNode*>& nodes)
{
    std::vector<std::string> out;
    for (const PropertyNode* node : nodes)
        out.push_back(node->getString("Name"));
    return out;
}
} // namespace

TEST(PropertyNode, NewNodeHasTheInitialFields)
{
    // Declared before the node that points to it: locals are destroyed in reverse order, so the
    // parent outlives the child.
    PropertyNode parent("root", nullptr);
    PropertyNode node(std::string("MCU_Timer"), &parent);
    EXPECT_EQ(node.name(), "MCU_Timer");
    EXPECT_EQ(node.parent(), &parent);
    EXPECT_TRUE(parent.children().empty()); // construction does not append
    EXPECT_TRUE(node.properties().empty());
    EXPECT_EQ(node.linkIndex(), -1);
    // Index alone starts at 0, so comparing it with -1 does not tell whether it has been set, as
    // it would for the ids around it.
    EXPECT_EQ(node.index(), 0);
    EXPECT_EQ(node.linkTrId(), -1);
    EXPECT_EQ(node.misObjId(), -1);
    EXPECT_EQ(node.tarId(), -1);
    EXPECT_EQ(node.cmdId(), -1);
    EXPECT_TRUE(node.objects().empty());
    EXPECT_TRUE(node.targets().empty());
    // Starting from 1 proves that getPosition writes all three outputs; a variable it left alone
    // would fail the comparison with 0.
    float x = 1, y = 1, z = 1;
    node.getPosition(x, y, z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 0.0f);
    EXPECT_FALSE(node.removed());
    EXPECT_EQ(node.textIdsShifted(), 0u);
}

// Only the first character decides. A value that opens with a quote loses its first and last
// characters and is marked quoted, whatever the last one is: "abc without a closing quote has four
// characters and ends as ab. A value that merely ends in a quote is stored whole.
TEST(PropertyNode, QuotingRuleOnEveryAdd)
{
    struct Case
    {
        const char* written;
        const char* stored;
        bool quoted;
    };
    const Case cases[] = {
        {"\"Red flight\"", "Red flight", true}, // quotes removed
        {"\"abc", "ab", true},                  // no closing quote: the last character goes anyway
        {"\"", "", true},                       // a lone quote
        {"\"\"", "", true},
        {"\"a \"b\" c\"", "a \"b\" c", true},   // inner quotes stay
        {"Red \"flight\"", "Red \"flight\"", false},
        {"", "", false},
    };
    for (const Case& c : cases)
    {
        PropertyNode node("n", nullptr);
        Property& property = node.addProperty("Name", c.written, false);
        EXPECT_EQ(property.value, c.stored) << c.written;
        EXPECT_EQ(property.quoted, c.quoted) << c.written;
        EXPECT_FALSE(property.extended);
        // This second add creates a duplicate "Name", so the mark is read from the returned
        // reference; a lookup would give the first property, whose mark is false.
        EXPECT_TRUE(node.addProperty("Name", c.written, true).extended);
    }
}

// These two calls take text that is already bare: they strip nothing and set the quoted mark
// themselves, so quotes passed in become part of the value.
TEST(PropertyNode, QuotedAddAndQuotedSetStoreTextUnchanged)
{
    PropertyNode node("n", nullptr);
    const Property& added = node.addQuotedProperty("Desc", "\"kept\"");
    EXPECT_EQ(added.value, "\"kept\"");
    EXPECT_TRUE(added.quoted);

    node.setQuotedProperty("Title", "\"x\"");
    ASSERT_NE(node.findProperty("Title"), nullptr);
    EXPECT_EQ(node.findProperty("Title")->value, "\"x\"");
    EXPECT_TRUE(node.findProperty("Title")->quoted);
    EXPECT_FALSE(node.findProperty("Title")->extended);

    node.addProperty("Plain", "a");
    node.setQuotedProperty("Plain", "b"); // replaces: the mark stays as it was
    EXPECT_EQ(node.getString("Plain"), "b");
    EXPECT_FALSE(node.findProperty("Plain")->quoted);
}

// Names need not be unique. Properties keep the order in which they were added, and lookups and
// setters stop at the first match, so a later duplicate stays hidden from them and unchanged.
TEST(PropertyNode, FirstMatchWinsAndEveryDuplicateIsKept)
{
    PropertyNode node("n", nullptr);
    node.addProperty("$overlay", "a");
    node.addProperty("$overlay", "b");
    node.addProperty("Other", "c");
    ASSERT_EQ(node.properties().size(), 3u);
    EXPECT_EQ(node.findProperty("$overlay")->value, "a");
    EXPECT_EQ(node.getString("$overlay"), "a");

    node.setProperty("$overlay", "changed");
    EXPECT_EQ(node.properties().front().value, "changed");
    EXPECT_EQ(std::next(node.properties().begin())->value, "b");

    PropertyList collected;
    // The list starts with an entry to show that collecting appends instead of clearing: one
    // existing entry plus two matches makes three, the matches in stored order.
    collected.push_back(Property{"pre", "existing", false, false});
    node.collectProperties("$overlay", collected);
    ASSERT_EQ(collected.size(), 3u);
    EXPECT_EQ(std::next(collected.begin())->value, "changed");
    EXPECT_EQ(collected.back().value, "b");
}

// Case, trailing blanks and length all count, and an empty name is an ordinary key. An absent name
// reads as an empty string, so getString cannot tell it from an empty value, while hasProperty
// can.
TEST(PropertyNode, NamesCompareExactly)
{
    PropertyNode node("n", nullptr);
    node.addProperty("Name", "x");
    node.addProperty("", "nameless");
    EXPECT_FALSE(node.hasProperty("name"));
    EXPECT_FALSE(node.hasProperty("Name "));
    EXPECT_FALSE(node.hasProperty("Nam"));
    EXPECT_TRUE(node.hasProperty("Name"));
    EXPECT_EQ(node.getString(""), "nameless");
    EXPECT_EQ(node.getString("Missing"), "");
}

// The setter has two paths. For a name that exists it replaces the value exactly as passed and
// leaves both marks alone; for a new name it appends under the quoting rule of an add. The same
// text therefore keeps its quotes under "Name" and loses them under "Desc".
TEST(PropertyNode, SetPropertyKeepsQuotesOfExistingValueAndQuotesOnlyNewOnes)
{
    PropertyNode node("n", nullptr);
    node.addProperty("Name", "old");
    node.setProperty("Name", "\"new\"");
    EXPECT_EQ(node.getString("Name"), "\"new\"");
    EXPECT_FALSE(node.findProperty("Name")->quoted);

    node.setProperty("Desc", "\"new\"");
    EXPECT_EQ(node.getString("Desc"), "new");
    EXPECT_TRUE(node.findProperty("Desc")->quoted);
    EXPECT_FALSE(node.findProperty("Desc")->extended);

    // An extended property keeps its mark when its value is replaced.
    node.addProperty("Ext", "1", true);
    node.setProperty("Ext", "2");
    EXPECT_TRUE(node.findProperty("Ext")->extended);
}

TEST(PropertyNode, SettingAPositionPropertySyncsTheField)
{
    PropertyNode node("n", nullptr);
    node.setProperty("XPos", "12.5");
    node.setFloat("YPos", 3.25f);
    node.setInt("ZPos", -7);
    // The lookalikes are set after the real name, so a match by prefix or without regard to case
    // would overwrite 12.5 with 99 or 98.
    node.setProperty("XPosition", "99"); // begins with XPos: no field changes
    node.setProperty("xpos", "98");
    float x, y, z;
    node.getPosition(x, y, z);
    // 12.5 and 3.25 are exact in binary, so the trip through text returns the very same float and
    // an exact comparison is enough.
    EXPECT_EQ(x, 12.5f);
    EXPECT_EQ(y, 3.25f);
    EXPECT_EQ(z, -7.0f);
    EXPECT_EQ(node.getString("YPos"), "3.250000");
    EXPECT_EQ(node.getString("ZPos"), "-7");
}

// Reading skips leading blanks, takes what forms a number and stops at the first character that
// does not: "12abc" gives 12, "abc" gives 0. A result of 0 can thus mean a zero, unreadable text
// or a missing property.
TEST(PropertyNode, NumbersAreReadTheWayTheCLibraryReadsThem)
{
    PropertyNode node("n", nullptr);
    node.addProperty("a", "12abc");
    node.addProperty("b", "abc");
    node.addProperty("c", "  -42 ");
    node.addProperty("d", "1.5e3");
    node.addProperty("e", "4294967295"); // the low 32 bits: -1
    node.addProperty("f", "0x10");
    EXPECT_EQ(node.getInt("a"), 12);
    EXPECT_EQ(node.getInt("b"), 0);
    EXPECT_EQ(node.getInt("c"), -42);
    EXPECT_EQ(node.getInt("missing"), 0);
    EXPECT_EQ(node.getInt("e"), -1);
    // Integers are read in base ten only: the scan stops at the x and leaves the leading 0.
    EXPECT_EQ(node.getInt("f"), 0);
    EXPECT_DOUBLE_EQ(node.getDouble("d"), 1500.0);
    EXPECT_DOUBLE_EQ(node.getDouble("a"), 12.0);
    EXPECT_DOUBLE_EQ(node.getDouble("missing"), 0.0);
}

TEST(PropertyNode, NumbersArePrintedWhole)
{
    PropertyNode node("n", nullptr);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so its
    // negation would not be an int literal either.
    node.setInt("i", -2147483647 - 1);
    node.setFloat("f", 1e30f); // longer than 31 characters: never cut
    EXPECT_EQ(node.getString("i"), "-2147483648");
    EXPECT_DOUBLE_EQ(node.getDouble("f"), static_cast<double>(1e30f));
    // 1e30f prints as 31 digits followed by a point and six zeros, 38 characters in all; an intact
    // tail shows that none were lost.
    EXPECT_EQ(node.getString("f").substr(node.getString("f").size() - 7), ".000000");
}

// Copies go behind the target's own properties. Value and quoted mark are taken as stored, without
// applying the quoting rule again, while the extended mark comes from the flag.
TEST(PropertyNode, CopyPropertiesMarksEveryCopy)
{
    PropertyNode source("MCU_H_Extended", nullptr);
    source.addProperty("Model", "\"a.mgm\"");
    source.addProperty("Skin", "s");
    PropertyNode target("Plane", nullptr);
    target.addProperty("Model", "own");
    target.copyProperties(source.properties(), true);
    ASSERT_EQ(target.properties().size(), 3u);
    EXPECT_EQ(target.getString("Model"), "own"); // still visible to lookups, first match first
    const Property& copied = *std::next(target.properties().begin());
    EXPECT_EQ(copied.value, "a.mgm");
    EXPECT_TRUE(copied.quoted);
    EXPECT_TRUE(copied.extended);

    // A node copying its own list doubles it.
    target.copyProperties(target.properties(), false);
    // The list being read is also the one that grows, so the copy has to stop at the three
    // properties present at the start: 3 + 3 = 6. A loop running to the live end would not finish.
    EXPECT_EQ(target.properties().size(), 6u);
    // The last copy is of "Skin", whose own mark is true; the false flag overrides it.
    EXPECT_FALSE(target.properties().back().extended);
}

TEST(PropertyNode, ChildLookups)
{
    auto root = makeRoot();
    addNode(*root, "Plane", {{"Name", "Wing"}});
    PropertyNode* second = addNode(*root, "Plane", {{"Name", "Lead"}, {"Name", "Other"}});
    addNode(*root, "Vehicle", {{"Name", "Lead"}});
    EXPECT_EQ(root->findChild("Plane")->getString("Name"), "Wing");
    EXPECT_EQ(root->findChild(std::string("Vehicle"))->name(), "Vehicle");
    EXPECT_EQ(root->findChild("plane"), nullptr);
    // Both the node name and its first "Name" value have to match: the first plane fails on the
    // value, the vehicle on the node name.
    EXPECT_EQ(root->findNamedChild("Lead", "Plane"), second);
    EXPECT_EQ(root->findNamedChild("Other", "Plane"), nullptr); // only the first "Name" counts
    EXPECT_EQ(root->findNamedChild("Lead", "Vehicle")->name(), "Vehicle");
    EXPECT_EQ(root->findNamedChild("Nobody", "Plane"), nullptr);
}

// The deep search enters nodes that do not match but not those that do: it finds b2 inside the
// group, takes b3, and leaves out the block inside b3. Results come in tree order.
TEST(PropertyNode, CollectChildrenShallowAndDeep)
{
    auto root = makeRoot();
    addNode(*root, "Block", {{"Name", "b1"}});
    PropertyNode* group = addNode(*root, "Group", {{"Name", "g"}});
    addNode(*group, "Block", {{"Name", "b2"}});
    PropertyNode* outer = addNode(*root, "Block", {{"Name", "b3"}});
    addNode(*outer, "Block", {{"Name", "inside b3"}});

    std::vector<PropertyNode*> shallow;
    root->collectChildren("Block", shallow, false);
    EXPECT_EQ(names(shallow), (std::vector<std::string>{"b1", "b3"}));

    std::vector<PropertyNode*> deep;
    root->collectChildren("Block", deep, true);
    EXPECT_EQ(names(deep), (std::vector<std::string>{"b1", "b2", "b3"}));

    std::vector<PropertyNode*> self;
    outer->collectChildren("Block", self, true); // the node itself is never compared
    EXPECT_EQ(names(self), (std::vector<std::string>{"inside b3"}));
}

TEST(PropertyNode, RemoveDescendantsDeletesNestedMatchesWithTheOuterOne)
{
    auto root = makeRoot();
    PropertyNode* keep = addNode(*root, "Keep");
    PropertyNode* outer = addNode(*keep, "to_delete", {{"Index", "4"}});
    addNode(*outer, "to_delete", {{"Index", "5"}});
    addNode(*root, "to_delete", {{"Index", "9"}});
    addNode(*root, "Tail");
    root->readLinks();

    MissionGeneratorSpace::IdList ids;
    root->removeDescendants("to_delete", &ids);
    // Only the outermost matches are reported. Node 5 sits inside node 4 and is deleted along with
    // it, so its id does not reach the list; a caller that needs nested ids has to gather them
    // before the removal.
    EXPECT_EQ(ids, (MissionGeneratorSpace::IdList{4, 9}));
    ASSERT_EQ(root->children().size(), 2u);
    EXPECT_EQ(root->children()[0]->name(), "Keep");
    EXPECT_EQ(root->children()[1]->name(), "Tail");
    EXPECT_TRUE(keep->children().empty());

    addNode(*root, "x");
    // The id list is optional: null means the ids are not wanted.
    root->removeDescendants(std::string("x"), nullptr);
    EXPECT_EQ(root->children().size(), 2u);
    root->removeDescendants("root", nullptr); // the node itself is never compared
    EXPECT_EQ(root->children().size(), 2u);
}

// Nodes are counted, not properties: the timer has two "Index" values but adds one, so the total
// is 3.
TEST(PropertyNode, CountsOverTheSubtree)
{
    auto root = makeRoot({{"Index", "1"}}, "MCU_H_Root");
    PropertyNode* a = addNode(*root, "MCU_H_Input", {{"Index", "2"}});
    addNode(*a, "MCU_Timer", {{"Index", "3"}, {"Index", "4"}});
    addNode(*root, "Plane");
    EXPECT_EQ(root->countWithProperty("Index"), 3); // the node itself counts
    EXPECT_EQ(root->countWithProperty("Name"), 0);
    EXPECT_EQ(root->countNamesContaining("MCU_H_"), 1); // the node itself never counts
    EXPECT_EQ(root->countNamesContaining("MCU"), 2);
    // An empty text is contained in any name, so this gives the number of descendants: the input,
    // the timer and the plane.
    EXPECT_EQ(root->countNamesContaining(""), 3);
}

// The search goes by name, not by the lack of a parent, and begins with the node itself.
TEST(PropertyNode, FindRootWalksUpToTheNodeNamedRoot)
{
    auto root = makeRoot();
    PropertyNode* a = addNode(*root, "A");
    PropertyNode* b = addNode(*a, "root"); // a nearer "root" wins
    PropertyNode* c = addNode(*b, "C");
    EXPECT_EQ(root->findRoot(), root.get());
    EXPECT_EQ(a->findRoot(), root.get());
    EXPECT_EQ(c->findRoot(), b);

    PropertyNode loose("Mission Properties", nullptr);
    // The child is never appended to its parent; the upward walk needs nothing but the parent
    // pointer. With no node named "root" on the way the result is null, which callers must expect.
    PropertyNode child("child", &loose);
    EXPECT_EQ(loose.findRoot(), nullptr);
    EXPECT_EQ(child.findRoot(), nullptr);
}

// The prefix is cut once, from the start of the first matching value in each node. A node whose
// value does not begin with it is left alone, but the walk still goes on to its children, as B
// below A shows.
TEST(PropertyNode, StripValuePrefixOverTheSubtree)
{
    auto root = makeRoot({{"Model", "graphics\\planes\\a.mgm"}});
    PropertyNode* a = addNode(*root, "A", {{"Model", "other\\b"}, {"Model", "graphics\\second"}});
    PropertyNode* b = addNode(*a, "B", {{"Model", "graphics\\x"}});
    root->stripValuePrefix("Model", "graphics\\");
    EXPECT_EQ(root->getString("Model"), "planes\\a.mgm");
    EXPECT_EQ(a->getString("Model"), "other\\b"); // only the first value is looked at
    EXPECT_EQ(std::next(a->properties().begin())->value, "graphics\\second");
    EXPECT_EQ(b->getString("Model"), "x");

    // An empty prefix, a null name and a null prefix each leave the tree unchanged.
    root->stripValuePrefix("Model", "");
    root->stripValuePrefix(nullptr, "p");
    root->stripValuePrefix("Model", nullptr);
    EXPECT_EQ(root->getString("Model"), "planes\\a.mgm");
}

TEST(PropertyNode, SetLinkIndexReachesEveryNode)
{
    auto root = makeRoot();
    PropertyNode* a = addNode(*root, "A");
    PropertyNode* b = addNode(*a, "B");
    // 300 does not fit in eight bits, so a narrowed field would show here. The value goes to the
    // node and everything below it, not to its parent.
    a->setLinkIndex(300);
    EXPECT_EQ(root->linkIndex(), -1);
    EXPECT_EQ(a->linkIndex(), 300);
    EXPECT_EQ(b->linkIndex(), 300);
}

// Callers may hold a property across later adds, so the container must not move its elements. In a
// vector, the hundred adds would reallocate and leave the pointer dangling.
TEST(PropertyNode, FoundPropertyStaysValidWhileOthersAreAdded)
{
    PropertyNode node("n", nullptr);
    Property* first = &node.addProperty("a", "1");
    for (int i = 0; i < 100; ++i)
        node.addProperty("b", "2");
    first->value = "written in place";
    EXPECT_EQ(node.getString("a"), "written in place");
}

// The tree is a single chain 200000 levels deep. A walk or destructor using a stack frame per
// level could exhaust the stack, so counting, searching upward and freeing all have to work in
// loops.
TEST(PropertyNode, DeepTreesAreWalkedAndFreed)
{
    auto root = makeRoot();
    PropertyNode* node = root.get();
    for (int i = 0; i < 200000; ++i)
        node = addNode(*node, "Group", {{"Index", "7"}});
    EXPECT_EQ(root->countWithProperty("Index"), 200000);
    EXPECT_EQ(node->findRoot(), root.get());
    root.reset(); // frees the whole tree without recursion
}

TEST(PropertyNodeTexts, LocalisationIdsAreShiftedOncePerNode)
{
    auto root = mgen_test::makeRoot({{"LCName", "1"}});
    PropertyNode* child = mgen_test::addNode(*root, "Plane", {{"LCText", "2"}, {"LCDesc", "3"}, {"Other", "4"}});
    root->offsetLocalisationIds(100);
    // The second call changes nothing: LCName goes from 1 to 101 and not on to 201, so reaching a
    // subtree twice does no harm. Properties other than the localised texts keep their numbers.
    root->offsetLocalisationIds(100);
    EXPECT_EQ(root->getString("LCName"), "101");
    EXPECT_EQ(child->getString("LCText"), "102");
    EXPECT_EQ(child->getString("LCDesc"), "103");
    EXPECT_EQ(child->getString("Other"), "4");
}
