// The factory of rule actions, the property-writing actions and the two
// runners of a rule.
#include "missiongen/actions/ActionFactory.h"
#include "missiongen/actions/PropertyActions.h"

#include "missiongen/base/Keywords.h"
#include "missiongen/template/ActionRule.h"
#include "platform/win/Rand.h"
#include "tests/missiongen/actions/ActionFixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace MissionGeneratorSpace;

namespace
{
// Runs single actions on single objects; the phase and generator come from the base fixture.
class PropertyActions : public mgen_test::ActionFixture
{
protected:
    // Each call replaces log, so a test compares just the lines of its latest action.
    bool applied(Action& action, PropertyNode& target)
    {
        return logged([&] { return action.apply(*phase, target, *generator); });
    }
};

// Needs no generator, as an action is built from its keyword and words alone. The number of words
// is checked per keyword: set_string refuses a third word, set_country accepts extra ones, and
// delete takes any number, even none. KW_EMPTY gives no action and no message, while a keyword
// that is no action, such as KW_PHASE, is reported.
TEST(ActionFactory, ActionsByKeywordAndTheirUsageLines)
{
    struct Case
    {
        int32_t kind;
        Words words;
        const char* name; // null: no action
        const char* log;
    };
    const Case cases[] = {
        {KW_SET, {"a", "1"}, "set", ""},
        {KW_SET, {"a"}, nullptr, "[action]:error: expected set(property,propertyValue)\n"},
        {KW_SET_STRING, {"a", "b", "c"}, nullptr, "[action]:error: expected set_string(property,propertyValue)\n"},
        {KW_SET_STRING, {"a", "b"}, "set_string", ""},
        {KW_DELETE_OBJECT, {"x", "y"}, "delete", ""},
        {KW_DELETE_OBJECT, {}, "delete", ""},
        {KW_SET_MODEL, {"t"}, nullptr, "[action]:error: expected set_model(type, model)\n"},
        {KW_SET_MODEL, {"t", "m"}, "set_model", ""},
        {KW_SET_COUNTRY, {}, nullptr, "[action]:error: expected set_country(country);\n"},
        {KW_SET_COUNTRY, {"enemy", "extra"}, "set_country", ""},
        {KW_RANDOM_INTEGER, {"a", "1"}, nullptr, "[action]:error: expected random_integer(property,left,right)\n"},
        {KW_RANDOM_INTEGER, {"a", "1", "2"}, "random_integer", ""},
        {KW_ARRAY_ELEMENT, {"a"}, nullptr, "[action]:error: expected array_element(arrayName,field,value)\n"},
        {KW_ARRAY_ELEMENT, {"a", "b", "c"}, "array_element", ""},
        {KW_SET_ALL, {}, nullptr, "[action]:error: expected set_all(property,propertyValue)\n"},
        {KW_SET_ALL, {"a", "b"}, "set_all", ""},
        {KW_SET_SKIN, {"a", "b"}, nullptr, "[action]:error: expected set_skin(type)\n"},
        {KW_SET_SKIN, {"a"}, "set_skin", ""},
        {KW_RANDOM_INTEGER_VAR, {}, nullptr, "[action]:error: expected random_integer_var(property,left,right)\n"},
        {KW_RANDOM_INTEGER_VAR, {"a", "9", "1"}, "random_integer_var", ""},
        {KW_EMPTY, {}, nullptr, ""},
        {KW_PHASE, {"a", "b"}, nullptr, "[action]:error: unknown action type\n"},
    };
    for (const Case& c : cases)
    {
        testing::internal::CaptureStdout();
        std::unique_ptr<Action> action = createAction(c.kind, c.words);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.kind;
        if (c.name)
        {
            ASSERT_NE(action, nullptr) << c.kind;
            EXPECT_STREQ(action->getName(), c.name);
        }
        else
            EXPECT_EQ(action, nullptr) << c.kind;
    }
    // Number texts are read leniently: the leading blank of " 5" is skipped and "-1x" stops at the
    // x. The bounds are then put in order, so 5 and -1 become low -1 and high 5.
    auto random = createAction(KW_RANDOM_INTEGER, {"v", " 5", "-1x"});
    EXPECT_EQ(dynamic_cast<RandomIntegerAction&>(*random).low(), -1);
    EXPECT_EQ(dynamic_cast<RandomIntegerAction&>(*random).high(), 5);
    // A batch action gets the whole group in one call, which set_model needs to give all its
    // planes one model; set works object by object.
    EXPECT_TRUE(createAction(KW_SET_MODEL, {"t", "m"})->isBatchAction());
    EXPECT_FALSE(createAction(KW_SET, {"t", "m"})->isBatchAction());
}

// A property the object lacks makes the action fail without a word in the log, and it isn't added.
TEST_F(PropertyActions, SetComputesOrCopiesAndNeverCreates)
{
    PropertyNode* plane = object({{"Name", "\"old\""}, {"Skill", "1"}, {"Speed", "1"}, {"Desc", "x"}});
    SetAction missing("Absent", "1");
    EXPECT_FALSE(applied(missing, *plane));
    EXPECT_FALSE(plane->hasProperty("Absent"));
    EXPECT_EQ(log, "");

    struct Case
    {
        const char* property;
        const char* value;
        const char* stored;
        const char* log;
    };
    // The cases run in order on one plane. Rank 3 gives 3 * 100 = 300, a whole number, while 2.5 *
    // 2 is real and is stored with six decimals. Quoted text comes out in lower case. A blank
    // value is copied as it is, with no "calc of" in its line. An unknown $ parameter gives an
    // empty text, an unknown plain name gives 0.
    const Case cases[] = {
        {"Skill", "$playerrank * 100", "300", "   setting Skill = 300 (calc of: $playerrank * 100)\n"},
        {"Speed", "2.5 * 2", "5.000000", "   setting Speed = 5.000000 (calc of: 2.5 * 2)\n"},
        {"Desc", "'Plain'", "plain", "   setting Desc = plain (calc of: 'Plain')\n"},
        {"Desc", "  ", "  ", "   setting Desc =   \n"},
        {"Name", "$skin_a", "camo.dds", "   setting Name = camo.dds (calc of: $skin_a)\n"},
        {"Name", "$nothing", "", "   setting Name =  (calc of: $nothing)\n"},
        {"Skill", "Unknown", "0", "   setting Skill = 0 (calc of: Unknown)\n"},
    };
    for (const Case& c : cases)
    {
        SetAction set(c.property, c.value);
        EXPECT_TRUE(applied(set, *plane)) << c.value;
        EXPECT_EQ(plane->getString(c.property), c.stored) << c.value;
        EXPECT_EQ(log, c.log) << c.value;
    }

    // The same text that set computes to 300 is stored here unread, and a missing property again
    // fails.
    SetStringAction text("Desc", "$playerrank * 100");
    EXPECT_TRUE(applied(text, *plane));
    EXPECT_EQ(plane->getString("Desc"), "$playerrank * 100");
    EXPECT_EQ(log, "   setting Desc = '$playerrank * 100'\n");
    SetStringAction absent("None", "x");
    EXPECT_FALSE(applied(absent, *plane));
}

// The value is computed once over the whole group, including members that lack the property
// written: max[Order] is 9, from b, so a and c get 10. The result is false because b has no
// AILevel, though the others have been written by then.
TEST_F(PropertyActions, SetAllWritesEveryMemberThatHasTheProperty)
{
    PropertyNode* a = object({{"AILevel", "1"}, {"Order", "4"}});
    PropertyNode* b = object({{"Order", "9"}});
    PropertyNode* c = object({{"AILevel", "1"}});
    SetAllAction all("AILevel", "max[Order] + 1");
    EXPECT_FALSE(logged([&] { return all.applyToAll(*phase, *generator, {a, b, c}); }));
    EXPECT_EQ(log, "");
    EXPECT_EQ(a->getString("AILevel"), "10");
    EXPECT_EQ(c->getString("AILevel"), "10");
    EXPECT_FALSE(b->hasProperty("AILevel"));
    // With both members having the property the result is true.
    SetAllAction real("AILevel", "0.5");
    EXPECT_TRUE(logged([&] { return real.applyToAll(*phase, *generator, {a, c}); }));
    EXPECT_EQ(a->getString("AILevel"), "0.500000");
}

// Bounds given as 5 and 1 must yield each of 1 to 5 and nothing else; in 200 draws, missing a
// value is practically impossible.
TEST_F(PropertyActions, RandomIntegersInTheirBounds)
{
    PropertyNode* plane = object({{"Vis", "0"}});
    RandomIntegerAction reversed("Vis", "5", "1");
    std::set<int32_t> seen;
    win::srand(9);
    for (int n = 0; n < 200; ++n)
    {
        ASSERT_TRUE(applied(reversed, *plane));
        seen.insert(plane->getInt("Vis"));
    }
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(log, "  Vis = " + plane->getString("Vis") + "\n");

    // Equal bounds leave nothing to choose, so the random sequence must stay where it was; scripts
    // of draws that follow would shift otherwise.
    RandomIntegerAction fixed("Vis", "3", "3");
    win::srand(9);
    ASSERT_TRUE(applied(fixed, *plane));
    const int next = win::rand();
    win::srand(9);
    EXPECT_EQ(win::rand(), next); // no draw
    EXPECT_EQ(plane->getInt("Vis"), 3);

    // This range has 4294967296 values, one more than an unsigned 32-bit count can hold. The
    // action must succeed all the same.
    RandomIntegerAction wide("Vis", "-2147483648", "2147483647");
    EXPECT_TRUE(applied(wide, *plane));

    // Unlike set, this action names the missing property, the node type and the phase in the log.
    PropertyNode* bare = object({});
    EXPECT_FALSE(applied(fixed, *bare));
    EXPECT_EQ(log, "   no such property = Vis in set Plane (phase: p)\n");
}

// The first object that has the property draws the number, and later ones get the same until
// resetSharedRandom() is called. The value is kept outside the action object, so the test starts
// with a reset to be free of earlier rules.
TEST_F(PropertyActions, SharedRandomPerRule)
{
    resetSharedRandom();
    RandomIntegerVarAction shared("Sync", "1", "30000");
    PropertyNode* a = object({{"Sync", "0"}});
    PropertyNode* bare = object({});
    PropertyNode* b = object({{"Sync", "0"}});
    win::srand(2);
    EXPECT_FALSE(applied(shared, *bare));
    ASSERT_TRUE(applied(shared, *a));
    ASSERT_TRUE(applied(shared, *b));
    EXPECT_EQ(a->getInt("Sync"), b->getInt("Sync"));
    // Replays the seed to find the expected number. It matches only if the object without the
    // property, which came first, used no draw.
    win::srand(2);
    const int first = 1 + win::rand() % 30000;
    EXPECT_EQ(a->getInt("Sync"), first); // the object without the property drew nothing
    win::srand(5);
    const int fresh = 1 + win::rand() % 30000;
    win::srand(5);
    // Without this reset b would keep the number of seed 2 and not take the fresh one.
    resetSharedRandom();
    ASSERT_TRUE(applied(shared, *b));
    EXPECT_EQ(b->getInt("Sync"), fresh);
}

// The action looks up a child node by name and writes into it. The text "$x" is stored without
// being computed, and a missing field such as Fuel is added, which set would refuse. A missing
// child fails with no message.
TEST_F(PropertyActions, ArrayElementsAndDeletion)
{
    PropertyNode* plane = object({});
    mgen_test::addNode(*plane, "Payload", {{"Count", "1"}});
    ArrayElementAction element("Payload", "Count", "$x");
    EXPECT_TRUE(applied(element, *plane));
    EXPECT_EQ(plane->findChild("Payload")->getString("Count"), "$x");
    ArrayElementAction added("Payload", "Fuel", "0.5");
    EXPECT_TRUE(applied(added, *plane));
    EXPECT_EQ(plane->findChild("Payload")->getString("Fuel"), "0.5");
    ArrayElementAction none("Guns", "Count", "1");
    EXPECT_FALSE(applied(none, *plane));
    EXPECT_EQ(log, "");
    // Deletion marks the node, which can still be read through its pointer afterwards.
    DeleteAction remove;
    EXPECT_TRUE(applied(remove, *plane));
    EXPECT_TRUE(plane->removed());
}

// LocationY takes the 100 given to setLocation(), so Alt 500 and 900 pass and 50 doesn't.
TEST_F(PropertyActions, RunnersTestConditionsWithTheLocationHeight)
{
    PropertyNode* high = object({{"Name", "\"one\""}, {"Skill", "1"}, {"Alt", "500"}});
    PropertyNode* low = object({{"Name", "\"two\""}, {"Skill", "1"}, {"Alt", "50"}});
    PropertyNode* unnamed = object({{"Skill", "1"}, {"Alt", "900"}});
    LocationRecord location;
    phase->setLocation(&location, 0.0f, 100.0f, 0.0f);

    // The rule owns its action, and an object must meet both conditions. An object that fails one
    // is skipped without a log line.
    ActionRule rule(std::make_unique<SetAction>("Skill", "7"), "p", "");
    rule.addCondition("Alt > LocationY");
    rule.addCondition("Skill == 1");
    EXPECT_EQ(rule.getConditions(), (std::vector<std::string>{"Alt > LocationY", "Skill == 1"}));
    logged([&] {
        for (PropertyNode* target : {high, low, unnamed})
            rule.runOnObject(parameters.get(), *phase, *target, true, *generator);
        return 0;
    });
    EXPECT_EQ(high->getString("Skill"), "7");
    EXPECT_EQ(low->getString("Skill"), "1");
    EXPECT_EQ(unnamed->getString("Skill"), "7");
    // An object without a Name is logged by its node type, here Plane.
    EXPECT_EQ(log, "[action] processing action set on 'one'\n   setting Skill = 7 (calc of: 7)\n"
                   "[action] processing action set on 'Plane'\n   setting Skill = 7 (calc of: 7)\n");

    // The batch runner filters first and then hands the remaining objects to the action in one
    // call, so the log counts 2 objects. Its condition doesn't look at Skill, so the value 7 from
    // the first rule doesn't matter.
    ActionRule batch(std::make_unique<SetAllAction>("Skill", "2"), "p", "Plane");
    batch.addCondition("Alt > LocationY");
    logged([&] {
        batch.runOnObjects(parameters.get(), *phase, {high, low, unnamed}, false, *generator);
        return 0;
    });
    EXPECT_EQ(high->getString("Skill"), "2");
    EXPECT_EQ(low->getString("Skill"), "1");
    EXPECT_EQ(log, "[action] processing batch action 'set_all' on 2 objects\n   Plane 'one'\n   Plane 'Plane'\n");
    // When no object passes, the batch action isn't announced at all.
    logged([&] {
        batch.runOnObjects(parameters.get(), *phase, {low}, false, *generator);
        return 0;
    });
    EXPECT_EQ(log, "");
}
} // namespace
