// The parser engine on a toy rule grammar: every mark, ordered choice, deep
// failure and recovery, with the callbacks recorded in the order they come.
#include "GrammarTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
enum EToyToken
{
    END = 0,
    ID,
    NUM,
    EQ,
    LP,
    RP,
    COMMA,
    SEMI,
    A,
    B,
    X,
    Y,
    Z,
};

// Records "E:rule.element@index+count", "M:rule@index+count" and
// "F:rule@index" ("!" when deep); commits the failures of chosen rules.
class CRecordingParseHandler : public CParseHandler
{
public:
    void elementMatched(const CGroupPState* rule, SParsePathEntry* path, int32_t depth, int32_t index,
                        int32_t count) override
    {
        check(rule, path, depth);
        ++path[depth - 1].m_aWords[0];
        events.push_back("E:" + rule->name() + "." + std::to_string(path[depth - 1].m_iElement) + "@" +
                         std::to_string(index) + "+" + std::to_string(count));
    }
    void ruleMatched(const CGroupPState* rule, SParsePathEntry* path, int32_t depth, int32_t index,
                     int32_t count) override
    {
        check(rule, path, depth);
        elementCounts.push_back(path[depth - 1].m_aWords[0]);
        events.push_back("M:" + rule->name() + "@" + std::to_string(index) + "+" + std::to_string(count));
    }
    bool ruleFailed(const CGroupPState* rule, SParsePathEntry* path, int32_t depth, int32_t index,
                    bool deep) override
    {
        check(rule, path, depth);
        events.push_back("F:" + rule->name() + "@" + std::to_string(index) + (deep ? "!" : ""));
        return commit.count(rule->name()) == 1;
    }
    void printMessage(const char* text, int32_t flag) override
    {
        EXPECT_EQ(flag, 1);
        events.push_back(std::string("P:") + text);
    }
    int32_t ruleId(const std::string& name) override { return name.empty() ? 0 : 100 + int32_t(rules.size()); }
    int32_t tokenId(const std::string& name) override
    {
        static const std::map<std::string, int32_t> ids = {
            {"END", END}, {"ID", ID}, {"NUM", NUM},     {"EQ", EQ},   {"LP", LP}, {"RP", RP}, {"COMMA", COMMA},
            {"SEMI", SEMI}, {"A", A}, {"B", B},         {"X", X},     {"Y", Y},   {"Z", Z}};
        auto found = ids.find(name);
        return found == ids.end() ? -100 : found->second;
    }

    // The path ends with the calling rule; the entries below are the rules
    // that are matching it, and only named rules are on it.
    void check(const CGroupPState* rule, SParsePathEntry* path, int32_t depth)
    {
        ASSERT_GT(depth, 0);
        EXPECT_EQ(path[depth - 1].m_pRule, rule);
        for (int32_t i = 0; i < depth; ++i)
            EXPECT_FALSE(path[i].m_pRule->name().empty());
        maxDepth = std::max(maxDepth, depth);
    }

    std::vector<std::string> events;
    std::vector<int64_t> elementCounts;
    std::set<std::string> commit;
    std::set<std::string> rules;
    int32_t maxDepth = 0;
};

const char* const STATEMENTS = "; statements, with a recovery point at the end\n"
                               "root = ({stmt} | {junk})*[END]<\n"
                               "stmt = {assign} | {call}\n"
                               "assign = [ID][EQ]{expr}[SEMI]\n"
                               "call = [ID][LP]{args}?[RP][SEMI]\n"
                               "args = {expr}([COMMA]{expr})*\n"
                               "expr = ([ID] | [NUM])+\n"
                               "junk = [ID-SEMI]\n";

struct SParseCase
{
    const char* grammar;
    std::vector<int32_t> tokens;
    std::set<std::string> commit;
    int32_t result;
    const char* events;
};

const SParseCase PARSE_CASES[] = {
    {STATEMENTS,
     {ID, EQ, NUM, SEMI, END},
     {},
     5,
     "E:assign.0@0+1 E:assign.1@1+1 E:expr.0@2+1 M:expr@2+1 E:assign.2@2+1 E:assign.3@3+1 M:assign@0+4 "
     "E:stmt.0@0+4 E:root.0@0+4 E:root.1@4+1 M:root@0+5"},
    // Ordered choice backtracks: assign fails after moving (reported, not
    // committed), then call matches from the same place. Callbacks of the
    // failed attempt stay reported.
    {STATEMENTS,
     {ID, LP, ID, COMMA, NUM, RP, SEMI, END},
     {},
     8,
     "E:assign.0@0+1 F:assign@1 E:call.0@0+1 E:call.1@1+1 E:expr.0@2+1 M:expr@2+1 E:args.0@2+1 E:expr.0@4+1 "
     "M:expr@4+1 E:args.1@3+2 M:args@2+3 E:call.2@2+3 E:call.3@5+1 E:call.4@6+1 M:call@0+7 E:stmt.1@0+7 "
     "E:root.0@0+7 E:root.1@7+1 M:root@0+8"},
    // An optional element that does not match reports nothing; a rule that
    // fails at its first element without moving reports no failure.
    {STATEMENTS,
     {ID, LP, RP, SEMI, END},
     {},
     5,
     "E:assign.0@0+1 F:assign@1 E:call.0@0+1 E:call.1@1+1 E:call.3@2+1 E:call.4@3+1 M:call@0+4 E:stmt.1@0+4 "
     "E:root.0@0+4 E:root.1@4+1 M:root@0+5"},
    // Recovery: the committed error skips its tokens, the end token does not
    // match, so the statements go on after the skipped tokens.
    {STATEMENTS,
     {ID, EQ, SEMI, ID, EQ, NUM, SEMI, END},
     {"assign"},
     8,
     "E:assign.0@0+1 E:assign.1@1+1 F:assign@2 E:junk.0@2+1 M:junk@2+1 E:assign.0@3+1 E:assign.1@4+1 "
     "E:expr.0@5+1 M:expr@5+1 E:assign.2@5+1 E:assign.3@6+1 M:assign@3+4 E:stmt.0@3+4 E:root.0@2+5 "
     "E:root.1@7+1 M:root@0+8"},
    // The same error left plain: junk takes the tokens one by one.
    {STATEMENTS,
     {ID, EQ, SEMI, END},
     {},
     4,
     "E:assign.0@0+1 E:assign.1@1+1 F:assign@2 E:call.0@0+1 F:call@1 E:junk.0@0+1 M:junk@0+1 E:junk.0@1+1 "
     "M:junk@1+1 E:junk.0@2+1 M:junk@2+1 E:root.0@0+3 E:root.1@3+1 M:root@0+4"},
    // A deep failure of the first alternative ends the choice at once.
    {"r = {a} | {b}\na = [X][Y]\nb = [X]\n", {X, Z}, {"a"}, -3, "E:a.0@0+1 F:a@1"},
    {"r = {a} | {b}\na = [X][Y]\nb = [X]\n", {X, Z}, {}, 1, "E:a.0@0+1 F:a@1 E:b.0@0+1 M:b@0+1 E:r.1@0+1"},
    // A committed inner failure makes the enclosing failure deep.
    {"outer = [A] {inner} [B]\ninner = [X][Y]\n",
     {A, X, Z},
     {"inner"},
     -4,
     "E:outer.0@0+1 E:inner.0@1+1 F:inner@2 F:outer@2!"},
    // Repetition marks.
    {"p = [X]+[Y]\n", {X, X, Y}, {}, 3, "E:p.0@0+2 E:p.1@2+1 M:p@0+3"},
    {"p = [X]+[Y]\n", {Y}, {}, -1, ""},
    {"p = [X]*[Y]?[Z]\n", {Z}, {}, 1, "E:p.2@0+1 M:p@0+1"},
    {"p = [X]*[Y]?[Z]\n", {X, X, X, Y, Z}, {}, 5, "E:p.0@0+3 E:p.1@3+1 E:p.2@4+1 M:p@0+5"},
    // With nothing left every list fails; all-optional still matches 0.
    {"opt = [X]?[Y]*\n", {}, {}, 0, "M:opt@0+0"},
    {"one = [X]\n", {}, {}, -1, ""},
    // A recovery mark without a deep failure before it is simply passed.
    {"s = [A]*[END]<[B]\n", {A, B}, {}, 2, "E:s.0@0+1 E:s.2@1+1 M:s@0+2"},
    // Ranges: inclusive, as written; a reversed range matches nothing.
    {"r = [Z-X]|[A-B]\n", {B}, {}, 1, "E:r.1@0+1"},
    {"r = [Z-X]|[A-B]\n", {Y}, {}, -1, ""},
    // A repeated element that matches nothing (a match all the same) ends
    // its repetition instead of matching again at the same place.
    {"r = ([X]?)*[Y]\n", {Y}, {}, 1, "E:r.0@0+0 E:r.1@0+1 M:r@0+1"},
    // Links resolve by name, also to rules defined later; an unknown one is
    // reported at every attempt.
    {"r = ({nope} | [X])+\n", {X, X}, {}, 2,
     "P:Referenced rule 'nope' not found P:Referenced rule 'nope' not found E:r.0@0+2 M:r@0+2"},
};
} // namespace

TEST(Parser, CallbacksOnTheToyGrammar)
{
    for (const SParseCase& c : PARSE_CASES)
    {
        CRecordingParseHandler handler;
        handler.commit = c.commit;
        CParser parser(&handler, c.grammar);
        ASSERT_TRUE(handler.events.empty()) << joined(handler.events);
        const int32_t result = parser.parse(c.tokens.data(), int32_t(c.tokens.size()));
        SCOPED_TRACE(c.grammar);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(joined(handler.events), c.events);
    }
}

TEST(Parser, PathEntriesBelongToTheHandler)
{
    CRecordingParseHandler handler;
    CParser parser(&handler, STATEMENTS);
    const int32_t tokens[] = {ID, LP, ID, COMMA, NUM, RP, SEMI, ID, EQ, NUM, SEMI, END};
    EXPECT_EQ(parser.parse(tokens, 12), 12);
    // Words start at 0 for every entry and keep what the handler wrote until
    // the rule completes: the counts of elementMatched calls of expr, expr,
    // args, call, expr, assign and root.
    const std::vector<int64_t> counts = {1, 1, 2, 5, 1, 4, 2};
    EXPECT_EQ(handler.elementCounts, counts);
    EXPECT_EQ(handler.maxDepth, 5); // root, stmt, call, args, expr
}

TEST(Parser, SingleTokens)
{
    CRecordingParseHandler handler;
    CParser parser(&handler, "once = [X]\nmore = [X]+\nopt = [X]?\ntwo = [X,Y]\nsame = [X-X]\nlink = {more}\n"
                             "choice = [X] | [Y]\nrepeated = ([X])*\nmissing = {nowhere}\n");
    const std::pair<const char*, int32_t> cases[] = {
        {"once", X}, {"more", X}, {"opt", 0}, {"two", 0}, {"same", X}, {"link", X}, {"choice", 0},
        {"repeated", 0}, {"missing", 0},
    };
    for (const auto& [rule, token] : cases)
        EXPECT_EQ(parser.findRule(rule)->singleToken(), token) << rule;
    EXPECT_EQ(joined(handler.events), "P:Referenced rule 'nowhere' not found");
}

TEST(Parser, RuleIdsComeFromTheHandler)
{
    struct CIds : CParseHandler
    {
        int32_t ruleId(const std::string& name) override
        {
            names.push_back(name);
            return int32_t(names.size());
        }
        int32_t tokenId(const std::string& name) override { return name == "T" ? 7 : -1; }
        std::vector<std::string> names;
    } handler;
    CParser parser(&handler, "top = {sub} [T]\nsub = [T]\n");
    EXPECT_EQ(parser.findRule("top")->id(), 1);
    EXPECT_EQ(parser.findRule("top")->elements()[0]->name(), "sub");
    EXPECT_EQ(std::count(handler.names.begin(), handler.names.end(), "sub"), 2); // the link and the rule
    const int32_t tokens[] = {7, 7};
    EXPECT_EQ(parser.parse(tokens, 2), 2);
}

// Nesting deeper than the parser's limit fails to match instead of
// exhausting the stack; nesting within it matches.
TEST(Parser, DeepNestingFailsInsteadOfOverflowing)
{
    CRecordingParseHandler handler;
    CParser parser(&handler, "nest = [LP] {nest}? [RP]\n");
    for (int levels : {10, 1000, 100000})
    {
        std::vector<int32_t> tokens(size_t(levels), LP);
        tokens.insert(tokens.end(), size_t(levels), RP);
        const int32_t result = parser.parse(tokens.data(), int32_t(tokens.size()));
        if (levels <= CParser::MAX_MATCH_DEPTH)
            EXPECT_EQ(result, 2 * levels);
        else
            EXPECT_LT(result, 0);
    }
    CParser loop(&handler, "a = {b}\nb = {a}\n");
    const int32_t tokens[] = {X};
    EXPECT_EQ(loop.parse(tokens, 1), -1);
    EXPECT_EQ(loop.findRule("a")->singleToken(), 0);
}

TEST(Parser, TheBuiltInHandlerDoesNothing)
{
    CParser parser(nullptr, "r = [x] [y]?\n");
    EXPECT_EQ(parser.handler()->ruleFailed(parser.root().get(), nullptr, 0, 0, false), false);
    const int32_t tokens[] = {parser.root()->elements()[0]->singleToken()};
    EXPECT_EQ(parser.parse(tokens, 1), 1);
}
