// The #if evaluator (the compiler's constant folder) on token lists of the
// main lexer: the script language's precedence, conversions and operators
// on int, unsigned int, float and double; what is no constant.
#include "script/PreprocessorExpression.h"

#include "PreprocessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// One expression with the expected verdict. The text is read as an ordinary source, its end record
// is dropped, and the remaining tokens go straight to the evaluator, without an #if around them.
struct SFoldCase
{
    const char* expression;
    bool constant;
    // Not looked at where the expression is no constant; those rows hold 0 as filler.
    int32_t truth; // constantToInt32 of the result
};

// Division truncates toward zero, so -7 / 2 is -3 and the remainder of -7 % 3 is -1. Unsignedness
// spreads: 0xFFFFFFFF == -1 holds because -1 is converted, and 0xFFFFFFFF >> 28 gives 15, where a
// signed shift would give -1. '&' binds tighter than '^': 5 & 3 is 1, and 1 ^ 1 is 0. A constant
// may still be false, as 0.5 truncates to 0, and 1e10 lies outside int and becomes the lowest
// value.
const SFoldCase CASES[] = {
    {"1 + 2 * 3", true, 7},
    {"(1 + 2) * 3", true, 9},
    {"10 - 4 - 3", true, 3},
    {"-7 / 2", true, -3},
    {"-7 % 3", true, -1},
    {"1 << 4 | 1", true, 17},
    {"1 << 33", true, 0}, // the shifted int keeps its low 32 bits
    {"-16 >> 2", true, -4},
    {"0xFFFFFFFF >> 28", true, 15}, // hexadecimal literals are unsigned
    {"0xFFFFFFFF > 1", true, 1},
    {"-1 > 1", true, 0},
    {"0xFFFFFFFF == -1", true, 1},
    {"~0 == -1", true, 1},
    {"!0 + !5", true, 1},
    {"3 > 2 && 2 > 1", true, 1},
    {"0 || 0", true, 0},
    {"5 & 3 ^ 1", true, 0},
    {"1 ? 2 : 3", true, 2},
    {"0 ? 2 : 1 ? 4 : 5", true, 4},
    {"1, 0", true, 0},
    {"2147483647 + 1", true, std::numeric_limits<int32_t>::min()},
    {"0.5", true, 0},
    {"2.9f", true, 2},
    {"-2.9", true, -2},
    {"1.5 + 1", true, 2},
    {"1e10", true, std::numeric_limits<int32_t>::min()},
    {"0.5 > 0.25", true, 1},
    {"'A'", true, 65},
    {"0b101", true, 5},
    {"017", true, 15},
    // Logical operators fold only when both sides are constants: a side
    // that does not fold (a division by zero) makes the whole no constant.
    {"0 && 1 / 0", false, 0},
    {"1 || 1 % 0", false, 0},
    {"1 ? 1 : 1 / 0", true, 1},
    {"1 / 0", false, 0},
    {"", false, 0},
    {"x", false, 0},
    {"\"text\"", false, 0},
    {"1 +", false, 0},
    {"(1", false, 0},
    {"1 2", false, 0},
    {"1 ? 2", false, 0},
    {"a = 1", false, 0},
    // Integer operators on floating values work on the truncated values,
    // as the machine's do.
    {"1.5 % 2", true, 1},
    {"~1.5", true, -2},
    {"1.0 << 2", true, 4},
};

// The records are copied, but their texts are held by pointer, so callers keep the run alive while
// they use the result.
std::vector<STokenRecord> lexed(SPreprocessorRun& run)
{
    std::vector<STokenRecord> records = run.tokens.records();
    records.pop_back(); // the terminating record
    return records;
}
} // namespace

TEST(PreprocessorExpression, FoldsConstantExpressions)
{
    // Shared by all rows, so a refused expression must leave nothing behind for the next.
    const auto evaluator = makeConstantEvaluator();
    for (const SFoldCase& c : CASES)
    {
        auto run = preprocessText(c.expression);
        ASSERT_EQ(run->result, 1) << c.expression << run->messages();
        std::vector<STokenRecord> tokens = lexed(*run);
        // Starts as VK_NULL so that the kind checks below fail if the evaluator claims success
        // without writing a result.
        ScriptValue value{0, VK_NULL, nullptr};
        const bool constant = evaluator->evalConstant(tokens.data(), tokens.size(), value);
        EXPECT_EQ(constant, c.constant) << c.expression;
        // A wrong verdict is already reported above; the value means something only if both sides
        // agree on a constant.
        if (constant && c.constant)
        {
            EXPECT_GE(value.kind(), VK_CHAR) << c.expression;
            EXPECT_LE(value.kind(), VK_DOUBLE) << c.expression;
            EXPECT_EQ(constantToInt32(value), c.truth) << c.expression;
        }
    }
}

TEST(PreprocessorExpression, KeepsTheKindOfTheResult)
{
    const struct
    {
        const char* expression;
        uint8_t kind;
        double real;
    } cases[] = {
        {"1 + 1", VK_INT, 2},
        {"0x10 + 1", VK_INT | VK_UNSIGNED, 17},
        {"1.5f * 2", VK_FLOAT, 3},
        {"1.5f * 2.0", VK_DOUBLE, 3},
        {"1 < 2.0", VK_INT, 1},
    };
    for (const auto& c : cases)
    {
        auto run = preprocessText(c.expression);
        std::vector<STokenRecord> tokens = lexed(*run);
        const auto evaluator = makeConstantEvaluator();
        ScriptValue value{0, VK_NULL, nullptr};
        ASSERT_TRUE(evaluator->evalConstant(tokens.data(), tokens.size(), value)) << c.expression;
        // Compares the whole kind with its unsigned flag. The comparison 1 < 2.0 works on doubles
        // yet yields an int.
        EXPECT_EQ(value.m_uKind, c.kind) << c.expression;
        // The payload must be read by kind; an unsigned value read as signed would turn negative
        // from 2147483648 on.
        const double real = value.kind() == VK_FLOAT    ? value.getFloat()
                            : value.kind() == VK_DOUBLE ? value.getDouble()
                            : value.isUnsigned()        ? double(uint32_t(value.m_uPayload))
                                                        : double(int32_t(value.m_uPayload));
        EXPECT_EQ(real, c.real) << c.expression;
    }
}

TEST(PreprocessorExpression, TruncationOfFloatingResults)
{
    ScriptValue value{0, VK_DOUBLE, nullptr};
    value.setDouble(std::nan(""));
    // C++ leaves the conversion of NaN to an integer undefined, so the function has to pick this
    // value itself.
    EXPECT_EQ(constantToInt32(value), std::numeric_limits<int32_t>::min());
    value.setDouble(-2147483648.0);
    EXPECT_EQ(constantToInt32(value), std::numeric_limits<int32_t>::min());
    // Above the largest int, yet valid once the fraction is cut; a range check before truncation
    // must let it pass.
    value.setDouble(2147483647.9);
    EXPECT_EQ(constantToInt32(value), 2147483647);
    ScriptValue wide{0x100000002ull, VK_INT, nullptr};
    EXPECT_EQ(constantToInt32(wide), 2); // the low 32 bits
}

TEST(PreprocessorExpression, DeeplyNestedInputIsRefusedNotOverflowed)
{
    // Neither list is a valid expression, so false is the right answer anyway. The point is to
    // return at all: a parser that recursed once per token would exhaust the stack.
    std::vector<STokenRecord> tokens(200000, STokenRecord{ETN_BRACEC_OPEN, 0, nullptr});
    const auto evaluator = makeConstantEvaluator();
    ScriptValue value{0, VK_NULL, nullptr};
    EXPECT_FALSE(evaluator->evalConstant(tokens.data(), tokens.size(), value));
    // Unary operators nest without brackets and need the same bound.
    std::vector<STokenRecord> minus(200000, STokenRecord{ETN_OP_MINUS, 0, nullptr});
    EXPECT_FALSE(evaluator->evalConstant(minus.data(), minus.size(), value));
}
