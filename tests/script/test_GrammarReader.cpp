// The grammar readers: scanning, error texts, character classes and how
// bodies become groups.
#include "script/GrammarText.h"

#include "GrammarTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct SReaderCase
{
    // One grammar line, read on its own by a fresh tokenizer or parser.
    const char* line;
    const char* message; // empty: no message
};

// The constructor reads the whole grammar and reports through the handler, so the messages are
// complete as soon as the tokenizer exists. Every one must carry flag 1.
std::vector<std::string> tokenGrammarMessages(const std::string& grammar)
{
    CRecordingTokenHandler handler(true);
    CTokenizer tokenizer(&handler, grammar);
    for (int32_t flag : handler.flags)
        EXPECT_EQ(flag, 1);
    return handler.messages;
}

// Collects messages and gives tokens predictable ids. All rules share id 0, so the tests tell
// rules apart by name.
class CRecordingParseHandler : public CParseHandler
{
public:
    void printMessage(const char* text, int32_t flag) override
    {
        messages.push_back(text);
        EXPECT_EQ(flag, 1);
    }
    int32_t ruleId(const std::string&) override { return 0; }
    // The id is the code of the first character, so the list [a,c-e] can be checked as the ranges
    // 'a' to 'a' and 'c' to 'e'.
    int32_t tokenId(const std::string& name) override { return name.empty() ? 0 : int32_t(name[0]); }
    std::vector<std::string> messages;
};

std::vector<std::string> ruleGrammarMessages(const std::string& grammar)
{
    CRecordingParseHandler handler;
    CParser parser(&handler, grammar);
    return handler.messages;
}

// Expects a defined class that holds exactly one character range; another kind of element makes
// the cast throw. The reference points into the tokenizer and is valid only as long as that lives.
const CCharRangeTState& classRange(const CTokenizer& tokenizer, const char* name)
{
    const auto& group = *tokenizer.findClass(name);
    EXPECT_EQ(group.elements().size(), 1u);
    return dynamic_cast<const CCharRangeTState&>(*group.elements().at(0));
}

std::string acceptedBytes(const CCharRangeTState& range)
{
    std::string bytes;
    // The counter is an int because a uint8_t would wrap to 0 after 255 and never end the loop.
    // Bytes come out ascending and once each, whatever order the class lists them in.
    for (int c = 0; c < 256; ++c)
    {
        if (range.matches(uint8_t(c)))
            bytes.push_back(char(c));
    }
    return bytes;
}

// Shape of a state graph: sequences as (a b), alternations as <a|b>,
// characters as themselves, classes as [], links as {name}, lists as [];
// marks follow their element.
std::string shape(const CTState& state);
// Both overloads have to be declared before groupShape. They live in this unnamed namespace, not
// in that of the state types, so the template's call finds only those already declared. The
// recursion through nested groups depends on it.
std::string shape(const CPState& state);

// A group: a sequence as (a b), an alternation as <a|b>.
template <class Group> std::string groupShape(const Group& group)
{
    std::string out = group.isAlternation() ? "<" : "(";
    for (size_t i = 0; i < group.elements().size(); ++i)
        out += (i ? (group.isAlternation() ? "|" : " ") : "") + shape(*group.elements()[i]);
    return out + (group.isAlternation() ? ">" : ")");
}

// The element's mark after it; marks[repetition].
template <class State> std::string marked(std::string out, const State& state, const char (&marks)[5])
{
    // The first entry of marks is only a filler, kept out of the text by this test. The parameter
    // type demands exactly five entries, so a new repetition kind means extending both tables.
    if (state.repetition() != REP_ONCE)
        out += marks[state.repetition()];
    return out;
}

// Tries the single character, then the range, and takes anything else for a group without
// checking. A new kind of state needs its own test before that last cast.
std::string shape(const CTState& state)
{
    static const char MARKS[] = {0, '?', '*', '+', '^'};
    if (const auto* c = dynamic_cast<const CCharTState*>(&state))
        return marked(std::string(1, char(c->character())), state, MARKS);
    if (dynamic_cast<const CCharRangeTState*>(&state))
        return marked("[]", state, MARKS);
    return marked(groupShape(static_cast<const CGroupTState&>(state)), state, MARKS);
}

// The same walk for rules, with '<' in place of '^' as the last mark. A link is printed by name
// and not followed, so rules that refer to each other cannot make this recurse forever.
std::string shape(const CPState& state)
{
    static const char MARKS[] = {0, '?', '*', '+', '<'};
    if (dynamic_cast<const CTokenRangePState*>(&state))
        return marked("[]", state, MARKS);
    if (dynamic_cast<const CLinkPState*>(&state))
        return marked("{" + state.name() + "}", state, MARKS);
    return marked(groupShape(static_cast<const CGroupPState&>(state)), state, MARKS);
}
} // namespace

TEST(GrammarReader, LinesAndScanning)
{
    // The five lines are "a", "b", an empty one, "c\rd" and "e": empty lines count, and a carriage
    // return is removed only directly before a line feed.
    EXPECT_EQ(splitGrammarLines("a\r\nb\n\nc\rd\ne").size(), 5u);
    EXPECT_EQ(std::string(splitGrammarLines("a\r\nb")[0]), "a");
    EXPECT_EQ(std::string(splitGrammarLines("x\r\n")[0]), "x");
    EXPECT_EQ(std::string(splitGrammarLines("c\rd\n")[0]), "c\rd");

    struct SScan
    {
        const char* line;
        const char* chars;
        // One digit per scanned character, 1 if it came from inside quotes. In 'a b'c the blank is
        // kept and the result is 1110, while blanks and tabs outside quotes disappear.
        const char* quoted;
    };
    const SScan scans[] = {
        {" a\tb c ", "abc", "000"},
        {"'a b'c", "a bc", "1110"},
        {"\"it's\"", "it's", "1111"},
        {"'\\r\\n\\t\\\\'", "\r\n\t\\", "1111"},
        {"'\\x41\\x7e\\x1'", "A~\x01", "111"},
        {"'\\x7E'", "\x07" "E", "11"},      // upper-case digits are no digits
        {"'\\x'a", std::string("\0a", 2).c_str(), "10"},
        {"'\\\\n'", "\\\n", "11"},           // \n is replaced before \\.
        {"a\\nb", "a\\nb", "0000"},          // escapes only inside quotes
        {"'ab\\n", "ab\\n", "1111"},         // unterminated: kept, no escapes
    };
    for (const SScan& s : scans)
    {
        SGrammarText text = scanGrammarLine(s.line);
        std::string quoted;
        for (char q : text.quoted)
            quoted.push_back(q ? '1' : '0');
        EXPECT_EQ(quoted, s.quoted) << s.line;
        if (std::string(s.line) == "'\\x'a")
            EXPECT_EQ(text.chars, std::string("\0a", 2));
        else
            EXPECT_EQ(text.chars, s.chars) << s.line;
    }
}

TEST(GrammarReader, ANameEndsAtItsMarkOutsideParenthesesAndQuotes)
{
    struct SFind
    {
        const char* line;
        size_t from;
        char wanted;
        // Positions count scanned characters, where quotes are already gone and an escape has
        // become one character.
        size_t at;
    };
    // The search includes the position from. In "[X(])]=a" the bracket at 3 is inside parentheses
    // and is passed over, so the answer is 5.
    const SFind finds[] = {
        {"a=b", 0, '=', 1},
        {"(a=b)=c", 0, '=', 5},     // inside parentheses it is no mark
        {"'='a=b", 0, '=', 2},      // nor quoted ("=" scans to one character)
        {"a", 0, '=', 1},           // missing: the size
        {"[X(])]=a", 1, ']', 5},    // the closing bracket of a token's name
        {"[X]=a", 3, ']', 5},       // from past the first: none, the size
        {"{X}=a", 1, '}', 2},
    };
    for (const SFind& f : finds)
        EXPECT_EQ(findOutsideParentheses(scanGrammarLine(f.line), f.from, f.wanted), f.at) << f.line;
}

TEST(GrammarReader, TokenGrammarErrors)
{
    // Messages quote the scanned line and not the source: blanks outside quotes are gone, quotes
    // are removed and '\x41' shows as A. Order matters besides the totals, since "a)(" has one
    // bracket of each kind and is still unmatched.
    const SReaderCase cases[] = {
        {"[X]=(a", "Error: unmatched (): [X]=(a\n"},
        {"[X]=a)(", "Error: unmatched (): [X]=a)(\n"},
        {"[X]=[a", "Error: unmatched []: [X]=[a\n"},
        {"{X}={a", "Error: unmatched {}, {X}={a\n"},
        {"[X]=([a)", "Error: unmatched []: [X]=([a)\n"},
        {"[X] = ( 'a b'  ", "Error: unmatched (): [X]=(a b\n"},
        {"[X]='\\x41'(", "Error: unmatched (): [X]=A(\n"},
        {"[]=a", "Error: undefined rule/token name, []=a\n"},
        {"[,shown]=a", "Error: undefined rule/token name, [,shown]=a\n"},
        {"[X]=", "Error: nothing to define, [X]=\n"},
        {"[X]", "Error: nothing to define, [X]\n"},
        {"[X]:a", "Error: = expected after ']', [X]:a\n"},
        {"{x}:a", "Error: = expected after '}', {x}:a\n"},
        {"[X]='('", ""},   // quoted brackets are not counted
        {"x=y(", "Error: unmatched (): x=y(\n"},
        {"x=y", ""},       // neither class nor token: ignored
        {";[X]=(", ""},    // comment
        {" \t ", ""},
        {"", ""},
    };
    for (const SReaderCase& c : cases)
    {
        std::vector<std::string> messages = tokenGrammarMessages(c.line);
        EXPECT_EQ(joined(messages), c.message) << c.line;
    }
    // Classes and tokens are checked for duplicates separately: {x} and [X] each raise their own
    // message. The blank between the two messages comes from joined.
    EXPECT_EQ(joined(tokenGrammarMessages("{x}=a\n{x}=b\n[X]=a\n[X]=b\n")),
              "Error: duplicate rule name, {x}=b\n Error: duplicate token name, [X]=b\n");

    // The first definition stays; the reader goes on after an error.
    CRecordingTokenHandler handler(true);
    // Two messages are due, for the unmatched [Y] and for the second [X]. Feeding "azb" then gives
    // X for a and Z for z, but nothing for b, because the refused definition left no trace.
    CTokenizer tokenizer(&handler, "[X]=a\n[Y]=(\n[X]=b\n[Z]=z\n");
    EXPECT_EQ(handler.messages.size(), 2u);
    feedText(tokenizer, "azb", false);
    EXPECT_EQ(joined(handler.events), "X:a Z:z");
    EXPECT_EQ(tokenizer.findToken("Y"), nullptr);
}

TEST(GrammarReader, RuleGrammarErrors)
{
    // A rule name is whatever stands before the first '=' outside parentheses, up to a comma. An
    // empty name is an error, and so is an empty body.
    const SReaderCase cases[] = {
        {"a=({b}", "Error: unmatched (): a=({b}\n"},
        {"a=[b", "Error: unmatched []: a=[b\n"},
        {"a={b", "Error: unmatched {}, a={b\n"},
        {"=[b]", "Error: undefined rule name, =[b]\n"},
        {",x=[b]", "Error: undefined rule name, ,x=[b]\n"},
        {"a", "Error: nothing to define, a\n"},
        {"a=", "Error: nothing to define, a=\n"},
        {"a(=)=[b]", ""}, // '=' inside parentheses belongs to the name
        {"a = [b] | '{'", ""},
        {"; a=(", ""},
        {"   ", ""},
    };
    for (const SReaderCase& c : cases)
        EXPECT_EQ(joined(ruleGrammarMessages(c.line)), c.message) << c.line;
    EXPECT_EQ(joined(ruleGrammarMessages("a=[b]\na=[c]\n")), "Error: duplicate rule name, a=[c]\n");

    CRecordingParseHandler handler;
    // The root is the first rule that was read successfully, so the broken line does not count.
    // The part of a name after the comma is dropped, and the repeated first is refused, which
    // leaves two rules.
    CParser parser(&handler, "bad=(\nfirst,ignored=[x]\nsecond=[y]\nfirst=[z]\n");
    ASSERT_NE(parser.root(), nullptr);
    EXPECT_EQ(parser.root()->name(), "first");
    EXPECT_EQ(parser.rules().size(), 2u);

    // Without one valid rule there is no root, and parse answers -1 for any input instead of
    // following a null root.
    CParser empty(&handler, "bad=(\n");
    EXPECT_EQ(empty.root(), nullptr);
    const int32_t tokens[] = {1};
    EXPECT_EQ(empty.parse(tokens, 1), -1);
}

TEST(GrammarReader, OverlongLinesAreReportedAndDropped)
{
    // The four characters of "[T]=" come on top, so this line is four over the limit. With
    // TOKEN_LINE_LIMIT - 4 letters the line has exactly the permitted length and passes. The rule
    // lines work the same way with the two characters of "r=".
    const std::string token = "[T]=" + std::string(TOKEN_LINE_LIMIT, 'a');
    EXPECT_EQ(joined(tokenGrammarMessages(token)), "Error: line too long, " + token + "\n");
    EXPECT_TRUE(tokenGrammarMessages("[T]=" + std::string(TOKEN_LINE_LIMIT - 4, 'a')).empty());
    const std::string rule = "r=" + std::string(RULE_LINE_LIMIT, 'a');
    EXPECT_EQ(joined(ruleGrammarMessages(rule)), "Error: line too long, " + rule + "\n");
    EXPECT_TRUE(ruleGrammarMessages("r=" + std::string(RULE_LINE_LIMIT - 2, 'a')).empty());
}

// A class may copy classes that copy classes; a definition that would grow
// beyond what a token can sensibly hold is refused instead of exhausting
// memory.
TEST(GrammarReader, ExplodingClassCopiesAreRefused)
{
    std::string grammar = "{c0}=[a]\n";
    // Each class copies the one before it twice, so the size doubles with every line: c1 would
    // hold 2 copies of [a], c10 1024 and c24 2 to the power of 24, or 16777216.
    for (int i = 1; i <= 24; ++i)
        grammar += "{c" + std::to_string(i) + "}={c" + std::to_string(i - 1) + "}{c" + std::to_string(i - 1) + "}\n";
    std::vector<std::string> messages = tokenGrammarMessages(grammar);
    ASSERT_FALSE(messages.empty());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves open which class is the first to be refused.
    EXPECT_EQ(messages[0].rfind("Error: definition too large, ", 0), 0u) << messages[0];
}

TEST(GrammarReader, ClassRanges)
{
    struct SClass
    {
        const char* body;
        // Listed in ascending order to match acceptedBytes. As a C string it cannot name byte 0,
        // so classes that accept 0 are checked further down by their stored ranges.
        const char* bytes; // accepted bytes, ranges written out
    };
    // Bytes 126 to 255, built here because writing them out would be unreadable. The table keeps
    // only a pointer into this string, so it has to outlive the table.
    const std::string high = [] {
        std::string s;
        for (int c = 126; c < 256; ++c)
            s.push_back(char(c));
        return s;
    }();
    // Characters after '^' are taken out again: [a-e^b-d] leaves a and e. A quoted '-' is an
    // ordinary character, while an unquoted one between two characters makes a range. Outside
    // quotes a backslash stands for itself.
    const SClass cases[] = {
        {"['\\x7e'-'\\xff']", high.c_str()},
        {"['\\x1']", "\x01"},
        {"['\\x7E']", "\x07" "E"},
        {"[a-d]", "abcd"},
        {"[d-a]", "abcd"}, // stored ascending
        {"[a-c^b]", "ac"},
        {"[a-e^b-d]", "ae"},
        {"['-']", "-"},
        {"[+'-']", "+-"},
        {"['\\x0'-'\\x0'x]", "x"}, // 0 to 0 is not stored
        {"[abfrntv\\ \"'\" '\"' ?]", "\"'?\\abfnrtv"},
    };
    for (const SClass& c : cases)
    {
        CRecordingTokenHandler handler(true);
        CTokenizer tokenizer(&handler, std::string("{c}=") + c.body + "\n");
        ASSERT_TRUE(handler.messages.empty()) << c.body;
        EXPECT_EQ(acceptedBytes(classRange(tokenizer, "c")), c.bytes) << c.body;
    }

    // '-' first ranges from 0, '-' last (or before '^') up to 255.
    CRecordingTokenHandler handler(true);
    // The class cut shows that '^' closes an open range: x runs to 255, and z is then excluded
    // although it lies inside that range.
    CTokenizer tokenizer(&handler, "{lo}=[-c]\n{hi}=[x-]\n{cut}=[x-^z]\n");
    const auto& lo = classRange(tokenizer, "lo");
    // Asserted, because the next line reads the first range.
    ASSERT_EQ(lo.includedRanges().size(), 1u);
    EXPECT_EQ(lo.includedRanges()[0], std::make_pair(uint8_t(0), uint8_t('c')));
    EXPECT_TRUE(lo.includedSingles().empty());
    EXPECT_EQ(classRange(tokenizer, "hi").includedRanges()[0], std::make_pair(uint8_t('x'), uint8_t(255)));
    const auto& cut = classRange(tokenizer, "cut");
    EXPECT_EQ(cut.includedRanges()[0], std::make_pair(uint8_t('x'), uint8_t(255)));
    EXPECT_EQ(cut.excludedSingles(), "z");
    EXPECT_TRUE(cut.matches('y'));
    EXPECT_FALSE(cut.matches('z'));
}

TEST(GrammarReader, BodiesBecomeGroups)
{
    // One body serves both grammars, which must group it alike; only the printed elements differ.
    struct SShape
    {
        const char* body;
        const char* tokenShape;
        const char* ruleShape;
    };
    // Token bodies over characters, rule bodies over [x] lists.
    const SShape cases[] = {
        {"x", "(x)", "([])"},                    // one element stays a sequence
        {"x y | z", "(x <y|z>)", "([] <[]|[]>)"},
        {"x | y | z", "<x|y|z>", "<[]|[]|[]>"},
        {"x y |", "(x y)", "([] [])"},           // a trailing '|' is dropped
        {"x | y z | w", "(<x|y> <z|w>)", "(<[]|[]> <[]|[]>)"},
        {"a b | c d e | f", "(a <b|c> d <e|f>)", "([] <[]|[]> [] <[]|[]>)"},
        {"x* | y+", "<(x*)|(y+)>", "<([]*)|([]+)>"},
        {"(x y)? z", "((x y)? z)", "(([] [])? [])"},
    };
    for (const SShape& c : cases)
    {
        std::string tokenBody = c.body;
        CRecordingTokenHandler tokens(true);
        CTokenizer tokenizer(&tokens, "[T]=" + tokenBody + "\n");
        ASSERT_NE(tokenizer.findToken("T"), nullptr) << c.body;
        EXPECT_EQ(shape(*tokenizer.findToken("T")), c.tokenShape) << c.body;

        std::string ruleBody;
        // Turns each letter into a one-token list and copies everything else, so "x y | z" becomes
        // "[x] [y] | [z]" and the marks and bars keep their places.
        for (char ch : tokenBody)
            ruleBody += (ch >= 'a' && ch <= 'z') ? std::string("[") + ch + "]" : std::string(1, ch);
        CParseHandler rules;
        CParser parser(&rules, "r=" + ruleBody + "\n");
        ASSERT_NE(parser.root(), nullptr) << ruleBody;
        EXPECT_EQ(shape(*parser.root()), c.ruleShape) << ruleBody;
    }

    // A terminator alternative keeps its mark on the wrapper; a class
    // reference is a copy inside a sequence that carries the mark.
    CRecordingTokenHandler handler(true);
    // The mark of {c}* sits on the copy, not on the class, so U can use the same class with '+'.
    // The undefined {missing} is left out without a message, which is why U ends after its first
    // element.
    CTokenizer tokenizer(&handler, "{c}=[a]\n[T]=x {c}* | y^\n[U]={c}+{missing}?\n");
    EXPECT_EQ(shape(*tokenizer.findToken("T")), "(x <((([]))*)|(y^)^>)");
    EXPECT_EQ(shape(*tokenizer.findToken("U")), "((([]))+)");
    EXPECT_TRUE(handler.messages.empty());

    // Rule grammar: links carry the rule name, lists their ranges.
    CRecordingParseHandler ruleHandler;
    // The link names a rule that is defined only on the next line. Its '<' is a repetition mark,
    // printed after the name.
    CParser parser(&ruleHandler, "r={later}<[a,c-e,,x]?\nlater=[b]\n");
    EXPECT_EQ(shape(*parser.root()), "({later}< []?)");
    const auto& list = dynamic_cast<const CTokenRangePState&>(*parser.root()->elements()[1]);
    // A single name becomes a range with equal ends, and the empty entry between the two commas
    // adds no range. The letters are the ids that the recording handler's tokenId returns.
    const std::vector<CTokenRangePState::SRange> ranges = {{'a', 'a'}, {'c', 'e'}, {'x', 'x'}};
    EXPECT_EQ(list.ranges(), ranges);
}
