#pragma once
// MissionGeneratorSpace::Expression: the condition and value texts of rule
// actions ("Country == $playercountryid", "$playerrank * 100") and the
// "%%if" conditions of briefing templates. A text is cut into tokens once
// and evaluated as often as needed against a mission object, the "$"
// parameters, an optional node of further properties and, for briefings,
// the briefing variables.
//
// No parentheses, no precedence: tokens apply strictly left to right, and
// one comparison at most splits the text into a left and a right side. A
// comparison leaves left - right (or, between texts, 0 for equal and 1 for
// different) and the truth test reads it by the comparison's kind:
//
//     Country == 201        true when the object's Country is 201
//     Name == 'Fighter'     texts compare lower-cased, '\' read as '/'
//     max[Order] + 1        one above the largest "Order" of the siblings
//     1.5 > 1.2             false: orderings compare the integer values
//
// Faults never throw: the evaluation logs its "eval():" line and yields 0.
#include "missiongen/base/PropertyNode.h"
#include "missiongen/base/WidePropertyNode.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace MissionGeneratorSpace
{
// Token kinds.
enum EExpressionToken : int32_t
{
    EXPR_NONE = 0,
    EXPR_IDENTIFIER = 1,
    EXPR_PARAMETER = 2,
    EXPR_EQUAL = 3,         // "=="
    EXPR_GREATER = 4,       // ">"
    EXPR_GREATER_EQUAL = 5, // ">="
    EXPR_LESS = 6,          // "<"
    EXPR_LESS_EQUAL = 7,    // "<="
    EXPR_NOT_EQUAL = 8,     // "!="
    EXPR_PLUS = 9,
    EXPR_MINUS = 10,
    EXPR_INTEGER = 11,
    EXPR_REAL = 12,
    EXPR_MULTIPLY = 13,
    EXPR_DIVIDE = 14,
    EXPR_MODULO = 15,
    EXPR_AI_FUNC = 16,      // "ai_func"
    EXPR_COUNTER_1 = 17,    // "counter_1arg"
    EXPR_COUNTER_2 = 18,    // "counter_2arg"
    EXPR_RANDOM = 20,       // "random"
    EXPR_MAX_ORDER = 21,    // "max[Order]"
    EXPR_TEXT = 22,         // a word beginning with "'"
};

struct ExpressionToken
{
    std::string text;
    int32_t kind = EXPR_NONE;
    int32_t intValue = 0;
    float realValue = 0.0f;
    std::string textValue;
    uint8_t isReal = 0;
};

struct ExpressionValue
{
    std::string text;
    int32_t kind = EXPR_INTEGER; // EXPR_INTEGER for a number, EXPR_TEXT for a text
    int32_t intValue = 0;
    float realValue = 0.0f;
    std::string textValue;
    uint8_t isReal = 0;
};

class Expression
{
public:
    explicit Expression(std::string_view text);

    // The full evaluator of the rule actions; any node may be null. quiet
    // silences the "no such property" and "no such parameter" lines.
    ExpressionValue evaluate(const PropertyNode* parameters, const PropertyNode* object,
                             const PropertyNode* additional, bool quiet);
    bool test(const PropertyNode* parameters, const PropertyNode* object, const PropertyNode* additional, bool quiet);
    // The integer evaluator of the briefing templates.
    int32_t evaluateInt(const PropertyNode* parameters, const WidePropertyNode* variables, const PropertyNode* object,
                        bool quiet);
    bool testInt(const PropertyNode* parameters, const WidePropertyNode* variables, const PropertyNode* object,
                 bool quiet);

    void clear() { m_tokens.clear(); }
    const std::vector<ExpressionToken>& tokens() const { return m_tokens; }
    size_t tokenCount() const { return m_tokens.size(); }
    // The kind of the comparison of the last evaluation (0 without one).
    int32_t comparisonKind() const { return m_iComparison; }
    // The number of tokens the text gave (0 for an empty text).
    int32_t parseResult() const { return m_iParseResult; }
    const std::string& source() const { return m_sSource; }

private:
    struct Operand;
    ExpressionValue run(const PropertyNode* parameters, const WidePropertyNode* variables, const PropertyNode* object,
                        const PropertyNode* additional, bool quiet, bool integerOnly);
    bool isTrue(int32_t value) const;

    std::vector<ExpressionToken> m_tokens;
    int32_t m_iComparison = 0;
    int32_t m_iParseResult = 0;
    std::string m_sSource;
};

// Lower case, every '\' as '/', at most 2047 characters.
std::string toLowerPath(std::string_view text);
// The AI level of a rank; draws one random bit first, whatever the rank.
int32_t aiLevelFromRank(int32_t rank);
// The largest of 0 and the integer property of that name over the node's
// parent's children (the node itself included); 0 without a parent.
int32_t maxSiblingValue(const PropertyNode& node, std::string_view name);
// A name's value among the briefing variables, else among the parameters
// (converted to UTF-16); false, value empty, when neither has it.
bool lookupBriefingParameter(const PropertyNode* parameters, const WidePropertyNode* variables,
                             std::u16string_view name, std::u16string& value);
bool lookupBriefingParameterNarrow(const PropertyNode* parameters, const WidePropertyNode* variables,
                                   std::string_view name, std::u16string& value);
} // namespace MissionGeneratorSpace
