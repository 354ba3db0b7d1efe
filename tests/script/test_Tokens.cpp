// Token kinds, the stored token grammars and the token texts they give.
#include "script/TokenGrammars.h"
#include "script/Tokens.h"

#include "GrammarTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The fixed order of the kinds: the rule grammar names ranges of these ids.
const char* const KIND_NAMES[ETN_COUNT] = {
    "ETN_NONE", "ETN_INVALID", "ETN_COMMENT_BLOCK", "ETN_ID", "ETN_VAARG", "ETN_SEMICOLON", "ETN_COMMA",
    "ETN_BLOCK_OPEN", "ETN_BLOCK_CLOSE", "ETN_BRACEC_OPEN", "ETN_BRACEC_CLOSE", "ETN_BRACES_OPEN",
    "ETN_BRACES_CLOSE", "ETN_KW_FIRST", "ETN_KW_VOID", "ETN_KW_AUTO", "ETN_KW_STRUCT", "ETN_KW_CONTINUE",
    "ETN_KW_CONST", "ETN_KW_SIZEOF", "ETN_KW_TYPENAME", "ETN_KW_RCAST", "ETN_KW_SCAST", "ETN_KW_RETURN",
    "ETN_KW_IF", "ETN_KW_ELSE", "ETN_KW_FOR", "ETN_KW_BREAK", "ETN_KW_ARRAY", "ETN_KW_DO", "ETN_KW_WHILE",
    "ETN_KW_SWITCH", "ETN_KW_CASE", "ETN_KW_DEFAULT", "ETN_KW_ENUM", "ETN_KW_EXTERN", "ETN_KW_EXPORT",
    "ETN_KW_LAST", "ETN_OP_PLUS", "ETN_OP_MINUS", "ETN_OP_MUL", "ETN_OP_DIV", "ETN_OP_MOD", "ETN_OP_NOT",
    "ETN_OP_BITNOT", "ETN_OP_AND", "ETN_OP_XOR", "ETN_OP_OR", "ETN_OP_IF", "ETN_OP_ELSE", "ETN_OP_GATE",
    "ETN_OP_LESS", "ETN_OP_INC", "ETN_OP_DEC", "ETN_OP_ASSIGN", "ETN_OP_ASSIGN_ADD", "ETN_OP_ASSIGN_SUB",
    "ETN_OP_EQUAL", "ETN_OP_NOTEQUAL", "ETN_OP_LESSEQ", "ETN_OP_GATEEQ", "ETN_OP_LOR", "ETN_OP_LAND",
    "ETN_OP_MEMPTR", "ETN_OP_MEM", "ETN_OP_ASL", "ETN_OP_ASR", "ETN_CONST_FIRST", "ETN_CONST_STRING",
    "ETN_CONST_CHAR", "ETN_CONST_INT", "ETN_CONST_INT_BIN", "ETN_CONST_INT_OCT", "ETN_CONST_INT_HEX",
    "ETN_CONST_FLOAT", "ETN_CONST_FLOAT_E", "ETN_CONST_DOUBLE", "ETN_CONST_DOUBLE_E", "ETN_CONST_LAST",
    "ETN_PREP_FIRST", "ETN_PREP_SPACE", "ETN_PREP_ID", "ETN_PREP_COMMA", "ETN_PREP_BRACEC_OPEN",
    "ETN_PREP_BRACEC_CLOSE", "ETN_PREP_HASH", "ETN_PREP_DOUBLEHASH", "ETN_PREP_REST", "ETN_PREP_NEWLINE_STOP",
    "ETN_PREP_SLASH", "ETN_PREP_STR", "ETN_PREP_FILE_STR", "ETN_PREP_DEFINED", "ETN_PREP_MBRACEC_OPEN",
    "ETN_PREP_MBRACEC_CLOSE", "ETN_PREP_MBLOCK_OPEN", "ETN_PREP_MBLOCK_CLOSE", "ETN_PREP_LAST",
};

const ETokenGrammar GRAMMARS[] = {TG_MAIN, TG_DIRECTIVE, TG_MACRO_ARGUMENT};

const char* fixtureName(ETokenGrammar grammar)
{
    switch (grammar)
    {
    case TG_MAIN: return "main_grammar.txt";
    case TG_DIRECTIVE: return "directive_grammar.txt";
    case TG_MACRO_ARGUMENT: return "macro_argument_grammar.txt";
    }
    return "";
}

// Display text of every named token id below ETN_COUNT of a tokenizer.
std::map<int32_t, std::string> tokenTexts(const CTokenizer& tokenizer)
{
    std::map<int32_t, std::string> texts;
    for (const auto& [name, token] : tokenizer.tokens())
    {
        if (token->id() < ETN_COUNT)
            texts[token->id()] = token->displayText();
    }
    return texts;
}
} // namespace

TEST(Tokens, EveryKindNameMapsToTheIdOfItsPosition)
{
    for (int32_t id = 0; id < ETN_COUNT; ++id)
    {
        SCOPED_TRACE(KIND_NAMES[id]);
        EXPECT_EQ(tokenKindId(KIND_NAMES[id]), id);
        ASSERT_NE(tokenKind(id), nullptr);
        EXPECT_STREQ(tokenKind(id)->name, KIND_NAMES[id]);
        EXPECT_EQ(tokenKind(id)->id, id);
    }
    EXPECT_EQ(tokenKind(-1), nullptr);
    EXPECT_EQ(tokenKind(ETN_COUNT), nullptr);
    EXPECT_EQ(tokenKindId("newline"), -1);
    EXPECT_EQ(tokenKindId(""), -1);
}

TEST(Tokens, ExactlyTheKindsWithOwnTextCarryText)
{
    std::set<int32_t> carrying = {ETN_ID, ETN_PREP_ID, ETN_PREP_REST, ETN_PREP_STR, ETN_PREP_FILE_STR};
    for (int32_t id = ETN_CONST_STRING; id <= ETN_CONST_DOUBLE_E; ++id)
        carrying.insert(id);
    for (int32_t id = 0; id < ETN_COUNT; ++id)
        EXPECT_EQ(tokenCarriesText(id), carrying.count(id) == 1) << KIND_NAMES[id];
    EXPECT_FALSE(tokenCarriesText(ETN_COUNT));
}

TEST(Tokens, UnnamedTokensGetFreshIdsFromNinetyEightOn)
{
    EXPECT_EQ(scriptTokenId("ETN_KW_EXPORT"), ETN_KW_EXPORT);
    const int32_t first = scriptTokenId("space");
    const int32_t second = scriptTokenId("space");
    EXPECT_GE(first, ETN_COUNT);
    EXPECT_GT(second, first);

    // A second tokenizer on the same grammar: same named ids, new unnamed ones.
    CRecordingTokenHandler handler;
    CTokenizer one(&handler, tokenGrammarText(TG_MAIN));
    CTokenizer two(&handler, tokenGrammarText(TG_MAIN));
    EXPECT_EQ(one.findToken("ETN_ID")->id(), ETN_ID);
    EXPECT_EQ(two.findToken("ETN_ID")->id(), ETN_ID);
    EXPECT_GT(one.findToken("newline")->id(), second);
    EXPECT_GT(two.findToken("newline")->id(), one.findToken("line_comment")->id());
}

TEST(TokenGrammars, HexDecoding)
{
    struct SCase
    {
        const char* hex;
        const char* text;
        bool ok;
    };
    const SCase cases[] = {
        {"", "", true},
        {"414243", "ABC", true},
        {"0a0d7e", "\n\r~", true},
        {"5b5d3d", "[]=", true},
        {"414", "A", false},     // odd length
        {"41zz", "A", false},    // not a digit
        {"4A", "", false},       // upper case is not a digit of the stored texts
    };
    for (const SCase& c : cases)
    {
        std::string out = "junk";
        EXPECT_EQ(decodeHexText(c.hex, out), c.ok) << c.hex;
        EXPECT_EQ(out, c.text) << c.hex;
    }
}

TEST(TokenGrammars, StoredTextsDecodeToTheReadableGrammars)
{
    for (ETokenGrammar grammar : GRAMMARS)
    {
        std::string decoded;
        EXPECT_TRUE(decodeHexText(tokenGrammarHex(grammar), decoded));
        EXPECT_EQ(decoded, readTestFile(fixtureName(grammar))) << grammar;
        EXPECT_EQ(tokenGrammarText(grammar), decoded);
    }
    EXPECT_TRUE(tokenGrammarHex(ETokenGrammar(191)).empty());
}

TEST(TokenGrammars, TheGrammarsReadWithoutErrorsAndDefineTheirKinds)
{
    std::set<int32_t> main;
    for (int32_t id = ETN_INVALID; id < ETN_CONST_LAST; ++id)
    {
        if (id != ETN_KW_FIRST && id != ETN_KW_LAST && id != ETN_CONST_FIRST)
            main.insert(id);
    }
    std::set<int32_t> directive = {ETN_INVALID, ETN_COMMENT_BLOCK};
    for (int32_t id = ETN_PREP_SPACE; id <= ETN_PREP_DEFINED; ++id)
        directive.insert(id);
    const std::set<int32_t> macroArgument = {ETN_INVALID,        ETN_COMMENT_BLOCK,     ETN_PREP_SPACE,
                                             ETN_PREP_ID,        ETN_PREP_COMMA,        ETN_PREP_REST,
                                             ETN_PREP_STR,       ETN_PREP_MBRACEC_OPEN, ETN_PREP_MBRACEC_CLOSE,
                                             ETN_PREP_MBLOCK_OPEN, ETN_PREP_MBLOCK_CLOSE};
    const std::set<int32_t>* expected[] = {&main, &directive, &macroArgument};
    for (int i = 0; i < 3; ++i)
    {
        CRecordingTokenHandler handler;
        CTokenizer tokenizer(&handler, tokenGrammarText(GRAMMARS[i]));
        EXPECT_TRUE(handler.messages.empty()) << joined(handler.messages);
        std::set<int32_t> named;
        for (const auto& [id, text] : tokenTexts(tokenizer))
            named.insert(id);
        EXPECT_EQ(named, *expected[i]) << GRAMMARS[i];
        EXPECT_TRUE(tokenizer.anyStartTokens().empty());
    }
}

TEST(TokenGrammars, TokenTextsOfTheKinds)
{
    CRecordingTokenHandler handler;
    std::map<int32_t, std::string> texts;
    for (ETokenGrammar grammar : GRAMMARS)
    {
        CTokenizer tokenizer(&handler, tokenGrammarText(grammar));
        for (const auto& [id, text] : tokenTexts(tokenizer))
        {
            // Where two grammars define the same kind they give it one text.
            auto known = texts.emplace(id, text);
            EXPECT_EQ(known.first->second, text) << KIND_NAMES[id];
        }
    }
    const std::pair<int32_t, const char*> expected[] = {
        {ETN_INVALID, ""}, {ETN_COMMENT_BLOCK, ""}, {ETN_ID, ""}, {ETN_VAARG, "..."}, {ETN_SEMICOLON, ";"},
        {ETN_COMMA, ","}, {ETN_BLOCK_OPEN, "{"}, {ETN_BLOCK_CLOSE, "}"}, {ETN_BRACEC_OPEN, "("},
        {ETN_BRACEC_CLOSE, ")"}, {ETN_BRACES_OPEN, "["}, {ETN_BRACES_CLOSE, "]"}, {ETN_KW_VOID, "void"},
        {ETN_KW_AUTO, "auto"}, {ETN_KW_STRUCT, "struct"}, {ETN_KW_CONTINUE, "continue"}, {ETN_KW_CONST, "const"},
        {ETN_KW_SIZEOF, "sizeof"}, {ETN_KW_TYPENAME, "typename"}, {ETN_KW_RCAST, "reinterpret_cast"},
        {ETN_KW_SCAST, "static_cast"}, {ETN_KW_RETURN, "return"}, {ETN_KW_IF, "if"}, {ETN_KW_ELSE, "else"},
        {ETN_KW_FOR, "for"}, {ETN_KW_BREAK, "break"}, {ETN_KW_ARRAY, "array"}, {ETN_KW_DO, "do"},
        {ETN_KW_WHILE, "while"}, {ETN_KW_SWITCH, "switch"}, {ETN_KW_CASE, "case"}, {ETN_KW_DEFAULT, "default"},
        {ETN_KW_ENUM, "enum"}, {ETN_KW_EXTERN, "extern"}, {ETN_KW_EXPORT, "export"}, {ETN_OP_PLUS, "+"},
        {ETN_OP_MINUS, "-"}, {ETN_OP_MUL, "*"}, {ETN_OP_DIV, "/"}, {ETN_OP_MOD, "%"}, {ETN_OP_NOT, "!"},
        {ETN_OP_BITNOT, "~"}, {ETN_OP_AND, "&"}, {ETN_OP_XOR, "^"}, {ETN_OP_OR, "|"}, {ETN_OP_IF, "?"},
        {ETN_OP_ELSE, ":"}, {ETN_OP_GATE, ">"}, {ETN_OP_LESS, "<"}, {ETN_OP_INC, "++"}, {ETN_OP_DEC, "--"},
        {ETN_OP_ASSIGN, "="}, {ETN_OP_ASSIGN_ADD, "+="}, {ETN_OP_ASSIGN_SUB, "-="}, {ETN_OP_EQUAL, "=="},
        {ETN_OP_NOTEQUAL, "!="}, {ETN_OP_LESSEQ, "<="}, {ETN_OP_GATEEQ, ">="}, {ETN_OP_LOR, "||"},
        {ETN_OP_LAND, "&&"}, {ETN_OP_MEMPTR, "->"}, {ETN_OP_MEM, "."}, {ETN_OP_ASL, "<<"}, {ETN_OP_ASR, ">>"},
        {ETN_CONST_STRING, "const char *"}, {ETN_CONST_CHAR, "const"}, {ETN_CONST_INT, "const"},
        {ETN_CONST_INT_BIN, "const"}, {ETN_CONST_INT_OCT, "const"}, {ETN_CONST_INT_HEX, "const"},
        {ETN_CONST_FLOAT, "const"}, {ETN_CONST_FLOAT_E, "const"}, {ETN_CONST_DOUBLE, "const"},
        {ETN_CONST_DOUBLE_E, "const"}, {ETN_PREP_SPACE, " "}, {ETN_PREP_ID, ""}, {ETN_PREP_COMMA, ","},
        {ETN_PREP_BRACEC_OPEN, "("}, {ETN_PREP_BRACEC_CLOSE, ")"}, {ETN_PREP_HASH, ""},
        {ETN_PREP_DOUBLEHASH, ""}, {ETN_PREP_REST, ""}, {ETN_PREP_NEWLINE_STOP, ""}, {ETN_PREP_SLASH, "\\"},
        {ETN_PREP_STR, "string"}, {ETN_PREP_FILE_STR, "file"}, {ETN_PREP_DEFINED, "defined"},
        {ETN_PREP_MBRACEC_OPEN, "("}, {ETN_PREP_MBRACEC_CLOSE, ")"}, {ETN_PREP_MBLOCK_OPEN, "{"},
        {ETN_PREP_MBLOCK_CLOSE, "}"},
    };
    EXPECT_EQ(texts.size(), std::size(expected));
    for (const auto& [id, text] : expected)
        EXPECT_EQ(texts[id], text) << KIND_NAMES[id];
}
