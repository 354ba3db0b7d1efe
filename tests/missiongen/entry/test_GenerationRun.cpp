// The stages of a real run: the actions pass, the mission geometry and the
// career variables.
#include "missiongen/entry/GenerationRun.h"

#include "missiongen/data/LocationRecord.h"
#include "tests/missiongen/entry/RunFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace MissionGeneratorSpace;
using mgen_test::addNode;
using mgen_test::makeRoot;

namespace
{
// Records the objects it is applied to ("Name"), one by one or in batches.
class RecordingAction : public Action
{
public:
    // The action keeps only a reference to the list, so the list must still exist whenever the
    // action is applied. The tests hand in the fixture's own member.
    RecordingAction(std::vector<std::string>& calls, bool batch) : m_calls(calls), m_bBatch(batch) {}
    bool apply(Phase&, PropertyNode& object, MissionGenerator&) override
    {
        m_calls.push_back(object.getString("Name"));
        return true;
    }
    // A whole call leaves a single entry: the objects "second" and "first" give
    // "batch:second,first,". That way a test can tell one batch call from two single calls, which
    // would leave two plain names.
    bool applyToAll(Phase&, MissionGenerator&, const std::vector<PropertyNode*>& objects) override
    {
        std::string batch = "batch:";
        for (PropertyNode* object : objects)
            batch += object->getString("Name") + ",";
        m_calls.push_back(batch);
        return true;
    }
    bool isBatchAction() const override { return m_bBatch; }
    const char* getName() const override { return "recording"; }

private:
    std::vector<std::string>& m_calls;
    bool m_bBatch;
};

class GenerationRunTest : public mgen_test::RunFixture
{
protected:
    // The rule takes ownership of a new recording action, but each action writes to the same
    // fixture list. The list therefore shows the order in which the rules of a test were carried
    // out. An empty dynamicSet makes an untargeted rule.
    void addRule(const char* phase, const char* dynamicSet, bool batch = false)
    {
        tmpl->addRule(std::make_unique<ActionRule>(std::make_unique<RecordingAction>(calls, batch), phase, dynamicSet));
    }
    // The index is what the "Targets" text of another node refers to, so it has to be unique
    // within the group of a test.
    static PropertyNode* object(PropertyNode& group, const char* type, const char* name, const char* index)
    {
        return addNode(group, type, {{"Name", name}, {"Index", index}});
    }
    // The location "Home" at (1000, 0, 2000), of type 1.
    static LocationRecord homeField()
    {
        // The height is not set here, so the "0.00" in the expected log line relies on the
        // record's own default.
        LocationRecord home;
        home.name = "Home";
        home.x = 1000.0f;
        home.z = 2000.0f;
        home.type = 1;
        return home;
    }
    // The pass is checked with EXPECT, not ASSERT: after a false result release() must still run,
    // or the capture of the standard output would stay open and the log would be empty.
    void run(bool (*pass)(MissionGenerator&))
    {
        capture();
        EXPECT_TRUE(pass(*generator));
        release();
    }

    std::vector<std::string> calls;
};

// Of the five objects only two reach the action. The type text "MCU_H_" holds an object back even
// in the middle of a type, as in "Plane_MCU_H_Test", yet "MCU_H_PresetDescription" is let through.
// The object marked as removed is left out as well.
TEST_F(GenerationRunTest, UntargetedRulesReachThePhasesObjectsButHelpers)
{
    Phase& attack = addPhase("attack");
    PropertyNode& group = *attack.getGroup();
    object(group, "Plane", "plane", "1");
    object(group, "MCU_H_PresetDescription", "preset", "2");
    object(group, "Plane_MCU_H_Test", "odd", "3");
    object(group, "MCU_H_Input", "gate", "4");
    object(group, "Vehicle", "gone", "5")->setRemoved(true);
    // An enabled value of 0 is how a phase dropped by the randomizer looks to the pass. It stays
    // in the template, so its rule finds the name but is skipped with a log line of its own.
    addPhase("dropped").enabled = 0;
    addPhase("bare", false);
    // Three rules that cannot be carried out come before the good one. The pass still has to
    // return true and reach the last rule, so a bad rule is logged and passed over, not fatal.
    addRule("nowhere", "");
    addRule("dropped", "");
    addRule("bare", "");
    addRule("attack", "", true); // batch actions run one by one here
    run(performActions);
    // Comparing the whole list checks the order and the absence of the other names, and also that
    // no "batch:" entry was made.
    EXPECT_EQ(calls, (std::vector<std::string>{"plane", "preset"}));
    EXPECT_TRUE(logHas("[actions]: error: phase name 'nowhere' for action is unknown\n")) << log;
    EXPECT_TRUE(logHas("[actions]: skipping removed by randomizer phase 'dropped'\n")) << log;
    EXPECT_TRUE(logHas("[actions]:error: 'bare' has no assigned property set\n")) << log;
}

TEST_F(GenerationRunTest, DynamicSetsReachTheirTargets)
{
    Phase& attack = addPhase("attack");
    PropertyNode& group = *attack.getGroup();
    object(group, "Plane", "first", "1");
    object(group, "Plane", "second", "2");
    // The targets are followed in the order of this text, not in the order of the group: index 2
    // is "second" and index 1 is "first". Index 9 belongs to no object, which costs an error line
    // but does not stop the other two.
    addNode(group, "MCU_H_Dynamic", {{"Name", "pair"}, {"Index", "3"}, {"Targets", "[2,1,9]"}});
    addNode(group, "MCU_H_Dynamic", {{"Name", "none"}, {"Index", "4"}, {"Targets", "[]"}});
    // Links are read from the "Targets" texts once all nodes are in the group, and before the pass
    // that follows them.
    group.readLinks();
    // The same set is used by a plain and by a batch rule. The plain one adds two entries, the
    // batch one a single entry with both names.
    addRule("attack", "pair");
    addRule("attack", "pair", true);
    // An empty set is logged as processed, but the batch action is not called for it: the expected
    // list has no bare "batch:" entry.
    addRule("attack", "none", true);
    addRule("attack", "missing");
    run(performActions);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first", "batch:second,first,"}));
    EXPECT_TRUE(logHas("[actions]: processing dynamic property 'pair' in 'attack'\n")) << log;
    EXPECT_TRUE(logHas("[actions]:error: index 9 points to nowhere\n")) << log;
    EXPECT_TRUE(logHas("[actions]: processing dynamic property 'none' in 'attack'\n")) << log;
    EXPECT_TRUE(logHas("[actions]:error: 'attack' has no MCU_H_Dynamic named missing\n")) << log;
}

TEST_F(GenerationRunTest, GeometryOfThePlacedGroups)
{
    LocationRecord home = homeField();
    LocationRecord generated;
    generated.x = 5000.0f;
    generated.z = 2000.0f;
    // The record has no name. With this type the log is expected to show "[generated]" where the
    // name of a location would stand.
    generated.type = 255;

    Phase& a = addPhase("a");
    // The phase gets the address of the record as well as the coordinates, so the record is
    // declared first in the test and lives until its end.
    a.setLocation(&home, home.x, home.y, home.z);
    addNode(*a.getGroup(), "Plane", {{"Name", "one"}, {"XPos", "10"}, {"ZPos", "0"}});
    // With an x of 90000 this plane would drag the centre far off if it were counted. The "NOCUT"
    // at the front of its name takes it out of the reckoning.
    addNode(*a.getGroup(), "Plane", {{"Name", "NOCUTfar"}, {"XPos", "90000"}, {"ZPos", "0"}});
    Phase& b = addPhase("b");
    b.setLocation(&generated, generated.x, generated.y, generated.z);
    addNode(*b.getGroup(), "Plane", {{"Name", "two"}, {"XPos", "-10"}, {"ZPos", "0"}});
    addPhase("c"); // no location
    // The positions were added as texts and must be read before the merge works with them. Phase
    // "c" has an empty group and needs no reading.
    for (Phase* phase : {&a, &b})
        phase->getGroup()->readPositions();

    capture();
    mergeGeometry(*generator);
    release();
    EXPECT_TRUE(logHas("Phase a, location = Home (1000.00, 0.00, 2000.00)\n")) << log;
    EXPECT_TRUE(logHas("Phase b, location = [generated] (5000.00, 0.00, 2000.00)\n")) << log;
    EXPECT_TRUE(logHas("Phase c, location is not set\n")) << log;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // The counted planes end at x = 1000 + 10 = 1010 and x = 5000 - 10 = 4990, so the centre is
    // (1010 + 4990) / 2 = 3000.
    generator->getMissionGeometry(x, y, z);
    // The centre lies between the two counted planes; the far one counts for neither.
    EXPECT_NEAR(x, 3000.0f, 20.0f);
    EXPECT_NEAR(z, 2000.0f, 20.0f);
    // Half the distance between the two planes is (4990 - 1010) / 2 = 1990, which the tolerance of
    // 20 accepts as 2000.
    EXPECT_NEAR(generator->getMissionRadius(), 2000.0f, 20.0f);
    // The merge also strips the "NOCUT" mark, so the object goes on under its plain name.
    EXPECT_EQ(a.getGroup()->children()[1]->getString("Name"), "far");
    EXPECT_TRUE(logHas("[merge]: mission geometry center = (")) << log;
}

// With no counted object there is nothing to take a centre from. The result must then be the
// origin and not the location of the phase, which is at x = 1000 and z = 2000.
TEST_F(GenerationRunTest, OnlyUncountedObjectsLeaveTheCentreAtTheOrigin)
{
    LocationRecord home = homeField();
    Phase& a = addPhase("a");
    a.setLocation(&home, home.x, home.y, home.z);
    addNode(*a.getGroup(), "Plane", {{"Name", "NOCUTlonely"}, {"XPos", "0"}, {"ZPos", "0"}});
    a.getGroup()->readPositions();
    capture();
    mergeGeometry(*generator);
    release();
    // Starting from 1 proves that the zeros below were written by the call and are not just left
    // over.
    float x = 1.0f, y = 1.0f, z = 1.0f;
    generator->getMissionGeometry(x, y, z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(z, 0.0f);
    EXPECT_EQ(a.getGroup()->children()[0]->getString("Name"), "lonely");
    EXPECT_TRUE(logHas("[merge]: mission geometry center = (0.00, 0.00, 0.00), radius = ")) << log;
}

TEST_F(GenerationRunTest, CareerVariablesAreLoggedBetweenTheirLines)
{
    parameters->addProperty("$tvd", "scg\\4\\");
    parameters->addProperty("$by_player_squadron", "102001");
    capture();
    setCareerVariables(*generator, "scg\\4\\frontbin", "");
    release();
    // Missing lists: told here and again by the career assembly.
    const std::string skins = "[core]:error: can't open skins configuration file\n";
    size_t first = log.find(skins);
    // This must stop the test: npos + 1 wraps round to 0, so the second search would start from
    // the beginning of the log.
    ASSERT_NE(first, std::string::npos) << log;
    // Searching from one past the first hit keeps the same line from being counted twice.
    EXPECT_NE(log.find(skins, first + 1), std::string::npos) << log;
    EXPECT_TRUE(logHas("[core]:error: can't open pilot names configuration file\n"));
    const size_t begin = log.find("-------------Career Variables-----------------\n");
    const size_t end = log.find("----------End of Career Variables-------------\n");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // Cutting out the block makes sure that the variables are found between the two lines and not
    // elsewhere in the log. A begin of npos would make substr throw, hence the assertions above.
    const std::string block = log.substr(begin, end - begin);
    // The two variables are searched as one text, so they must follow each other directly. The
    // script has no value here and still gets its line.
    EXPECT_NE(block.find("$by_player_squadron = 102001\n$by_player_squadron_script = \n"), std::string::npos);
    // The roles in their logged order: heavy fighters before light bombers before night fighters.
    const size_t heavy = block.find("$by_friendly_heavy_fighter_squadron_1 = ");
    const size_t light = block.find("$by_friendly_light_bomber_squadron_1 = ");
    const size_t night = block.find("$by_friendly_night_fighter_squadron_1 = ");
    EXPECT_LT(heavy, light);
    EXPECT_LT(light, night);
    // The number of squadrons depends on the role: fighters have a third one, while bombers have
    // none with that number.
    EXPECT_NE(block.find("$by_friendly_fighter_squadron_3 = "), std::string::npos);
    EXPECT_EQ(block.find("$by_friendly_bomber_squadron_3 = "), std::string::npos);
    EXPECT_NE(block.find("$by_enemy_night_lignt_bomber_squadron_name_2_40 = "), std::string::npos);
}
} // namespace
