/*
 * Writes small template texts to a scratch file, parses them and checks the resulting
 * MissionTemplate together with the exact log. The fixture runs the parser in two captured steps:
 * construction, which opens the template and the rule library, and the parse pass. Test doubles
 * take the place of generations, conditions, micro-placements and actions, so a test sees the
 * keyword and words the parser handed over. Messages carry the line in the template file, so the
 * order of statements matters to the expected strings. A template outlives its parser and logs
 * when destroyed, so the fixture releases it under a capture.
 */
#include "missiongen/template/TemplateParser.h"

#include "missiongen/base/Keywords.h"
#include "platform/common/CfgReader.h"
#include "tests/missiongen/ScratchFolder.h"
#include "tests/missiongen/template/RuleDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace MissionGeneratorSpace;
using mgen_test::FakeAction;
using mgen_test::FakeCondition;
using mgen_test::FakeGeneration;
using mgen_test::FakeMicro;

namespace
{
std::vector<std::string> names(const std::vector<std::string>& list)
{
    return list;
}

// The names come in the map's own order, which is why the expected lists are sorted and do not
// follow the statements.
template <class Map>
std::vector<std::string> keys(const Map& map)
{
    std::vector<std::string> out;
    for (const auto& [name, record] : map)
        out.push_back(name);
    return out;
}

class TemplateParse : public mgen_test::ScratchFolder
{
protected:
    // Parses the template text; log receives what the parse pass logged.
    std::unique_ptr<MissionTemplate> parse(const std::string& text, PropertyNode* parameters = nullptr,
                                           const CFGREADER* blocksFolders = nullptr)
    {
        write("test.mt", text);
        // The constructor already logs about the files it opens, so it gets its own capture and
        // log stays limited to the parse pass. Captures in gtest cannot overlap; the first has to
        // end before the second begins.
        testing::internal::CaptureStdout();
        TemplateParser parser("test.mt", blocksFolders, "", rules);
        opened = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        std::unique_ptr<MissionTemplate> result = parser.parse(parameters);
        log = testing::internal::GetCapturedStdout();
        // Taken before close, while the parser still has its state. The template is returned on
        // its own and is used after the parser is gone.
        failed = parser.getFailedStatements();
        parser.close();
        return result;
    }

    // Destroys a template without its log line reaching the test output.
    static void release(std::unique_ptr<MissionTemplate>& result)
    {
        // A null template is accepted: reset does nothing and the capture is empty. After this
        // call, pointers and references into the template dangle.
        testing::internal::CaptureStdout();
        result.reset();
        testing::internal::GetCapturedStdout();
    }

    void TearDown() override
    {
        // Catches the template of a test that did not release it itself; one that did leaves null
        // here.
        release(parsed);
        ScratchFolder::TearDown();
    }

    // The cast is to a reference, so a generation of another type throws std::bad_cast. The phase
    // must have a generation, since the pointer is dereferenced unchecked.
    static const FakeGeneration& generation(const Phase& phase)
    {
        return dynamic_cast<const FakeGeneration&>(*phase.getGeneration());
    }

    // Declared before parsed, so it is destroyed after any template still held there.
    mgen_test::RecordingRules rules;
    std::unique_ptr<MissionTemplate> parsed;
    // The messages from constructing the parser, such as whether actions.cfg was found.
    std::string opened;
    std::string log;
    int32_t failed = 0; // the statements the last parse could not read
};

constexpr const char* kSet = "blocks_set;set;b1(blocks\\one.Group);b2(blocks\\!x10z20.Group);\n";

TEST_F(TemplateParse, SplitCallWords)
{
    struct Case
    {
        const char* word;
        bool ok;
        const char* name;
        const char* parameters;
        const char* logged;
    };
    // The parameters run from the first '(' to the first ')', so "f(g(x))" gives "g(x" and nested
    // calls are not balanced. A word without parentheses fails silently and leaves the message to
    // the caller, while the two malformed words log for themselves.
    const Case cases[] = {
        {"random(1, 2)", true, "random", "1, 2", ""},
        {"f(g(x))", true, "f", "g(x", ""},
        {"empty()", true, "empty", "", ""},
        {"plain", false, "", "", ""},
        {"a(b", false, "", "", "[parser]:error: unmatched '('\n"},
        {"a)b(", false, "", "", "[parser]:error: ')' before '('\n"},
    };
    for (const Case& c : cases)
    {
        std::string name;
        std::string parameters;
        testing::internal::CaptureStdout();
        EXPECT_EQ(splitCall(c.word, name, parameters), c.ok) << c.word;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.logged) << c.word;
        // After a failure both strings are still empty, so no half-read name is passed on.
        EXPECT_EQ(name, c.name) << c.word;
        EXPECT_EQ(parameters, c.parameters) << c.word;
    }
}

TEST_F(TemplateParse, UnopenedTemplateGivesNull)
{
    testing::internal::CaptureStdout();
    TemplateParser parser("missing.mt", nullptr, "", rules);
    // The exact match also shows that the search for actions.cfg is not reached, as its own
    // message would follow here.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[parser]:error: failed to open file 'missing.mt'.\n");
    EXPECT_FALSE(parser.isOpen());
    EXPECT_EQ(parser.parse(nullptr), nullptr);
}

TEST_F(TemplateParse, PhaseStatement)
{
    parsed = parse(std::string(kSet) + "phase;attack|1;random(1, 2);set;\n"
                                       "phase;escort;near(attack|1);set;in_1;\n"
                                       "phase;fixed;fractal(5);set;in_1;\n"
                                       "phase;server;server_waypoint(3);set;takeoff;\n");
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(log, "");
    EXPECT_EQ(keys(parsed->phases()), (std::vector<std::string>{"attack|1", "escort", "fixed", "server"}));

    const Phase& attack = *parsed->findPhase("attack|1");
    // The base name is cut at '|'. Lookups use the full name, and an argument such as escort's
    // near(attack|1) keeps it too.
    EXPECT_EQ(attack.getBaseName(), "attack");
    EXPECT_EQ(attack.getBlockSet(), parsed->findBlockSet("set"));
    // The space inside the parentheses stays; the list words skip it.
    EXPECT_EQ(generation(attack).kind, KW_RANDOM);
    EXPECT_EQ(generation(attack).words, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(attack.getFirstArgument(), "1");
    EXPECT_EQ(attack.getSecondArgument(), "2");
    // The statement ends after the set name. The placement rule and the folder are optional, and
    // leaving them out gives null and an empty string.
    EXPECT_EQ(attack.getMicroPlacement(), nullptr);
    EXPECT_EQ(attack.getFolder(), "");
    // No word of the statement sets these three; they are the values a parsed phase starts with.
    EXPECT_EQ(attack.enabled, 1);
    EXPECT_FLOAT_EQ(attack.placementAngle, 90.0f);
    EXPECT_FLOAT_EQ(attack.width, 1.0f);

    const Phase& escort = *parsed->findPhase("escort");
    EXPECT_EQ(escort.getBaseName(), "escort");
    EXPECT_EQ(escort.getFirstArgument(), "attack|1");
    EXPECT_EQ(escort.getSecondArgument(), "");
    ASSERT_NE(escort.getMicroPlacement(), nullptr);
    EXPECT_EQ(dynamic_cast<const FakeMicro&>(*escort.getMicroPlacement()).kind, KW_IN_1);
    // Rules that place the group themselves take no micro-placement.
    EXPECT_EQ(parsed->findPhase("fixed")->getMicroPlacement(), nullptr);
    // The server-given waypoint takes the fourth word's code instead.
    EXPECT_EQ(parsed->findPhase("server")->getMicroPlacement(), nullptr);
    EXPECT_EQ(generation(*parsed->findPhase("server")).genrule, KW_TAKEOFF);
    // Only escort asked for a micro-placement. The null results above would not show whether the
    // rules had been asked for fixed and server as well.
    EXPECT_EQ(rules.microRequests, 1);
}

TEST_F(TemplateParse, StatementFailures)
{
    struct Case
    {
        const char* line;
        const char* logged;
        bool failed = true; // the statement is not read: its place is logged after what the handler said
    };
    // An empty logged with failed left at true means that the handler says nothing and just the
    // place line appears, as for nothing(1). The two link cases with q tell the sides apart: the
    // first word is the out phase, the second the in phase.
    const Case cases[] = {
        // A space outside parentheses ends the statement.
        {"phase; my phase; random(1,2); set;",
         "[parser]:error: expected phase; name; generation(params); block_set_name; [genrule]; [folder]\n"},
        {"phase;p;random;set;", "[parser]:error: failed to get generation parameters for phase 'p'\n"},
        {"phase;p;random(1;set;",
         "[parser]:error: unmatched '('\n[parser]:error: failed to get generation parameters for phase 'p'\n"},
        {"phase;p;nothing(1);set;", ""},
        {"phase;p;random(1);other;", "[parser]:error: unknown block set 'other'\n"},
        {"check;p;", "[parser]:error: expected check; phase_name; condition(params);\n"},
        {"check;p;coalition;", "[parser]:error: failed to get parameters for condition on 'p'\n"},
        {"check;nobody;coalition(1);", "[parser]:error: failed to find phase 'nobody'\n"},
        {"tlink;a(out_1);", "[parser]:error: expected link; in_phase(gate); out_phase(gate);\n"},
        {"olink;a(out_1);b;", "[parser]:error: failed to get parameters for link 'a(out_1) - b'\n"},
        {"tlink;p(out_1);q(in_1);", "[parser]:error: no such in phase 'q'\n"},
        {"tlink;q(out_1);p(in_1);", "[parser]:error: no such out phase 'q'\n"},
        {"unlink_nonplayer_input;", "[parser]:error: expected parse_unlink_nonplayer; phase(gate);\n"},
        {"unlink_nonplayer_output;p;", "[parser]:error: failed to get parameters for unlink\n"},
        {"case;", "[parser]:error: expected case; caseN(phase0, phase1, ...);\n"},
        {"case;c1;", "[parser]:error: failed to get parameters for case\n"},
        {"switch;1;2;3;",
         "[parser]:error: expected switch; num; preliminary_check; plane_type; switchN(case0. case1, ...);\n"},
        {"switch;1;2;3;sw;", "[parser]:error: failed to get parameters for switch\n"},
        {"action;p(x);",
         "[parser]:error: expected action; phase(object,property); action(params); [ condition(expr); ]\n"},
        {"action;p;set(1);", "[parser]:error: failed to get action phase params\n"},
        {"action;p(x);set;", "[parser]:error: failed to get action params\n"},
        {"action;p(x);<empty>(1);", ""},
        {"action;p(x);unknown(1);", "[parser]:error: failed to create action 'unknown'\n"},
        {"action;p(x);set(1);if;", "[parser]:error: failed to get condition params\n"},
        {"action;p(x);import_rules(r);",
         "[parser]:error: import_rules requires actions.cfg, but it was not found\n"},
        {"blocks_set;", "[parser]:error: expected blocks_set; name; block0(path); ...;\n"},
        // Keywords that make no statement.
        {"random;x;", "[parser]:warning: skipped unknown token\n", false},
        {"in_1;", "[parser]:warning: skipped unknown token\n", false},
        // Lines that do not begin with a keyword are skipped silently.
        {"# phase;p;random(1);set;", "", false},
        {"Phase;p;random(1);set;", "", false},
        {"", "", false},
    };
    for (const Case& c : cases)
    {
        const std::string text = std::string(kSet) + "phase;p;random(1);set;\n" + c.line + "\n";
        std::unique_ptr<MissionTemplate> result = parse(text);
        ASSERT_NE(result, nullptr) << c.line;
        EXPECT_EQ(log, std::string(c.logged) + (c.failed ? "[parser]:error: test.mt:3: statement not read\n" : ""))
            << c.line;
        EXPECT_EQ(failed, c.failed ? 1 : 0) << c.line;
        // Nothing half-built is registered.
        EXPECT_EQ(result->phases().size(), 1u) << c.line;
        EXPECT_TRUE(result->checks().empty()) << c.line;
        EXPECT_TRUE(result->links().empty()) << c.line;
        EXPECT_TRUE(result->unlinks().empty()) << c.line;
        EXPECT_TRUE(result->cases().empty()) << c.line;
        EXPECT_TRUE(result->switches().empty()) << c.line;
        EXPECT_TRUE(result->rules().empty()) << c.line;
        // The one set is the one from kSet; a failed "blocks_set;" adds none.
        EXPECT_EQ(result->blockSets().size(), 1u) << c.line;
        // Released inside the loop, since each pass makes a new template whose destruction message
        // would otherwise land in the test output.
        release(result);
    }
}

TEST_F(TemplateParse, LinkOrderAndEmptyGateLists)
{
    // The third and fourth links have an empty gate list on one side. They are dropped without a
    // message, so two of the four remain. A space right after ';' is skipped and does not end the
    // statement.
    parsed = parse(std::string(kSet) + "phase;A;random(1);set;\nphase;B;random(1);set;\n"
                                       "tlink; A(out_1); B(in_1);\n"
                                       "olink;B(out_2,out_3);A(in_2);\n"
                                       "tlink; A(); B(in_1);\n"
                                       "tlink;A(out_1);B();\n");
    EXPECT_EQ(log, "");
    ASSERT_EQ(parsed->links().size(), 2u);
    Phase* a = parsed->findPhase("A");
    Phase* b = parsed->findPhase("B");
    // The order of the words decides the direction, for tlink and olink alike: the first word is
    // the out phase. The keyword gives the kind.
    const PhaseLink& first = *parsed->links()[0];
    EXPECT_EQ(first.getOutPhase(), a);
    EXPECT_EQ(first.getInPhase(), b);
    EXPECT_EQ(first.getOutGates(), (std::vector<std::string>{"out_1"}));
    EXPECT_EQ(first.getInGates(), (std::vector<std::string>{"in_1"}));
    EXPECT_EQ(first.getKind(), PHASE_LINK_T);
    const PhaseLink& second = *parsed->links()[1];
    EXPECT_EQ(second.getOutPhase(), b);
    EXPECT_EQ(second.getInPhase(), a);
    EXPECT_EQ(second.getOutGates(), (std::vector<std::string>{"out_2", "out_3"}));
    EXPECT_EQ(second.getKind(), PHASE_LINK_O);
    // Each link registers with its out phase.
    EXPECT_EQ(a->getOutLinks(), (std::vector<PhaseLink*>{parsed->links()[0].get()}));
    EXPECT_EQ(b->getOutLinks(), (std::vector<PhaseLink*>{parsed->links()[1].get()}));
}

TEST_F(TemplateParse, BlockSets)
{
    // A bad third word registers no set, but the second word's block stays.
    parsed = parse("blocks_set;good;g1(blocks\\g1.Group);\n"
                   "blocks_set;bad;kept(blocks\\kept.Group);broken;\n"
                   "blocks_set;good;g2(blocks\\g2.Group);g1(blocks\\other.Group);\n");
    EXPECT_EQ(log, "[parser]:error: incorrect use of 'blocks_set'\n"
                   "[parser]:error: test.mt:2: statement not read\n"
                   "[core]:warning: tried to redefine block set 'good'\n");
    EXPECT_EQ(keys(parsed->blockSets()), (std::vector<std::string>{"good"}));
    EXPECT_EQ(keys(parsed->blocks()), (std::vector<std::string>{"g1", "g2", "kept"}));
    // A later block of the same name replaces the earlier one silently.
    EXPECT_EQ(parsed->findBlock("g1")->getPath(), "blocks\\other.Group");
    // The redefinition replaces the set's content and does not add to it. The blocks keep
    // statement order, g2 before g1, unlike the maps, and the set points at the same records that
    // findBlock returns.
    const BlockSet& good = *parsed->findBlockSet("good");
    ASSERT_EQ(good.blocks().size(), 2u);
    EXPECT_EQ(good.blocks()[0], parsed->findBlock("g2"));
    EXPECT_EQ(good.blocks()[1], parsed->findBlock("g1"));
}

TEST_F(TemplateParse, RedefinedPhaseReplacesAndEarlierPointersStayValid)
{
    // A is redefined between two identical links. Each link takes the phase that bears the name
    // when its statement is read, so the two end up with different records.
    parsed = parse(std::string(kSet) + "phase;A;random(1);set;\nphase;B;random(1);set;\n"
                                       "tlink;A(out_1);B(in_1);\n"
                                       "phase;A;near(2);set;\n"
                                       "tlink;A(out_1);B(in_1);\n");
    EXPECT_EQ(log, "[core]:warning: tried to redefine phase 'A'\n");
    ASSERT_EQ(parsed->links().size(), 2u);
    EXPECT_EQ(generation(*parsed->findPhase("A")).kind, KW_NEAR);
    // The first link still points at the replaced record. The template has to keep that phase
    // alive as long as its links, or reading the name below would touch freed memory.
    EXPECT_NE(parsed->links()[0]->getOutPhase(), parsed->findPhase("A"));
    EXPECT_EQ(parsed->links()[0]->getOutPhase()->getName(), "A");
    EXPECT_EQ(parsed->links()[1]->getOutPhase(), parsed->findPhase("A"));
}

TEST_F(TemplateParse, ChecksOrderAndParameterWords)
{
    auto parameters = std::make_unique<PropertyNode>("root", nullptr);
    // The '$' is part of the stored name, so a word in a statement is compared with it as written.
    parameters->addProperty("$enemy", "2");
    parameters->addProperty("$range", "5000");
    parsed = parse(std::string(kSet) + "phase;A;random(1);set;\nphase;B;random(1);set;\n"
                                       "check;A;coalition($enemy,$unknown,x$enemy);\n"
                                       "check;A;in_radius(B,$range);\n"
                                       "check;B;free(1);\n"
                                       "check;A;range(B,1,2);\n"
                                       "check;A;squad(3);\n"
                                       "check;A;unknown(1);\n",
                   parameters.get());
    EXPECT_EQ(log, "[parser]:error: test.mt:9: statement not read\n") << "a condition of no kind says nothing itself";
    // The template holds the pointer and not a copy, so the tree must live as long as the template
    // uses it.
    EXPECT_EQ(parsed->getParameters(), parameters.get());
    // Each non-spatial check goes to the front and each spatial one to the back. The list starts
    // with coalition, in_radius joins behind it, free goes in front, range to the end and squad to
    // the front, which gives squad, free, coalition, in_radius, range.
    std::vector<int32_t> order;
    for (const auto& check : parsed->checks())
        order.push_back(dynamic_cast<const FakeCondition&>(*check).kind);
    // The non-spatial checks come first, latest first; the spatial ones in statement order.
    EXPECT_EQ(order, (std::vector<int32_t>{KW_SQUAD, KW_FREE, KW_COALITION, KW_IN_RADIUS, KW_RANGE}));
    const auto& first = dynamic_cast<const FakeCondition&>(*parsed->checks()[2]);
    // A word is replaced when the whole of it equals a parameter's name: $enemy becomes 2. An
    // unknown name, or a name within a longer word such as x$enemy, stays as written without a
    // message.
    EXPECT_EQ(first.words, (std::vector<std::string>{"2", "$unknown", "x$enemy"}));
    EXPECT_EQ(first.phase, parsed->findPhase("A"));
    EXPECT_EQ(dynamic_cast<const FakeCondition&>(*parsed->checks()[3]).words,
              (std::vector<std::string>{"B", "5000"}));
    // Each phase's generation holds its own conditions in the same order.
    std::vector<int32_t> ofA;
    for (const Condition* condition : parsed->findPhase("A")->getGeneration()->conditions())
        ofA.push_back(dynamic_cast<const FakeCondition&>(*condition).kind);
    EXPECT_EQ(ofA, (std::vector<int32_t>{KW_SQUAD, KW_COALITION, KW_IN_RADIUS, KW_RANGE}));
    // B holds its free check alone. The in_radius and range checks mention B as an argument but
    // belong to A, the phase in their second word.
    EXPECT_EQ(parsed->findPhase("B")->getGeneration()->conditions().size(), 1u);
    // parameters is a local of this test and would be gone before TearDown, so the template that
    // points at it is destroyed first.
    release(parsed);
}

TEST_F(TemplateParse, CasesSwitchesUnlinksAndBracketWords)
{
    // This text defines no phase. Cases, switches and unlinks keep names as strings that are not
    // looked up while parsing, so the statements are accepted all the same.
    parsed = parse("case;c1(a,[b,c],d);\n"
                   "case;c1(x);\n"
                   "case;c0(p);\n"
                   "switch;2;-1;x3;sw(c1,c0);\n"
                   "switch; 7;0;0;sw2();\n"
                   "unlink_nonplayer_input;A(in_1,in_2);extra;\n"
                   "unlink_nonplayer_output;B();\n");
    EXPECT_EQ(log, "");
    EXPECT_EQ(keys(parsed->cases()), (std::vector<std::string>{"c0", "c1"}));
    // The second c1 replaces the first without a message, whereas a redefined phase or block set
    // is warned about.
    EXPECT_EQ(names(parsed->findCase("c1")->phases), (std::vector<std::string>{"x"}));
    ASSERT_EQ(parsed->switches().size(), 2u);
    const Switch& sw = *parsed->switches()[0];
    EXPECT_EQ(sw.name, "sw");
    EXPECT_EQ(sw.number, 2);
    EXPECT_EQ(sw.preliminaryCheck, -1);
    // x3 does not begin with a number and reads as 0; the statement is not rejected for it.
    EXPECT_EQ(sw.planeType, 0);
    EXPECT_EQ(sw.cases, (std::vector<std::string>{"c1", "c0"}));
    EXPECT_EQ(parsed->switches()[1]->number, 7);
    // An empty list is accepted here and for the unlink of B below, unlike a link, which is
    // dropped when a gate list is empty.
    EXPECT_TRUE(parsed->switches()[1]->cases.empty());
    ASSERT_EQ(parsed->unlinks().size(), 2u);
    EXPECT_EQ(parsed->unlinks()[0]->kind, UNLINK_INPUT);
    EXPECT_EQ(parsed->unlinks()[0]->phase, "A");
    // The further word "extra" is ignored.
    EXPECT_EQ(parsed->unlinks()[0]->gates, (std::vector<std::string>{"in_1", "in_2"}));
    EXPECT_EQ(parsed->unlinks()[1]->kind, UNLINK_OUTPUT);
    EXPECT_TRUE(parsed->unlinks()[1]->gates.empty());
    // sw refers into this template and must not be used past here. Without the release, the
    // assignment below would destroy the old template outside a capture and print its message.
    release(parsed);

    // A bracket keeps its commas in one word.
    parsed = parse("case;c(a,[b,c],d);\n");
    EXPECT_EQ(names(parsed->findCase("c")->phases), (std::vector<std::string>{"a", "[b,c]", "d"}));
}

TEST_F(TemplateParse, ActionStatements)
{
    parsed = parse("action;A(Tank,Model);set(Model,\"t 34\");if($a==1);and(x);\n"
                   "action;B();set_all(1);\n");
    EXPECT_EQ(log, "");
    ASSERT_EQ(parsed->rules().size(), 2u);
    const ActionRule& rule = *parsed->rules()[0];
    EXPECT_EQ(rule.getPhaseName(), "A");
    EXPECT_EQ(rule.getObjectName(), "Tank");
    // Each word after the action gives one condition. Just the text inside the parentheses is
    // kept, so "if" and "and" leave no trace.
    EXPECT_EQ(rule.getConditions(), (std::vector<std::string>{"$a==1", "x"}));
    const auto& action = dynamic_cast<const FakeAction&>(*rule.getAction());
    EXPECT_EQ(action.kind, KW_SET);
    // The quotes stay part of the word, and the space between them does not end the statement
    // because it is inside parentheses.
    EXPECT_EQ(action.words, (std::vector<std::string>{"Model", "\"t 34\""}));
    // B() is allowed and gives an empty object name.
    EXPECT_EQ(parsed->rules()[1]->getObjectName(), "");
    EXPECT_TRUE(parsed->rules()[1]->getConditions().empty());
}

TEST_F(TemplateParse, ImportRulesFromTheRuleLibrary)
{
    // The rule trucks mixes children that are used with ones that are passed over. Skip is not an
    // Add and set_country has no Condition, and both are left out silently. unknown(s) ends the
    // import, so set(late) is not reached; set and set_skin remain.
    write("actions.cfg", "Action\n{\nName = other;\nAdd\n{\nAction = set(z);\nCondition = c(1);\n}\n}\n"
                         "Action\n{\nName = trucks;\n"
                         "Add\n{\nAction = set(Model,1);\nCondition = \"if(x==1),if(y)\";\n}\n"
                         "Skip\n{\nAction = set(n);\nCondition = c(1);\n}\n"
                         "Add\n{\nAction = set_country(2);\n}\n"
                         "Add\n{\nAction = set_skin(s);\nCondition = c(2);\n}\n"
                         "Add\n{\nAction = unknown(s);\nCondition = c(3);\n}\n"
                         "Add\n{\nAction = set(late);\nCondition = c(4);\n}\n}\n");
    parsed = parse("action;convoy(Truck,Model);import_rules(trucks);\n"
                   "action;convoy(Truck);import_rules(nobody);\n"
                   "case;after(convoy);\n");
    // This comes from the constructor, so the library is loaded before a statement asks for it.
    EXPECT_EQ(opened, "[parser]: processing 'actions.cfg'\n");
    EXPECT_EQ(log, "[parser]:error: failed to create action 'unknown'\n"
                   "[parser]:error: test.mt:1: statement not read\n"
                   "[parser]:error: no such rule name 'nobody'\n"
                   "[parser]:error: test.mt:2: statement not read\n");
    // The rules before the failing child stay; the ones after it are not read.
    ASSERT_EQ(parsed->rules().size(), 2u);
    const ActionRule& first = *parsed->rules()[0];
    // Phase and object come from the importing statement; the library supplies the action and its
    // conditions.
    EXPECT_EQ(first.getPhaseName(), "convoy");
    EXPECT_EQ(first.getObjectName(), "Truck");
    EXPECT_EQ(dynamic_cast<const FakeAction&>(*first.getAction()).words, (std::vector<std::string>{"Model", "1"}));
    // One Condition text can hold several calls: "if(x==1),if(y)" is split at the comma and gives
    // the two conditions "x==1" and "y".
    EXPECT_EQ(first.getConditions(), (std::vector<std::string>{"x==1", "y"}));
    EXPECT_EQ(dynamic_cast<const FakeAction&>(*parsed->rules()[1]->getAction()).kind, KW_SET_SKIN);
    EXPECT_EQ(parsed->cases().size(), 1u);
}

TEST_F(TemplateParse, ImportWithoutActionsFileKeepsTheOtherStatements)
{
    parsed = parse(std::string(kSet) + "action;A(x);import_rules(r);\nphase;A;random(1);set;\n");
    EXPECT_EQ(opened, "[parser]:error: file 'actions.cfg' not found\n");
    EXPECT_EQ(log, "[parser]:error: import_rules requires actions.cfg, but it was not found\n"
                   "[parser]:error: test.mt:2: statement not read\n");
    EXPECT_TRUE(parsed->rules().empty());
    EXPECT_NE(parsed->findPhase("A"), nullptr);
}

TEST_F(TemplateParse, TheEndWordStopsThePass)
{
    // gui_helper is the end word. The phase B after it is well formed and would be registered if
    // the pass went on.
    parsed = parse(std::string(kSet) + "phase;A;random(1);set;\ngui_helper;\nphase;B;random(1);set;\n");
    EXPECT_EQ(keys(parsed->phases()), (std::vector<std::string>{"A"}));
}

TEST_F(TemplateParse, BlocksFolderSets)
{
    CFGREADER folders;
    // A section of the kind blocksfolder makes a set named after its folder, with a block for each
    // item. The section of the kind other makes none.
    const std::string ini = "blocksfolder blocks\\tanks {\n  t1 = light.Group\n  t2 = heavy.Group\n}\n"
                            "other blocks\\skip {\n  x = y\n}\n";
    ASSERT_TRUE(folders.ParseText(ini.data(), ini.size(), "blocksFolder.ini"));
    parsed = parse(std::string(kSet) + "phase;A;random(1);set;in_1;blocks\\tanks;\n"
                                       "phase;B;random(1);nothing;in_1;blocks\\none;\n",
                   nullptr, &folders);
    // B's third word names no set either, but the one message is about the folder: when a fifth
    // word is given, the third is not looked up.
    EXPECT_EQ(log, "[parser]:error: unknown block set 'blocks\\none'\n"
                   "[parser]:error: test.mt:3: statement not read\n");
    EXPECT_EQ(keys(parsed->blockSets()), (std::vector<std::string>{"blocks\\tanks", "set"}));
    const BlockSet& tanks = *parsed->findBlockSet("blocks\\tanks");
    ASSERT_EQ(tanks.blocks().size(), 2u);
    EXPECT_EQ(tanks.blocks()[0]->getName(), "t1");
    // The path is the folder, a backslash and the item's value.
    EXPECT_EQ(tanks.blocks()[0]->getPath(), "blocks\\tanks\\light.Group");
    EXPECT_EQ(tanks.blocks()[1]->getPath(), "blocks\\tanks\\heavy.Group");
    // The folder's blocks are not in the blocks map.
    EXPECT_EQ(parsed->findBlock("t1"), nullptr);
    // A fifth word names the set directly and is kept as the folder.
    const Phase& a = *parsed->findPhase("A");
    EXPECT_EQ(a.getBlockSet(), &tanks);
    EXPECT_EQ(a.getFolder(), "blocks\\tanks");
    EXPECT_EQ(parsed->findPhase("B"), nullptr);
}

TEST_F(TemplateParse, ShippedSampleTemplate)
{
    // The parser is built directly here, because the fixture's parse fixes the file name test.mt
    // and an empty folder for the rule library.
    testing::internal::CaptureStdout();
    TemplateParser parser(GAME_TEST_FILE("/sample.mt"), nullptr, GAME_TEST_FILE("/"), rules);
    // The folder is put in front of "actions.cfg" as it stands, so the caller has to pass it with
    // its closing slash.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("[parser]: processing '") + GAME_TEST_FILE("/actions.cfg") + "'\n");
    ASSERT_NE(parser.getRuleLibrary(), nullptr);
    testing::internal::CaptureStdout();
    parsed = parser.parse(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(parsed, nullptr);
    // These names and the counts below mirror the sample file, so a statement added to it or
    // removed from it has to be followed here.
    EXPECT_EQ(keys(parsed->phases()), (std::vector<std::string>{"convoy", "escort|1", "escort|2", "target"}));
    EXPECT_EQ(keys(parsed->blockSets()), (std::vector<std::string>{"fighters", "targets", "trucks"}));
    EXPECT_EQ(parsed->checks().size(), 3u);
    EXPECT_EQ(parsed->links().size(), 3u);
    EXPECT_EQ(parsed->unlinks().size(), 1u);
    EXPECT_EQ(parsed->cases().size(), 2u);
    EXPECT_EQ(parsed->switches().size(), 1u);
    EXPECT_EQ(parsed->rules().size(), 3u);
    // close drops the rule library along with the open file. The template in parsed is separate
    // and stays until TearDown.
    parser.close();
    EXPECT_EQ(parser.getRuleLibrary(), nullptr);
    EXPECT_FALSE(parser.isOpen());
}

TEST_F(TemplateParse, DestroyingTheTemplateIsLogged)
{
    parsed = parse(kSet);
    testing::internal::CaptureStdout();
    // Reset directly, since release would swallow the message that is checked here. TearDown then
    // finds null.
    parsed.reset();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[core]:info: destroying template data\n");
}
} // namespace
