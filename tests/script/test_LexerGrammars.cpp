// The three token grammars at work: what sources become, the stored and the
// readable grammar texts agreeing on a corpus, and bad or huge input.
#include "script/TokenGrammars.h"

#include "GrammarTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace
{
// Runs the script, directive and macro argument grammars through a real tokenizer and compares
// what the recording handler collected with expected text. Small sources are checked token by
// token, while corpus files are lexed with the stored grammar, its readable form and a reformatted
// copy, whose complete streams must be equal. Further tests drive one tokenizer step by step to
// check disabled tokens, stopping and restarting. The last ones feed megabyte lines, with a time
// limit, and random bytes. A tokenizer keeps its state between feeds, so the order of feeding,
// restart() and changes to the handler matters.
struct SLexCase
{
    ETokenGrammar grammar;
    const char* source;
    const char* tokens; // named tokens and failures, in order
};

// Each expected entry reads name:text, and a failure reads !name:text so far:rejected character.
// In "0b2" the binary token has taken "0b" when the 2 arrives, which gives
// "!ETN_CONST_INT_BIN:0b:2"; the 2 is not lost but starts a token of its own, hence the
// ETN_CONST_INT:2 behind it.
const SLexCase LEX_CASES[] = {
    // Keywords against identifiers: longest match, and a keyword that took
    // its last character beats an identifier that ended without taking one.
    {TG_MAIN, "if iff if1 if(", "ETN_KW_IF:if ETN_ID:iff ETN_ID:if1 ETN_KW_IF:if ETN_BRACEC_OPEN:("},
    {TG_MAIN, "return_ returned return", "ETN_ID:return_ ETN_ID:returned ETN_KW_RETURN:return"},
    {TG_MAIN, "x1>=0x1F", "ETN_ID:x1 ETN_OP_GATEEQ:>= ETN_CONST_INT_HEX:0x1F"},
    {TG_MAIN, "a<<=b->c...d.e", "ETN_ID:a ETN_OP_ASL:<< ETN_OP_ASSIGN:= ETN_ID:b ETN_OP_MEMPTR:-> ETN_ID:c ETN_VAARG:... "
                                "ETN_ID:d ETN_OP_MEM:. ETN_ID:e"},
    {TG_MAIN, "++ -- += -= == != <= || && ! ~ & ^ | ? : % *",
     "ETN_OP_INC:++ ETN_OP_DEC:-- ETN_OP_ASSIGN_ADD:+= ETN_OP_ASSIGN_SUB:-= ETN_OP_EQUAL:== ETN_OP_NOTEQUAL:!= "
     "ETN_OP_LESSEQ:<= ETN_OP_LOR:|| ETN_OP_LAND:&& ETN_OP_NOT:! ETN_OP_BITNOT:~ ETN_OP_AND:& ETN_OP_XOR:^ "
     "ETN_OP_OR:| ETN_OP_IF:? ETN_OP_ELSE:: ETN_OP_MOD:% ETN_OP_MUL:*"},
    {TG_MAIN, "1 017 0b101 0x1f 2.5f .5f 1e3f 1.5e-3f 2. .25 1e3 1.5e+3",
     "ETN_CONST_INT:1 ETN_CONST_INT_OCT:017 ETN_CONST_INT_BIN:0b101 ETN_CONST_INT_HEX:0x1f ETN_CONST_FLOAT:2.5f "
     "ETN_CONST_FLOAT:.5f ETN_CONST_FLOAT_E:1e3f ETN_CONST_FLOAT_E:1.5e-3f ETN_CONST_DOUBLE:2. "
     "ETN_CONST_DOUBLE:.25 ETN_CONST_DOUBLE_E:1e3 ETN_CONST_DOUBLE_E:1.5e+3"},
    {TG_MAIN, "\"a\\\"b\\n\" '\\x41' 'c' '\\0'",
     "ETN_CONST_STRING:\"a\\\"b\\n\" ETN_CONST_CHAR:'\\x41' ETN_CONST_CHAR:'c' ETN_CONST_CHAR:'\\0'"},
    // Comments: a line comment vanishes with its line end; a block comment
    // arrives whole, or up to the end of input when never closed.
    {TG_MAIN, "a // b */ c\nd /* e\n*/ f /**/ g /* h", "ETN_ID:a ETN_ID:d ETN_COMMENT_BLOCK:/* e\n*/ ETN_ID:f "
                                                     "ETN_COMMENT_BLOCK:/**/ ETN_ID:g ETN_COMMENT_BLOCK:/* h"},
    {TG_MAIN, "a/b/ *c", "ETN_ID:a ETN_OP_DIV:/ ETN_ID:b ETN_OP_DIV:/ ETN_OP_MUL:* ETN_ID:c"},
    // Invalid characters run together; '~' is an operator unless more follow.
    {TG_MAIN, "@$` #~~ \x80\xff ~x", "ETN_INVALID:@$` ETN_INVALID:#~~ ETN_INVALID:\x80\xff "
                                     "ETN_OP_BITNOT:~ ETN_ID:x"},
    // Faults reported by the token that rejected the character.
    {TG_MAIN, "\"ab\ncd", "!ETN_CONST_STRING:\"ab:\n ETN_ID:cd"},
    {TG_MAIN, "1.5e;", "!ETN_CONST_DOUBLE_E::; ETN_SEMICOLON:;"},
    {TG_MAIN, "0b2", "!ETN_CONST_INT_BIN:0b:2 ETN_CONST_INT:2"},
    {TG_MAIN, "..x", "!ETN_VAARG:..:x ETN_ID:x"},
    {TG_MAIN, "a\\\nb\r\nc", "ETN_ID:a ETN_ID:b ETN_ID:c"},
    {TG_DIRECTIVE, " X(a,b) a##b #a defined <f.h> \"s\" +-*/ \\\n x // c\n",
     "ETN_PREP_SPACE:  ETN_PREP_ID:X ETN_PREP_BRACEC_OPEN:( ETN_PREP_ID:a ETN_PREP_COMMA:, ETN_PREP_ID:b "
     "ETN_PREP_BRACEC_CLOSE:) ETN_PREP_SPACE:  ETN_PREP_ID:a ETN_PREP_DOUBLEHASH:## ETN_PREP_ID:b ETN_PREP_SPACE:  "
     "ETN_PREP_HASH:# ETN_PREP_ID:a ETN_PREP_SPACE:  ETN_PREP_DEFINED:defined ETN_PREP_SPACE:  "
     "ETN_PREP_FILE_STR:<f.h> ETN_PREP_SPACE:  ETN_PREP_STR:\"s\" ETN_PREP_SPACE:  ETN_PREP_REST:+-*/ "
     "ETN_PREP_SPACE:  ETN_PREP_SPACE:  ETN_PREP_ID:x ETN_PREP_SPACE:  ETN_PREP_NEWLINE_STOP:\n"},
    {TG_DIRECTIVE, "definedX \\ x", "ETN_PREP_ID:definedX ETN_PREP_SPACE:  ETN_PREP_SLASH:\\ ETN_PREP_SPACE:  "
                                    "ETN_PREP_ID:x"},
    {TG_MACRO_ARGUMENT, "(a, (b), {c})\n \"x,y\" +- @ /* z */ // w\n,",
     "ETN_PREP_MBRACEC_OPEN:( ETN_PREP_ID:a ETN_PREP_COMMA:, ETN_PREP_SPACE:  ETN_PREP_MBRACEC_OPEN:( "
     "ETN_PREP_ID:b ETN_PREP_MBRACEC_CLOSE:) ETN_PREP_COMMA:, ETN_PREP_SPACE:  ETN_PREP_MBLOCK_OPEN:{ "
     "ETN_PREP_ID:c ETN_PREP_MBLOCK_CLOSE:} ETN_PREP_MBRACEC_CLOSE:) ETN_PREP_SPACE:  ETN_PREP_STR:\"x,y\" "
     "ETN_PREP_SPACE:  ETN_PREP_REST:+- ETN_PREP_SPACE:  ETN_PREP_REST:@ ETN_PREP_SPACE:  "
     "ETN_COMMENT_BLOCK:/* z */ ETN_PREP_SPACE:  ETN_PREP_COMMA:,"},
};

std::string lex(ETokenGrammar grammar, const std::string& source, std::vector<std::string>* results = nullptr)
{
    CRecordingTokenHandler handler;
    // Tokens that have no script id, such as the white space of the main grammar, are left out, so
    // the expected strings list named tokens and failures alone.
    handler.keepUnnamed(false);
    CTokenizer tokenizer(&handler, tokenGrammarText(grammar));
    std::vector<std::string> codes = feedText(tokenizer, source);
    if (results)
        *results = codes;
    return joined(handler.events);
}

// Everything a tokenizer reports on a source, unnamed tokens included, with
// the unnamed ids replaced by the token names (they differ per tokenizer).
std::string fullStream(const std::string& grammar, const std::string& source)
{
    CRecordingTokenHandler handler;
    CTokenizer tokenizer(&handler, grammar);
    std::vector<std::string> codes = feedText(tokenizer, source);
    // The '#' signs separate events, feedChar results and messages, so two grammars that deliver
    // equal tokens but refuse different characters still give different streams.
    std::string out = joined(handler.events, "|") + "#" + joined(codes) + "#" + joined(handler.messages);
    // Ids below ETN_COUNT are fixed and compared exactly. The others are handed out per handler
    // and may differ between two equal grammars, so they are written as -1.
    for (size_t i = 0; i < handler.ids.size(); ++i)
        out += " " + std::to_string(handler.ids[i] < ETN_COUNT ? handler.ids[i] : -1);
    return out;
}

// The readable grammar as a person would keep it: tabs before each '=' and
// blank lines between the definitions, which the reader drops.
std::string withTabsAndBlankLines(const std::string& grammar)
{
    std::string out;
    for (char c : grammar)
    {
        if (c == '\n')
            out += "\n\t\n";
        else
            out += c;
    }
    size_t pos = 0;
    // "[A]=a" is found at index 2 and becomes "[A]", two tabs and "=a". Adding 4 moves past the
    // bracket, both tabs and the '=', so the search goes on at the body.
    while ((pos = out.find("]=", pos)) != std::string::npos)
    {
        out.insert(pos + 1, "\t\t");
        pos += 4;
    }
    return out;
}

// Each file is run through all three grammars, not just the one it was written for, so a grammar
// also meets text that it has to refuse.
const char* const CORPUS[] = {"unit.scr", "crlf.scr", "faults.scr", "binary.scr", "directive.txt",
                              "macro_arguments.txt"};
} // namespace

TEST(LexerGrammars, SourcesBecomeTheirTokens)
{
    for (const SLexCase& c : LEX_CASES)
        EXPECT_EQ(lex(c.grammar, c.source), c.tokens) << c.source;
}

// The stored text is the reference, and both the plain and the reformatted readable text must
// reproduce its stream. A change to one of the grammars therefore has to be made in its stored and
// its readable form together.
TEST(LexerGrammars, StoredAndReadableGrammarsGiveTheSameTokensOnTheCorpus)
{
    const std::pair<ETokenGrammar, const char*> readable[] = {{TG_MAIN, "main_grammar.txt"},
                                                              {TG_DIRECTIVE, "directive_grammar.txt"},
                                                              {TG_MACRO_ARGUMENT, "macro_argument_grammar.txt"}};
    for (const auto& [grammar, fixture] : readable)
    {
        const std::string plain = readTestFile(fixture);
        const std::string tabbed = withTabsAndBlankLines(plain);
        // If the reformatting changed nothing, the tabbed comparison below would merely repeat the
        // plain one.
        ASSERT_NE(tabbed, plain);
        for (const char* name : CORPUS)
        {
            SCOPED_TRACE(std::string(fixture) + " on " + name);
            const std::string source = readTestFile(std::string("lexer_corpus/") + name);
            ASSERT_FALSE(source.empty());
            const std::string stored = fullStream(tokenGrammarText(grammar), source);
            // Two empty streams would compare equal too, so the reference must first show that the
            // source produced a fair amount of output.
            EXPECT_GT(stored.size(), source.size() / 2);
            EXPECT_EQ(fullStream(plain, source), stored);
            EXPECT_EQ(fullStream(tabbed, source), stored);
        }
    }
}

TEST(LexerGrammars, FileNameTokenOnlyWhenEnabled)
{
    CRecordingTokenHandler handler;
    handler.keepUnnamed(false);
    CTokenizer tokenizer(&handler, tokenGrammarText(TG_DIRECTIVE));
    // With the file name token off, "<a.h>" falls apart into the rest token for '<', '.' and '>'
    // and identifiers between them. The set is changed before restart(), so the tokens started for
    // the next character already follow it.
    tokenizer.disabledTokens().insert(ETN_PREP_FILE_STR);
    tokenizer.restart();
    feedText(tokenizer, " <a.h>\n", false);
    EXPECT_EQ(joined(handler.events), "ETN_PREP_SPACE:  ETN_PREP_REST:< ETN_PREP_ID:a ETN_PREP_REST:. ETN_PREP_ID:h "
                                      "ETN_PREP_REST:> ETN_PREP_NEWLINE_STOP:\n");
    // The same tokenizer goes on, so the old events are cleared first; otherwise the second
    // comparison would still contain the pieces from the first half.
    handler.events.clear();
    tokenizer.disabledTokens().erase(ETN_PREP_FILE_STR);
    tokenizer.restart();
    feedText(tokenizer, " <a.h>\n", false);
    EXPECT_EQ(joined(handler.events), "ETN_PREP_SPACE:  ETN_PREP_FILE_STR:<a.h> ETN_PREP_NEWLINE_STOP:\n");
}

TEST(LexerGrammars, InsideABlockCommentOnlyTheCommentRuns)
{
    CRecordingTokenHandler handler;
    CTokenizer tokenizer(&handler, tokenGrammarText(TG_MAIN));
    feedText(tokenizer, "x /* a\n", false);
    // The input stops inside the comment without being ended, so the state can be inspected: x and
    // the space are finished, and no other token runs beside the comment.
    ASSERT_EQ(tokenizer.activeStates().size(), 1u);
    EXPECT_EQ(tokenizer.activeStates()[0]->id(), ETN_COMMENT_BLOCK);
    feedText(tokenizer, "# b */ y", false);
    EXPECT_TRUE(tokenizer.activeStates().empty() || tokenizer.activeStates()[0]->id() != ETN_COMMENT_BLOCK);
    // The comment is the second to last event because the space behind it is recorded as well,
    // while y is still open: its identifier would end on a following character that is never fed.
    EXPECT_EQ(handler.events[handler.events.size() - 2], "ETN_COMMENT_BLOCK:/* a\n# b */");
}

TEST(LexerGrammars, StoppingAtATokenSaysWhetherItTookTheCharacter)
{
    // An identifier ends on the character after it (2: feed it again); a
    // semicolon ends on its own character (3).
    CRecordingTokenHandler handler;
    handler.stopAt = "ETN_ID";
    CTokenizer tokenizer(&handler, tokenGrammarText(TG_MAIN));
    // Code 2 at index 2 is the ';', which ended "ab" without becoming part of it. feedText does
    // not feed it again, so the next line does that by hand.
    EXPECT_EQ(joined(feedText(tokenizer, "ab;", false)), "2@2");
    EXPECT_EQ(tokenizer.feedChar(';', nullptr), 1);
    handler.stopAt = "ETN_SEMICOLON";
    // Now the semicolon itself stops the lexer. The 3 says that it was consumed, and a caller that
    // fed it again would get a third semicolon.
    EXPECT_EQ(tokenizer.feedChar(';', nullptr), 3);
    EXPECT_EQ(joined(handler.events), "ETN_ID:ab ETN_SEMICOLON:; ETN_SEMICOLON:;");
}

TEST(LexerGrammars, RestartForgetsTheTokenInProgress)
{
    CRecordingTokenHandler handler;
    handler.keepUnnamed(false);
    CTokenizer tokenizer(&handler, tokenGrammarText(TG_MAIN));
    feedText(tokenizer, "abc", false);
    tokenizer.restart();
    // As "if" could still grow into a longer identifier, the keyword is held back and not yet
    // delivered; restart() has to drop this held match as well as the running states.
    feedText(tokenizer, "if", false); // pending keyword, forgotten too
    tokenizer.restart();
    feedText(tokenizer, "de;");
    EXPECT_EQ(joined(handler.events), "ETN_ID:de ETN_SEMICOLON:;");
}

// A whole megabyte on one line is one token with the whole text kept, in
// time linear in the length (a quadratic step would take minutes). Numbers
// run six tokens at once and get a smaller share.
struct SHugeLine
{
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything; the size
    // reaches them as the argument.
    std::string (*make)(size_t size);
    size_t trailing; // characters after the token
};

const SHugeLine HUGE_LINES[] = {
    {"ETN_ID", [](size_t n) { return std::string(n, 'a') + ";"; }, 1},
    {"ETN_CONST_STRING", [](size_t n) { return "\"" + std::string(n, 'b') + "\""; }, 0},
    {"ETN_COMMENT_BLOCK", [](size_t n) { return "/*" + std::string(n, '*'); }, 0},
    {"ETN_INVALID", [](size_t n) { return std::string(n, '@'); }, 0},
    {"ETN_CONST_DOUBLE", [](size_t n) { return std::string(n / 8, '7') + ".5"; }, 0},
};

// GoogleTest finds this overload through the parameter's type and prints the row's name; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const SHugeLine& line, std::ostream* out)
{
    *out << line.name;
}

class LexerHugeLine : public testing::TestWithParam<SHugeLine>
{
};

TEST_P(LexerHugeLine, IsOneTokenInLinearTime)
{
    const size_t size = 1 << 20;
    const SHugeLine& c = GetParam();
    const std::string source = c.make(size);
    struct CLongest : CTokenHandler
    {
        bool tokenMatched(const CTState* state, void*) override
        {
            // Pairs compare by length first and by name only on a tie. The text is read during the
            // call because a token state is reused for its next occurrence.
            if (state->id() < ETN_COUNT)
                longest = std::max(longest, std::make_pair(state->text().size(), state->name()));
            return true;
        }
        // Without this mapping the states would not carry the script ids, and the comparison with
        // ETN_COUNT above could not tell named tokens from the rest.
        int32_t tokenId(const std::string& name) override { return scriptTokenId(name); }
        std::pair<size_t, std::string> longest;
    } handler;
    CTokenizer tokenizer(&handler, tokenGrammarText(TG_MAIN));
    const auto start = std::chrono::steady_clock::now();
    feedText(tokenizer, source);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(handler.longest.second, c.name);
    // For the identifier row the source has 1048577 characters and one trailing, so 1048576 must
    // arrive in one piece. A token split in two would be shorter and fail here.
    EXPECT_EQ(handler.longest.first, source.size() - c.trailing);
    // Linear work takes milliseconds; the bound only has to catch a quadratic
    // step (minutes), with room for a loaded two-core machine.
    EXPECT_LT(seconds, 20.0);
}

// The row names become part of the test names, so they must differ from each other and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(MainGrammar, LexerHugeLine, testing::ValuesIn(HUGE_LINES),
                         [](const testing::TestParamInfo<SHugeLine>& info) { return std::string(info.param.name); });

TEST(LexerGrammars, BinaryInputIsRefusedOrReportedNeverOverRead)
{
    // The seed is fixed and the generator's sequence is defined by the standard, so a failure
    // comes back with the same 262144 bytes.
    std::mt19937 random(1234);
    std::string source(1 << 18, '\0');
    for (char& c : source)
        c = char(random() & 0xFF);
    for (ETokenGrammar grammar : {TG_MAIN, TG_DIRECTIVE, TG_MACRO_ARGUMENT})
    {
        CRecordingTokenHandler handler;
        CTokenizer tokenizer(&handler, tokenGrammarText(grammar));
        size_t tokens = 0;
        for (char c : source)
        {
            int32_t result = tokenizer.feedChar(c, nullptr);
            // This handler never asks to stop, so the codes 2 and 3 must not occur: a byte is
            // either refused with 0 or taken with 1.
            EXPECT_TRUE(result == 0 || result == 1) << result;
        }
        // Despite its name, tokens adds up the lengths of the event strings, token names included;
        // it is not a count of tokens.
        for (const std::string& event : handler.events)
            tokens += event.size();
        EXPECT_GT(handler.events.size(), 1000u);
        EXPECT_GT(tokens, source.size() / 2);
    }
}
