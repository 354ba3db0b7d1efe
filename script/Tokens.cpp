// The token-kind table and the name map over it.
#include "script/Tokens.h"

#include <atomic>
#include <string>
#include <unordered_map>

namespace
{
const STokenKind TOKEN_KINDS[ETN_COUNT] = {
    {ETN_NONE, "ETN_NONE", 0},
    {ETN_INVALID, "ETN_INVALID", 0},
    {ETN_COMMENT_BLOCK, "ETN_COMMENT_BLOCK", 0},
    {ETN_ID, "ETN_ID", 1},
    {ETN_VAARG, "ETN_VAARG", 0},
    {ETN_SEMICOLON, "ETN_SEMICOLON", 0},
    {ETN_COMMA, "ETN_COMMA", 0},
    {ETN_BLOCK_OPEN, "ETN_BLOCK_OPEN", 0},
    {ETN_BLOCK_CLOSE, "ETN_BLOCK_CLOSE", 0},
    {ETN_BRACEC_OPEN, "ETN_BRACEC_OPEN", 0},
    {ETN_BRACEC_CLOSE, "ETN_BRACEC_CLOSE", 0},
    {ETN_BRACES_OPEN, "ETN_BRACES_OPEN", 0},
    {ETN_BRACES_CLOSE, "ETN_BRACES_CLOSE", 0},
    {ETN_KW_FIRST, "ETN_KW_FIRST", 0},
    {ETN_KW_VOID, "ETN_KW_VOID", 0},
    {ETN_KW_AUTO, "ETN_KW_AUTO", 0},
    {ETN_KW_STRUCT, "ETN_KW_STRUCT", 0},
    {ETN_KW_CONTINUE, "ETN_KW_CONTINUE", 0},
    {ETN_KW_CONST, "ETN_KW_CONST", 0},
    {ETN_KW_SIZEOF, "ETN_KW_SIZEOF", 0},
    {ETN_KW_TYPENAME, "ETN_KW_TYPENAME", 0},
    {ETN_KW_RCAST, "ETN_KW_RCAST", 0},
    {ETN_KW_SCAST, "ETN_KW_SCAST", 0},
    {ETN_KW_RETURN, "ETN_KW_RETURN", 0},
    {ETN_KW_IF, "ETN_KW_IF", 0},
    {ETN_KW_ELSE, "ETN_KW_ELSE", 0},
    {ETN_KW_FOR, "ETN_KW_FOR", 0},
    {ETN_KW_BREAK, "ETN_KW_BREAK", 0},
    {ETN_KW_ARRAY, "ETN_KW_ARRAY", 0},
    {ETN_KW_DO, "ETN_KW_DO", 0},
    {ETN_KW_WHILE, "ETN_KW_WHILE", 0},
    {ETN_KW_SWITCH, "ETN_KW_SWITCH", 0},
    {ETN_KW_CASE, "ETN_KW_CASE", 0},
    {ETN_KW_DEFAULT, "ETN_KW_DEFAULT", 0},
    {ETN_KW_ENUM, "ETN_KW_ENUM", 0},
    {ETN_KW_EXTERN, "ETN_KW_EXTERN", 0},
    {ETN_KW_EXPORT, "ETN_KW_EXPORT", 0},
    {ETN_KW_LAST, "ETN_KW_LAST", 0},
    {ETN_OP_PLUS, "ETN_OP_PLUS", 0},
    {ETN_OP_MINUS, "ETN_OP_MINUS", 0},
    {ETN_OP_MUL, "ETN_OP_MUL", 0},
    {ETN_OP_DIV, "ETN_OP_DIV", 0},
    {ETN_OP_MOD, "ETN_OP_MOD", 0},
    {ETN_OP_NOT, "ETN_OP_NOT", 0},
    {ETN_OP_BITNOT, "ETN_OP_BITNOT", 0},
    {ETN_OP_AND, "ETN_OP_AND", 0},
    {ETN_OP_XOR, "ETN_OP_XOR", 0},
    {ETN_OP_OR, "ETN_OP_OR", 0},
    {ETN_OP_IF, "ETN_OP_IF", 0},
    {ETN_OP_ELSE, "ETN_OP_ELSE", 0},
    {ETN_OP_GATE, "ETN_OP_GATE", 0},
    {ETN_OP_LESS, "ETN_OP_LESS", 0},
    {ETN_OP_INC, "ETN_OP_INC", 0},
    {ETN_OP_DEC, "ETN_OP_DEC", 0},
    {ETN_OP_ASSIGN, "ETN_OP_ASSIGN", 0},
    {ETN_OP_ASSIGN_ADD, "ETN_OP_ASSIGN_ADD", 0},
    {ETN_OP_ASSIGN_SUB, "ETN_OP_ASSIGN_SUB", 0},
    {ETN_OP_EQUAL, "ETN_OP_EQUAL", 0},
    {ETN_OP_NOTEQUAL, "ETN_OP_NOTEQUAL", 0},
    {ETN_OP_LESSEQ, "ETN_OP_LESSEQ", 0},
    {ETN_OP_GATEEQ, "ETN_OP_GATEEQ", 0},
    {ETN_OP_LOR, "ETN_OP_LOR", 0},
    {ETN_OP_LAND, "ETN_OP_LAND", 0},
    {ETN_OP_MEMPTR, "ETN_OP_MEMPTR", 0},
    {ETN_OP_MEM, "ETN_OP_MEM", 0},
    {ETN_OP_ASL, "ETN_OP_ASL", 0},
    {ETN_OP_ASR, "ETN_OP_ASR", 0},
    {ETN_CONST_FIRST, "ETN_CONST_FIRST", 0},
    {ETN_CONST_STRING, "ETN_CONST_STRING", 1},
    {ETN_CONST_CHAR, "ETN_CONST_CHAR", 1},
    {ETN_CONST_INT, "ETN_CONST_INT", 1},
    {ETN_CONST_INT_BIN, "ETN_CONST_INT_BIN", 1},
    {ETN_CONST_INT_OCT, "ETN_CONST_INT_OCT", 1},
    {ETN_CONST_INT_HEX, "ETN_CONST_INT_HEX", 1},
    {ETN_CONST_FLOAT, "ETN_CONST_FLOAT", 1},
    {ETN_CONST_FLOAT_E, "ETN_CONST_FLOAT_E", 1},
    {ETN_CONST_DOUBLE, "ETN_CONST_DOUBLE", 1},
    {ETN_CONST_DOUBLE_E, "ETN_CONST_DOUBLE_E", 1},
    {ETN_CONST_LAST, "ETN_CONST_LAST", 0},
    {ETN_PREP_FIRST, "ETN_PREP_FIRST", 0},
    {ETN_PREP_SPACE, "ETN_PREP_SPACE", 0},
    {ETN_PREP_ID, "ETN_PREP_ID", 1},
    {ETN_PREP_COMMA, "ETN_PREP_COMMA", 0},
    {ETN_PREP_BRACEC_OPEN, "ETN_PREP_BRACEC_OPEN", 0},
    {ETN_PREP_BRACEC_CLOSE, "ETN_PREP_BRACEC_CLOSE", 0},
    {ETN_PREP_HASH, "ETN_PREP_HASH", 0},
    {ETN_PREP_DOUBLEHASH, "ETN_PREP_DOUBLEHASH", 0},
    {ETN_PREP_REST, "ETN_PREP_REST", 1},
    {ETN_PREP_NEWLINE_STOP, "ETN_PREP_NEWLINE_STOP", 0},
    {ETN_PREP_SLASH, "ETN_PREP_SLASH", 0},
    {ETN_PREP_STR, "ETN_PREP_STR", 1},
    {ETN_PREP_FILE_STR, "ETN_PREP_FILE_STR", 1},
    {ETN_PREP_DEFINED, "ETN_PREP_DEFINED", 0},
    {ETN_PREP_MBRACEC_OPEN, "ETN_PREP_MBRACEC_OPEN", 0},
    {ETN_PREP_MBRACEC_CLOSE, "ETN_PREP_MBRACEC_CLOSE", 0},
    {ETN_PREP_MBLOCK_OPEN, "ETN_PREP_MBLOCK_OPEN", 0},
    {ETN_PREP_MBLOCK_CLOSE, "ETN_PREP_MBLOCK_CLOSE", 0},
    {ETN_PREP_LAST, "ETN_PREP_LAST", 0},
};

const std::unordered_map<std::string_view, int32_t>& nameMap()
{
    static const std::unordered_map<std::string_view, int32_t> map = [] {
        std::unordered_map<std::string_view, int32_t> names;
        for (const STokenKind& kind : TOKEN_KINDS)
            names.emplace(kind.name, kind.id);
        return names;
    }();
    return map;
}

std::atomic<int32_t> g_unnamedTokenCounter{0};
} // namespace

const STokenKind* tokenKindTable()
{
    return TOKEN_KINDS;
}

const STokenKind* tokenKind(int32_t id)
{
    if (id < 0 || id >= ETN_COUNT)
        return nullptr;
    return &TOKEN_KINDS[id];
}

int32_t tokenKindId(std::string_view name)
{
    const auto& names = nameMap();
    auto found = names.find(name);
    return found == names.end() ? -1 : found->second;
}

bool tokenCarriesText(int32_t id)
{
    const STokenKind* kind = tokenKind(id);
    return kind && kind->carriesText;
}

int32_t scriptTokenId(std::string_view name)
{
    int32_t id = tokenKindId(name);
    if (id >= 0)
        return id;
    return g_unnamedTokenCounter.fetch_add(1) + ETN_COUNT;
}
