// The lexer engine on small grammars: longest match with one character of
// look-ahead, ties, terminators, the start tables and disabled tokens.
#include "GrammarTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct SToyCase
{
    const char* grammar;
    const char* source;
    const char* events;  // delivered tokens and failures
    const char* results; // feedChar results other than 1
};

const char* const WORDS = "{l}=[a-z]\n[SP]=' '\n";

std::string lexToy(const std::string& grammar, const std::string& source, std::string* results = nullptr)
{
    CRecordingTokenHandler handler(true);
    CTokenizer tokenizer(&handler, grammar);
    EXPECT_TRUE(handler.messages.empty()) << joined(handler.messages);
    std::vector<std::string> codes = feedText(tokenizer, source, false);
    if (results)
        *results = joined(codes);
    return joined(handler.events);
}

const SToyCase TOY_CASES[] = {
    // A keyword is held while the identifier runs on; the next character
    // decides.
    {"{l}=[a-z]\n[SP]=' '\n[ID]={l}+\n[IF]=if\n", "if iff ifx i ", "IF:if SP:  ID:iff SP:  ID:ifx SP:  ID:i SP: ", ""},
    // Equal length, both ending on the character they do not take: the one
    // defined later wins, whichever it is.
    {"{l}=[a-z]\n[SP]=' '\n[A]={l}+\n[B]={l}+\n", "ab ", "B:ab SP: ", ""},
    {"{l}=[a-z]\n[SP]=' '\n[B]={l}+\n[A]={l}+\n", "ab ", "A:ab SP: ", ""},
    // One that took its last character beats a later one that did not.
    {"{l}=[a-z]\n[SP]=' '\n[KW]=ab\n[ID]={l}+\n", "ab abc ", "KW:ab SP:  ID:abc SP: ", ""},
    // A pending token is dropped when a longer one runs on without a new
    // accept; the longer one failing later is reported, the characters lost.
    {"[A]=a\n[ABC]=abc\n", "abx", "!ABC:ab:x", "0@2"},
    {"[A]=a\n[ABC]=abc\n", "abca", "ABC:abc", ""},
    {"[A]=a\n[ABC]=abc\n", "ax", "A:a", "0@1"},
    // No token can start with the character: refused, nothing reported.
    {"[A]=a\n", "b", "", "0@0"},
    // The first alternative accepted ends a choice, even if a later one would
    // take more.
    {"[T]=(a|(ab))c\n", "ac", "T:ac", ""},
    {"[T]=(a|(ab))c\n", "abc", "!T:a:b", "0@1 0@2"},
    // '|' binds only its neighbours: (a|ab) is (a or a) then b.
    {"[T]=(a|ab)c\n", "abc", "T:abc", ""},
    // a b | c: a, then b or c.
    {"[T]=ab|c\n[U]=x|y|z\n", "abacxyz", "T:ab T:ac U:x U:y U:z", ""},
    // The second a fails T after its first element (not consumed), so it
    // starts T again.
    {"[T]=ab|c\n", "aac", "!T:a:a T:ac", ""},
    // A terminator restarts at every character; the text keeps what the
    // other alternative consumed, the terminator's characters included.
    {"{any}=['\\x1'-'\\xff']\n{l}=[a-z]\n[ID]={l}+\n[C]='<' {any}* | '>'^\n", "<a b>c.", "C:<a b> ID:c", "0@6"},
    {"{any}=['\\x1'-'\\xff']\n{l}=[a-z]\n[ID]={l}+\n[C]=\"/*\" {any}* | (\"*/\")^\n", "/* a **/x/**/y.",
     "C:/* a **/ ID:x C:/**/ ID:y", "0@14"},
    // A token state is reused for every occurrence.
    {"{l}=[a-z]\n[SP]=' '\n[ID]={l}+\n", "ab cde f ", "ID:ab SP:  ID:cde SP:  ID:f SP: ", ""},
    // Without tokens every character is taken.
    {"{l}=[a-z]\n", "a?", "", ""},
    {"", "x", "", ""},
};
} // namespace

TEST(Lexer, ToyGrammars)
{
    for (const SToyCase& c : TOY_CASES)
    {
        std::string results;
        EXPECT_EQ(lexToy(c.grammar, c.source, &results), c.events) << c.grammar << " on " << c.source;
        EXPECT_EQ(results, c.results) << c.grammar << " on " << c.source;
    }
}

TEST(Lexer, TokensThatCannotListTheirFirstCharactersAreTriedEverywhere)
{
    struct SStart
    {
        const char* body;
        const char* first; // empty: any-start list
    };
    const SStart cases[] = {
        {"a", "a"},          {"a+b", "a"},        {"(a|b)c", "ab"},  {"[a-c^b]x", "ac"},
        {"{l}+", "xyz"},     {"a?b", ""},         {"a*b", ""},       {"a^b", ""},
        {"(a|b?)", ""},      {"(a|b*)c", ""},     {"{undefined}", ""}, {"()a", ""},
    };
    for (const SStart& c : cases)
    {
        CRecordingTokenHandler handler(true);
        CTokenizer tokenizer(&handler, std::string("{l}=[x-z]\n[T]=") + c.body + "\n");
        ASSERT_TRUE(handler.messages.empty()) << c.body << ": " << joined(handler.messages);
        const CTState* token = tokenizer.findToken("T").get();
        ASSERT_NE(token, nullptr) << c.body;
        std::string listed;
        for (int b = 0; b < 256; ++b)
        {
            for (const CTState* state : tokenizer.tokensStartingWith(uint8_t(b)))
            {
                EXPECT_EQ(state, token);
                listed.push_back(char(b));
            }
        }
        EXPECT_EQ(listed, c.first) << c.body;
        const bool anyStart = tokenizer.anyStartTokens().size() == 1;
        EXPECT_EQ(anyStart, std::string(c.first).empty()) << c.body;
    }
}

TEST(Lexer, AnyStartTokensMatchAndCanBeDisabled)
{
    CRecordingTokenHandler handler(true);
    CTokenizer tokenizer(&handler, "[OPT]=a?b\n[X]=x\n");
    feedText(tokenizer, "babx", false);
    EXPECT_EQ(joined(handler.events), "OPT:b OPT:ab X:x");

    // Disabled ids are started neither from the table nor from the list.
    handler.events.clear();
    tokenizer.disabledTokens() = {handler.localId("OPT"), handler.localId("X")};
    tokenizer.restart();
    EXPECT_TRUE(tokenizer.activeStates().empty());
    EXPECT_EQ(joined(feedText(tokenizer, "bx", false)), "0@0 0@1");
    EXPECT_TRUE(handler.events.empty());

    tokenizer.disabledTokens().erase(handler.localId("X"));
    tokenizer.restart();
    EXPECT_EQ(joined(feedText(tokenizer, "xb", false)), "0@1");
    EXPECT_EQ(joined(handler.events), "X:x");
}

// Any number of tokens may start with one character: the table entry of a
// byte is a growable list, so the twentieth token is started like the first.
TEST(Lexer, TwentyTokensStartingWithOneCharacterAllStart)
{
    std::string grammar;
    std::string expected;
    for (char c = 'a'; c < 'a' + 20; ++c)
        grammar += std::string("[T_") + c + "]=x" + c + "\n";
    CRecordingTokenHandler handler(true);
    CTokenizer tokenizer(&handler, grammar);
    EXPECT_EQ(tokenizer.tokensStartingWith('x').size(), 20u);
    feedText(tokenizer, "xaxpxqxrxsxt", false);
    EXPECT_EQ(joined(handler.events), "T_a:xa T_p:xp T_q:xq T_r:xr T_s:xs T_t:xt");
}

TEST(Lexer, HandlerThatStopsMakesTheCallerFeedAgain)
{
    CRecordingTokenHandler handler(true);
    handler.stopAt = "ID";
    CTokenizer tokenizer(&handler, std::string(WORDS) + "[ID]={l}+\n");
    EXPECT_EQ(tokenizer.feedChar('a', nullptr), 1);
    EXPECT_EQ(tokenizer.feedChar(' ', nullptr), 2); // not part of the identifier
    EXPECT_EQ(tokenizer.feedChar(' ', nullptr), 1); // fed again: a space
    handler.stopAt = "SP";
    EXPECT_EQ(tokenizer.feedChar(' ', nullptr), 3);
    EXPECT_EQ(joined(handler.events), "ID:a SP:  SP: ");
}

TEST(Lexer, ContextReachesTheHandler)
{
    struct CContextHandler : CTokenHandler
    {
        bool tokenMatched(const CTState*, void* context) override
        {
            seen.push_back(context);
            return true;
        }
        void tokenFailed(const CTState*, void* context, char) override { seen.push_back(context); }
        std::vector<void*> seen;
    } handler;
    CTokenizer tokenizer(&handler, "[A]=a\n[BC]=bc\n");
    int first = 0;
    int second = 0;
    tokenizer.feedChar('a', &first);
    tokenizer.feedChar('b', &first);
    tokenizer.feedChar('x', &second);
    ASSERT_EQ(handler.seen.size(), 2u);
    EXPECT_EQ(handler.seen[0], &first);
    EXPECT_EQ(handler.seen[1], &second);
}
