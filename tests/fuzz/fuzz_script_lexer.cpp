// Fuzz target of the script lexer and parser engines. Any bytes are fed to
// the three tokenizers of the preprocessor; the main tokenizer's tokens are
// then parsed with a statement grammar whose top rule takes any token it
// cannot place, so the parse must always reach the end of the tokens.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "script/Lexer.h"
#include "script/Parser.h"
#include "script/TokenGrammars.h"
#include "script/Tokens.h"

#include "FuzzCheck.h"

namespace
{
const char STATEMENTS[] =
    "root = ({sentence} | {junk})*[ETN_NONE]<\n"
    "sentence = {block} | {kw_if} | {kw_while} | {func} | {statement}\n"
    "block = [ETN_BLOCK_OPEN]{sentence}*[ETN_BLOCK_CLOSE]\n"
    "kw_if = [ETN_KW_IF][ETN_BRACEC_OPEN]{expression}[ETN_BRACEC_CLOSE]{sentence}([ETN_KW_ELSE]{sentence})?\n"
    "kw_while = [ETN_KW_WHILE][ETN_BRACEC_OPEN]{expression}[ETN_BRACEC_CLOSE]{sentence}\n"
    "func = [ETN_KW_AUTO,ETN_KW_VOID][ETN_ID][ETN_BRACEC_OPEN]{args}?[ETN_BRACEC_CLOSE]({block}|[ETN_SEMICOLON])\n"
    "args = [ETN_ID]([ETN_COMMA][ETN_ID])*([ETN_COMMA][ETN_VAARG])?\n"
    "statement = {expr_chars}*[ETN_SEMICOLON]\n"
    "expression = ({expr_block} | {expr_chars})+\n"
    "expr_block = [ETN_BRACEC_OPEN]({expr_block} | {expr_chars})*[ETN_BRACEC_CLOSE]\n"
    "expr_chars = [ETN_ID,ETN_KW_SIZEOF, ETN_OP_PLUS-ETN_CONST_DOUBLE_E, ETN_BRACES_OPEN-ETN_BRACES_CLOSE, ETN_COMMA]\n"
    "junk = [ETN_INVALID-ETN_CONST_LAST]\n";

// Collects the named tokens as the preprocessor would (comments dropped).
class CTokens : public CTokenHandler
{
public:
    bool tokenMatched(const CTState* state, void*) override
    {
        check(state->id() >= 0);
        check(state->text().size() <= fed);
        if (state->id() < ETN_COUNT)
        {
            check(!state->text().empty());
            if (state->id() != ETN_COMMENT_BLOCK)
                ids.push_back(state->id());
        }
        return true;
    }
    void tokenFailed(const CTState* state, void*, char) override { check(state->text().size() <= fed); }
    void printMessage(const char*, int32_t) override { abort(); } // the stored grammars read cleanly
    int32_t tokenId(const std::string& name) override { return scriptTokenId(name); }

    std::vector<int32_t> ids;
    size_t fed = 0;
};

// Checks every callback against the token array; commits the failures of
// the statement rules as the compiler does for its errors.
class CRules : public CParseHandler
{
public:
    void elementMatched(const CGroupPState* rule, SParsePathEntry* path, int32_t depth, int32_t index,
                        int32_t count) override
    {
        checkCall(rule, path, depth, index, count);
    }
    void ruleMatched(const CGroupPState* rule, SParsePathEntry* path, int32_t depth, int32_t index,
                     int32_t count) override
    {
        checkCall(rule, path, depth, index, count);
    }
    bool ruleFailed(const CGroupPState* rule, SParsePathEntry* path, int32_t depth, int32_t index,
                    bool deep) override
    {
        checkCall(rule, path, depth, index, 0);
        const std::string& name = rule->name();
        return deep || name == "block" || name == "kw_if" || name == "func";
    }
    void printMessage(const char*, int32_t) override { abort(); }
    int32_t ruleId(const std::string&) override { return 0; }
    int32_t tokenId(const std::string& name) override { return tokenKindId(name); }

    void checkCall(const CGroupPState* rule, SParsePathEntry* path, int32_t depth, int32_t index, int32_t count)
    {
        check(depth >= 1 && path[depth - 1].m_pRule == rule);
        check(index >= 0 && count >= 0 && int64_t(index) + count <= tokens);
    }

    int32_t tokens = 0;
};
// Built once: the three tokenizers and the parser, as one compile owns them.
struct SEngines
{
    CTokens mainTokens;
    CTokens otherTokens;
    CRules rules;
    CTokenizer main{&mainTokens, tokenGrammarText(TG_MAIN)};
    CTokenizer directive{&otherTokens, tokenGrammarText(TG_DIRECTIVE)};
    CTokenizer macroArguments{&otherTokens, tokenGrammarText(TG_MACRO_ARGUMENT)};
    CParser parser{&rules, STATEMENTS};
};

void feed(CTokenizer& tokenizer, CTokens& tokens, const uint8_t* data, size_t size)
{
    tokenizer.restart();
    tokens.ids.clear();
    tokens.fed = 0;
    for (size_t i = 0; i <= size; ++i)
    {
        ++tokens.fed;
        const int32_t result = tokenizer.feedChar(i < size ? char(data[i]) : '\0', nullptr);
        check(result >= 0 && result <= 3);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SEngines* engines = new SEngines;
    feed(engines->directive, engines->otherTokens, data, size);
    feed(engines->macroArguments, engines->otherTokens, data, size);
    feed(engines->main, engines->mainTokens, data, size);

    std::vector<int32_t>& ids = engines->mainTokens.ids;
    ids.push_back(ETN_NONE);
    engines->rules.tokens = int32_t(ids.size());
    check(engines->parser.root() != nullptr);
    check(engines->parser.parse(ids.data(), int32_t(ids.size())) == int32_t(ids.size()));
    return 0;
}
