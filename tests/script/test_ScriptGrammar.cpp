// The statement grammar: the stored text, the rule ids, and which sentence
// forms it accepts.
#include "script/ScriptGrammar.h"

#include "GrammarTestSupport.h"
#include "PreprocessorTestSupport.h"

#include "script/Parser.h"
#include "script/Tokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
// Records the statement rules that completed, in order.
class CSentenceRecorder : public CParseHandler
{
public:
    // The parser calls this for every rule that completes, helper rules included, so the list
    // below filters out all but whole statements.
    void ruleMatched(const CGroupPState* rule, SParsePathEntry*, int32_t, int32_t, int32_t) override
    {
        // A name used in the sentence table further down must also be listed here. Otherwise an
        // expectation that the rule is absent would pass without testing anything.
        static const std::set<std::string> statements = {
            "single_expression_no_array", "single_init_array", "single_create_array", "exception_symbols",
            "block", "kw_if", "kw_for", "kw_do", "kw_while", "kw_switch", "kw_case", "kw_default", "kw_return",
            "kw_else", "kw_break", "kw_continue", "kw_const", "kw_array", "kw_enum", "kw_struct", "func_decl",
            "func_def", "ext_vars", "ext_func"};
        if (statements.count(rule->name()))
            matched.push_back(rule->name());
    }
    void printMessage(const char* text, int32_t) override { messages.push_back(text); }
    // Rule and token names in the grammar text are turned into ids through these two callbacks, so
    // the parser works with the same numbers as the script tables.
    int32_t ruleId(const std::string& name) override { return scriptRuleId(name); }
    int32_t tokenId(const std::string& name) override { return scriptTokenId(name); }

    std::vector<std::string> matched;
    std::vector<std::string> messages;
};

// Runs source text through the preprocessor, hands the token kinds to a fresh parser and returns
// the completed statement rules in order. The grammar can be swapped to compare two texts.
std::vector<std::string> sentences(const std::string& source, const std::string& grammar = scriptGrammarText())
{
    auto run = preprocessText(source);
    std::vector<int32_t> kinds;
    // Only the kinds are passed on. The grammar therefore decides without seeing the spelling or
    // value of a token.
    for (const STokenRecord& token : run->tokens.records())
        kinds.push_back(token.m_iKind);
    // Declared before the parser, which keeps a pointer to it, and so destroyed after it.
    CSentenceRecorder recorder;
    CParser parser(&recorder, grammar);
    parser.parse(kinds.data(), int32_t(kinds.size()));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(recorder.messages.empty()) << recorder.messages.front();
    return recorder.matched;
}

// Tells whether a rule completed at least once; order and repetition do not matter.
bool has(const std::vector<std::string>& list, const char* name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}
} // namespace

TEST(ScriptGrammar, StoredTextIsTheReadableGrammar)
{
    // The embedded copy and the readable file must be changed together, or this comparison fails.
    EXPECT_EQ(scriptGrammarText(), readTestFile("compiler/script_grammar.txt"));
    // Each byte takes two hex digits, so an odd length would mean a damaged text.
    EXPECT_EQ(scriptGrammarHex().size() % 2, 0u);
}

TEST(ScriptGrammar, RuleIds)
{
    // Ids run from 1 without gaps, and each name must lead back to the id it came from.
    for (int32_t id = 1; id <= RULE_COUNT; ++id)
    {
        ASSERT_NE(scriptRuleName(id), nullptr);
        EXPECT_EQ(scriptRuleId(scriptRuleName(id)), id);
    }
    EXPECT_EQ(scriptRuleId("root"), RULE_ROOT);
    EXPECT_EQ(scriptRuleId("kw_continue"), RULE_KW_CONTINUE);
    EXPECT_EQ(scriptRuleName(0), nullptr);
    EXPECT_EQ(scriptRuleName(59), nullptr);
    // An unknown name is not an error: it receives a new id above the fixed ones, and the next
    // unknown name a higher one. The two calls must stay in this order for the comparison below.
    const int32_t first = scriptRuleId("no_such_rule");
    const int32_t second = scriptRuleId("");
    EXPECT_GE(first, 59);
    EXPECT_GT(second, first);

    // Every rule of the grammar gets its fixed id; nothing fails to read.
    CSentenceRecorder recorder;
    // The constructor reads the whole grammar and reports problems through printMessage, so an
    // empty message list means that every rule was understood.
    CParser parser(&recorder, scriptGrammarText());
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(parser.rules().size(), size_t(RULE_COUNT));
    for (const auto& [name, rule] : parser.rules())
        EXPECT_EQ(rule->id(), scriptRuleId(name)) << name;
    // Stops the test here if there is no root, because the next line dereferences it.
    ASSERT_TRUE(parser.root());
    EXPECT_EQ(parser.root()->name(), "root");
}

TEST(ScriptGrammar, SentenceForms)
{
    // Some rows mark limits of the grammar. A trailing comma is accepted in an enum but not in an
    // array initialiser. A for loop may leave out its step, but "for (;;)" is refused. A case
    // label may be "a[1]" but not "(1)".
    const struct
    {
        const char* source;
        // Rules that must complete somewhere in the source; others may complete as well. An else
        // that follows an if is consumed by the kw_if rule, so kw_else is absent there and appears
        // only when the else stands alone.
        std::vector<const char*> present;
        // Naming exception_symbols here requires that no token had to be skipped as unexpected.
        std::vector<const char*> absent;
    } cases[] = {
        {"x = 1;", {"single_expression_no_array"}, {"exception_symbols"}},
        {"a = {1, {2, 3}};", {"single_init_array"}, {"exception_symbols"}},
        {"a = {1, 2,};", {}, {"single_init_array"}},
        {"a = array<int>[2][n + 1];", {"single_create_array"}, {"exception_symbols"}},
        {"enum E { A, B = 2, };", {"kw_enum"}, {"exception_symbols"}},
        {"enum E { A = (1) };", {}, {"kw_enum"}},
        {"for (;;) x;", {}, {"kw_for"}},
        {"for (i = 0; i < n;) x;", {"kw_for"}, {"exception_symbols"}},
        {"switch (x) { case (1): y; }", {}, {"kw_case"}},
        {"switch (x) { case a[1]: y; default: z; }", {"kw_case", "kw_default", "kw_switch"}, {"exception_symbols"}},
        {"array", {"kw_array"}, {"exception_symbols"}},
        {"else x;", {"kw_else", "single_expression_no_array"}, {"kw_if"}},
        {"} x;", {"exception_symbols", "single_expression_no_array"}, {}},
        {"@ x;", {"single_expression_no_array"}, {}},
        {"if (a) x; else { y; }", {"kw_if", "block"}, {"kw_else"}},
        {"do x; while (a);", {"kw_do"}, {"exception_symbols"}},
        {"while (a) { break; continue; }", {"kw_while", "kw_break", "kw_continue"}, {"exception_symbols"}},
        {"auto f(a, b = g(1, 2), ...) { return a; }", {"func_def", "kw_return"}, {"exception_symbols"}},
        {"void f();", {"func_decl"}, {"func_def"}},
        {"extern a, b;", {"ext_vars"}, {"exception_symbols"}},
        {"extern auto g(x);", {"ext_func"}, {"ext_vars"}},
        {"const x = 1;", {"kw_const"}, {"exception_symbols"}},
        {"struct { a; b, c = {1}; } S;", {"kw_struct"}, {"exception_symbols"}},
    };
    for (const auto& c : cases)
    {
        // Each source gets its own recorder and parser, so a rejected sentence cannot affect the
        // next row.
        const std::vector<std::string> matched = sentences(c.source);
        for (const char* name : c.present)
            EXPECT_TRUE(has(matched, name)) << c.source << ": " << name;
        for (const char* name : c.absent)
            EXPECT_FALSE(has(matched, name)) << c.source << ": " << name;
    }
}

TEST(ScriptGrammar, BlanksInRuleBodiesDoNotMatter)
{
    std::string packed = scriptGrammarText();
    // Removes spaces only; line breaks stay in the text.
    packed.erase(std::remove(packed.begin(), packed.end(), ' '), packed.end());
    // The whole ordered lists are compared, so a rule completing in a different order would be
    // noticed too.
    for (const char* source : {"x = 1; if (a) { y = {1, 2}; } else z;", "auto f(a) { return a; } f(2);",
                               "switch (x) { case 1: break; }"})
        EXPECT_EQ(sentences(source, packed), sentences(source)) << source;
}
