#pragma once
// The statement grammar of the script language: the rule grammar the
// compiler's parser is built from, and the fixed ids by which the compiler
// recognises each rule in its parse-handler callbacks. The grammar stops at
// statements: an expression is a run of expression tokens that the compiler
// parses with operator precedence itself.
#include <cstdint>
#include <string>
#include <string_view>

// Rule ids; every compiler of the process knows a rule by these numbers.
enum EScriptRule : int32_t
{
    RULE_ROOT = 1,
    RULE_ANY_SENTENCE = 2,
    RULE_SENTENCE = 3,
    RULE_BLOCK = 4,
    RULE_EXCEPTION_SYMBOLS = 5,
    RULE_KW_EXPRESSION = 6,
    RULE_KW_EXPR_BLOCK = 7,
    RULE_KW_EXPR_BLOCK_CHARS = 8,
    RULE_KW_CEXPR_BLOCK_CHARS = 9,
    RULE_TEMPLATE_EXPRESSION = 10,
    RULE_SINGLE_EXPRESSION = 11,
    RULE_SINGLE_INIT_ARRAY = 12,
    RULE_SINGLE_EXPRESSION_NO_ARRAY = 13,
    RULE_INIT_BLOCK = 14,
    RULE_INIT_EXPR = 15,
    RULE_INIT_DATA = 16,
    RULE_INIT_BRACES = 17,
    RULE_INIT_CHARS = 18,
    RULE_INIT_CHARS_BRACED = 19,
    RULE_SINGLE_CREATE_ARRAY = 20,
    RULE_ARRAY_DIM = 21,
    RULE_SINGLE_EXPRESSION_STRUCT = 22,
    RULE_FUNC = 23,
    RULE_EXP_FUNC = 24,
    RULE_EXT_FUNC = 25,
    RULE_EXT_VAR = 26,
    RULE_EXT_VARS = 27,
    RULE_EXPR_CHARS = 28,
    RULE_FUNC_DECL = 29,
    RULE_FUNC_DEF = 30,
    RULE_FUNC_NAME = 31,
    RULE_ARGS = 32,
    RULE_ARG = 33,
    RULE_VAR_ARG = 34,
    RULE_ARG_EXPRESSION = 35,
    RULE_ARG_ARRAY_BLOCK = 36,
    RULE_ARG_EXPR_BLOCK = 37,
    RULE_ARG_EXPR_CHARS = 38,
    RULE_ARG_EXPR_CHARS_NO_COMMA = 39,
    RULE_EXPR_CHARS_STRUCT = 40,
    RULE_UNDER_CONST_ARRAY = 41,
    RULE_UNDER_CONST_EXPR = 42,
    RULE_ENUM_DEF = 43,
    RULE_KW_IF = 44,
    RULE_KW_RETURN = 45,
    RULE_KW_ELSE = 46,
    RULE_KW_FOR = 47,
    RULE_KW_BREAK = 48,
    RULE_KW_DO = 49,
    RULE_KW_WHILE = 50,
    RULE_KW_SWITCH = 51,
    RULE_KW_CASE = 52,
    RULE_KW_DEFAULT = 53,
    RULE_KW_CONST = 54,
    RULE_KW_ARRAY = 55,
    RULE_KW_ENUM = 56,
    RULE_KW_STRUCT = 57,
    RULE_KW_CONTINUE = 58,
};
constexpr int32_t RULE_COUNT = 58;

// The module resource that replaces the built-in grammar where the platform
// has module resources.
constexpr int32_t SCRIPT_GRAMMAR_RESOURCE = 191;

// The stored hexadecimal text of the grammar.
std::string_view scriptGrammarHex();
// The decoded grammar, ready for CParser.
std::string scriptGrammarText();

// The name of a rule id, or null outside 1 to 58.
const char* scriptRuleName(int32_t id);
// The id of a rule name; any other name (the empty one too) gets the next
// value of one process-wide counter that starts at 59 and never resets.
int32_t scriptRuleId(std::string_view name);
