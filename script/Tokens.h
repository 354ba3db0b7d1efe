#pragma once
// Token kinds of the script language. The numbering is a contract: the rule
// grammar names ranges of ids (ETN_OP_PLUS-ETN_CONST_DOUBLE_E and the like),
// so the order below must never change. The _FIRST/_LAST ids only mark the
// ends of groups; no grammar has a token of those kinds. ETN_NONE ends every
// token list.
#include <cstdint>
#include <string>
#include <string_view>

enum ETokenName : int32_t
{
    ETN_NONE = 0,
    ETN_INVALID,
    ETN_COMMENT_BLOCK,
    ETN_ID,
    ETN_VAARG,
    ETN_SEMICOLON,
    ETN_COMMA,
    ETN_BLOCK_OPEN,
    ETN_BLOCK_CLOSE,
    ETN_BRACEC_OPEN,
    ETN_BRACEC_CLOSE,
    ETN_BRACES_OPEN,
    ETN_BRACES_CLOSE,
    ETN_KW_FIRST,
    ETN_KW_VOID,
    ETN_KW_AUTO,
    ETN_KW_STRUCT,
    ETN_KW_CONTINUE,
    ETN_KW_CONST,
    ETN_KW_SIZEOF,
    ETN_KW_TYPENAME,
    ETN_KW_RCAST,
    ETN_KW_SCAST,
    ETN_KW_RETURN,
    ETN_KW_IF,
    ETN_KW_ELSE,
    ETN_KW_FOR,
    ETN_KW_BREAK,
    ETN_KW_ARRAY,
    ETN_KW_DO,
    ETN_KW_WHILE,
    ETN_KW_SWITCH,
    ETN_KW_CASE,
    ETN_KW_DEFAULT,
    ETN_KW_ENUM,
    ETN_KW_EXTERN,
    ETN_KW_EXPORT,
    ETN_KW_LAST,
    ETN_OP_PLUS,
    ETN_OP_MINUS,
    ETN_OP_MUL,
    ETN_OP_DIV,
    ETN_OP_MOD,
    ETN_OP_NOT,
    ETN_OP_BITNOT,
    ETN_OP_AND,
    ETN_OP_XOR,
    ETN_OP_OR,
    ETN_OP_IF,
    ETN_OP_ELSE,
    ETN_OP_GATE,
    ETN_OP_LESS,
    ETN_OP_INC,
    ETN_OP_DEC,
    ETN_OP_ASSIGN,
    ETN_OP_ASSIGN_ADD,
    ETN_OP_ASSIGN_SUB,
    ETN_OP_EQUAL,
    ETN_OP_NOTEQUAL,
    ETN_OP_LESSEQ,
    ETN_OP_GATEEQ,
    ETN_OP_LOR,
    ETN_OP_LAND,
    ETN_OP_MEMPTR,
    ETN_OP_MEM,
    ETN_OP_ASL,
    ETN_OP_ASR,
    ETN_CONST_FIRST,
    ETN_CONST_STRING,
    ETN_CONST_CHAR,
    ETN_CONST_INT,
    ETN_CONST_INT_BIN,
    ETN_CONST_INT_OCT,
    ETN_CONST_INT_HEX,
    ETN_CONST_FLOAT,
    ETN_CONST_FLOAT_E,
    ETN_CONST_DOUBLE,
    ETN_CONST_DOUBLE_E,
    ETN_CONST_LAST,
    ETN_PREP_FIRST,
    ETN_PREP_SPACE,
    ETN_PREP_ID,
    ETN_PREP_COMMA,
    ETN_PREP_BRACEC_OPEN,
    ETN_PREP_BRACEC_CLOSE,
    ETN_PREP_HASH,
    ETN_PREP_DOUBLEHASH,
    ETN_PREP_REST,
    ETN_PREP_NEWLINE_STOP,
    ETN_PREP_SLASH,
    ETN_PREP_STR,
    ETN_PREP_FILE_STR,
    ETN_PREP_DEFINED,
    ETN_PREP_MBRACEC_OPEN,
    ETN_PREP_MBRACEC_CLOSE,
    ETN_PREP_MBLOCK_OPEN,
    ETN_PREP_MBLOCK_CLOSE,
    ETN_PREP_LAST,
};

// Number of named token kinds; ids from here up belong to the unnamed tokens
// of the grammars (white space, line ends, line comments, ...).
constexpr int32_t ETN_COUNT = 98;
static_assert(ETN_PREP_LAST == ETN_COUNT - 1);

// One entry of the token-kind table. A token of a kind that carries text
// keeps its own text in its token record; any other token is its kind alone.
struct STokenKind
{
    int32_t id;
    const char* name;
    uint8_t carriesText;
};

// The 98 entries, indexed by id.
const STokenKind* tokenKindTable();
// The entry of an id, or null when the id is not below ETN_COUNT.
const STokenKind* tokenKind(int32_t id);
// The id of a kind name ("ETN_ID" -> 3), or -1 when no kind has that name.
int32_t tokenKindId(std::string_view name);
bool tokenCarriesText(int32_t id);

// Id of a token name as the preprocessor hands it to its tokenizers: a kind
// name gives its id; any other name gets the next value of one process-wide
// counter plus ETN_COUNT (98, 99, ... across every tokenizer ever built).
int32_t scriptTokenId(std::string_view name);
