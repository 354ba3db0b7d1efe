// The expression evaluator: tokens, the full and the integer evaluation,
// the truth tests and the faults that yield 0.
#include "missiongen/expression/Expression.h"

#include "platform/win/Rand.h"
#include "tests/missiongen/base/TreeBuilder.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

using namespace MissionGeneratorSpace;
using mgen_test::addNode;
using mgen_test::makeRoot;

namespace
{
// Three planes sit under one group, and expressions are read against the middle one. A sibling
// search therefore meets an Order of 3, an Order of 7 and a plane without any. The quotes inside
// $side belong to the value, so matching it with 'allies' needs them dropped and the case ignored.
class Evaluation : public testing::Test
{
protected:
    void SetUp() override
    {
        parameters = makeRoot({{"$playerrank", "3"}, {"$playercountryid", "201"}, {"$ratio", "2.5"},
                               {"$side", "\"Allies\""}});
        group = makeRoot({}, "Group");
        addNode(*group, "Plane", {{"Order", "3"}});
        object = addNode(*group, "Plane",
                         {{"Name", "\"FIGHTER\""}, {"Country", "201"}, {"Order", "7"}, {"Path", "\"A\\B\""}});
        // Without an Order this plane must be stepped over: max[Order] still finds 7, and
        // max[Order] + 1 gives 8.
        addNode(*group, "Plane", {});
        additional = makeRoot({{"LocationY", "120.000000"}}, "AdditionalProps");
    }

    // Evaluates and keeps the log.
    ExpressionValue eval(const std::string& text, bool& truth, bool quiet = false)
    {
        // The value and the truth come from two separate runs of one parsed expression, so a
        // random operand such as ai_func may be drawn differently for each.
        Expression expression(text);
        testing::internal::CaptureStdout();
        ExpressionValue value = expression.evaluate(parameters.get(), object, additional.get(), quiet);
        truth = expression.test(parameters.get(), object, additional.get(), quiet);
        log = testing::internal::GetCapturedStdout();
        return value;
    }

    std::unique_ptr<PropertyNode> parameters;
    std::unique_ptr<PropertyNode> group;
    // Points into group, which owns the node; it must not be used once group is gone.
    PropertyNode* object = nullptr;
    std::unique_ptr<PropertyNode> additional;
    std::string log;
};

TEST(ExpressionTokens, WordsKindsAndLiterals)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> tokens;
        std::vector<int32_t> kinds;
    };
    // Splitting depends on which characters touch. While a==b breaks into three tokens, in x=='a'
    // the operator and the quoted text run together into one word of kind 1. With blanks, .5 is a
    // real; without them the dot sticks to the operator and leaves ">=." and the integer 5. The
    // number 1.2.3 and the operator <=< match nothing and fall back to kind 1.
    const Case cases[] = {
        {"a==b", {"a", "==", "b"}, {1, 3, 1}},
        {"a == -1", {"a", "==", "-", "1"}, {1, 3, 10, 11}},
        {"x=='a'", {"x", "=='a'"}, {1, 1}},
        {"x == 'a b'", {"x", "==", "'a b'"}, {1, 3, 22}},
        {"$p >= .5", {"$p", ">=", ".5"}, {2, 5, 12}},
        {"$p>=.5", {"$p", ">=.", "5"}, {2, 1, 11}},
        {"5. != 1.2.3", {"5.", "!=", "1.2.3"}, {12, 8, 1}},
        {"max[Order]+ai_func*7%2/1", {"max[Order]", "+", "ai_func", "*", "7", "%", "2", "/", "1"},
         {21, 9, 16, 13, 11, 15, 11, 14, 11}},
        {"random counter_1arg counter_2arg", {"random", "counter_1arg", "counter_2arg"}, {20, 17, 18}},
        {"a = b", {"a", "=", "b"}, {1, 1, 1}},
        {"<=<", {"<=<"}, {1}},
    };
    for (const Case& c : cases)
    {
        Expression expression(c.text);
        std::vector<std::string> tokens;
        std::vector<int32_t> kinds;
        for (const ExpressionToken& token : expression.tokens())
        {
            tokens.push_back(token.text);
            kinds.push_back(token.kind);
        }
        EXPECT_EQ(tokens, c.tokens) << c.text;
        EXPECT_EQ(kinds, c.kinds) << c.text;
        EXPECT_EQ(expression.parseResult(), static_cast<int32_t>(c.tokens.size())) << c.text;
    }
    // A real literal fills both number fields: realValue keeps 7.75, intValue the truncated 7.
    Expression real("7.75");
    EXPECT_EQ(real.tokens()[0].intValue, 7);
    EXPECT_FLOAT_EQ(real.tokens()[0].realValue, 7.75f);
    EXPECT_EQ(real.tokens()[0].isReal, 1);
    EXPECT_EQ(Expression(" \t\r\n ").parseResult(), 0);
    EXPECT_EQ(Expression("").tokenCount(), 0u);
}

TEST_F(Evaluation, NumbersTextsAndTruth)
{
    struct Case
    {
        const char* text;
        int32_t intValue;
        bool truth;
        int32_t kind;
    };
    // A comparison yields a difference, which test() judges by the operator: 2 < 3 gives -1 and is
    // true, 3 <= 2 gives 1 and is false. Without a comparison the value must be above zero, so - 5
    // is false. Operators run left to right without precedence: 2 + 3 * 4 is (2 + 3) * 4 = 20.
    // Reals are compared by their integer parts: 1.5 > 1.2 is 1 - 1 = 0, hence false, and 2 > 1.2
    // is 2 - 1 = 1.
    const Case cases[] = {
        {"Country == 201", 0, true, 11},
        {"Country != 201", 0, false, 11},
        {"Country == $playercountryid", 0, true, 11},
        {"Name == 'Fighter'", 0, true, 11},
        {"Name != 'Fighter'", 0, false, 11},
        {"Name == 'bomber'", 1, false, 11},
        {"Path == 'a/b'", 0, true, 11},
        {"$side == 'allies'", 0, true, 11},
        {"$playerrank * 100", 300, true, 11},
        {"- 5", -5, false, 11},
        {"7 % 2", 1, true, 11},
        {"1.5 > 1.2", 0, false, 11},
        {"2 > 1.2", 1, true, 11},
        {"3 >= 3", 0, true, 11},
        {"2 < 3", -1, true, 11},
        {"3 <= 2", 1, false, 11},
        {"max[Order] + 1", 8, true, 11},
        {"LocationY > 100", 20, true, 11},
        {"10 - 4 - 3", 3, true, 11},
        {"2 + 3 * 4", 20, true, 11},
        {"'Plain'", 0, false, 22},
    };
    for (const Case& c : cases)
    {
        bool truth = false;
        const ExpressionValue value = eval(c.text, truth);
        EXPECT_EQ(value.intValue, c.intValue) << c.text << "\n" << log;
        EXPECT_EQ(truth, c.truth) << c.text;
        EXPECT_EQ(value.kind, c.kind) << c.text;
        // Faults yield 0 as well, so a row expecting 0 could pass by accident; the empty log rules
        // that out.
        EXPECT_EQ(log, "") << c.text;
    }
}

TEST_F(Evaluation, RealsAndQuotedValuesAlone)
{
    bool truth = false;
    // Integer and real results are worked out side by side: 7 % 2 = 1 next to 7.5 % 2 = 1.5.
    // Likewise $ratio * 2 below ends with 2 * 2 = 4 next to 5.0.
    ExpressionValue value = eval("7.5 % 2", truth);
    EXPECT_EQ(value.intValue, 1);
    EXPECT_FLOAT_EQ(value.realValue, 1.5f);
    EXPECT_EQ(value.isReal, 1);
    value = eval("$ratio * 2", truth);
    EXPECT_FLOAT_EQ(value.realValue, 5.0f);
    EXPECT_EQ(value.intValue, 4);
    EXPECT_EQ(value.isReal, 1);
    value = eval("76666666666666666.5", truth);
    EXPECT_FLOAT_EQ(value.realValue, 7.6666667e16f);
    EXPECT_EQ(value.intValue, INT32_MIN) << "beyond the int range, as the machine converts";
    value = eval("Name", truth);
    EXPECT_EQ(value.kind, EXPR_TEXT);
    EXPECT_EQ(value.text, "FIGHTER");
    EXPECT_EQ(value.textValue, "fighter");
    EXPECT_EQ(toLowerPath("A\\B/C"), "a/b/c");
    EXPECT_EQ(toLowerPath(std::string(3000, 'X')).size(), 2047u);
}

TEST_F(Evaluation, FaultsGiveZeroWithTheirLines)
{
    struct Case
    {
        const char* text;
        const char* log;
    };
    // The first fault met decides the line. In a == b == c the lookup of a fails before the second
    // == matters, while the same shape with numbers gets as far as the double operand. A minus may
    // open an expression, as in - 5, but not follow an operator. Dividing by zero prints two lines
    // within a single run.
    const Case cases[] = {
        {"Country > - 5", "eval(): wrong syntax\n"},
        {"a == b == c", "eval(): no such property 'a' on object 'FIGHTER' (type: Plane)\n"},
        {"1 == 1 == 1", "eval(): double operand '=='\n"},
        {"10 / 0", "eval(): zero divide error\neval(): zero divide error\n"},
        {"10 % 0", "eval(): zero divide error\neval(): zero divide error\n"},
        {"a = b", "eval(): no such property 'a' on object 'FIGHTER' (type: Plane)\n"},
        {"$missing + 1", "eval(): no such parameter '$missing'\n"},
        {"random + 1", "eval(): unexpected 'random'\n"},
        {"* 2", "eval(): wrong syntax\n"},
    };
    for (const Case& c : cases)
    {
        bool truth = true;
        const ExpressionValue value = eval(c.text, truth);
        EXPECT_EQ(value.intValue, 0) << c.text;
        // Every line comes twice: once for the value, once for the test.
        EXPECT_EQ(log, std::string(c.log) + c.log) << c.text;
    }
    bool truth = true;
    eval("$missing", truth, true);
    EXPECT_EQ(log, "");

    // The lack of tokens is noticed before the inputs are looked at, so even with null for all of
    // them the line is the one about lexems.
    Expression empty("");
    testing::internal::CaptureStdout();
    EXPECT_EQ(empty.evaluate(parameters.get(), object, nullptr, false).intValue, 0);
    EXPECT_EQ(empty.evaluate(nullptr, nullptr, nullptr, false).intValue, 0);
    Expression noObject("Country");
    noObject.evaluate(parameters.get(), nullptr, nullptr, false);
    Expression noParameters("$playerrank");
    noParameters.evaluate(nullptr, object, nullptr, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "eval(): no lexems\neval(): no lexems\neval(): no properties\neval(): no mission parameters\n");
}

TEST_F(Evaluation, AiLevelOfTheRank)
{
    win::srand(3);
    for (int n = 0; n < 20; ++n)
    {
        parameters->setProperty("$playerrank", "4");
        bool truth = false;
        const int32_t level = eval("ai_func", truth).intValue;
        EXPECT_TRUE(level == 5 || level == 6) << level;
    }
    // Ranks 9 and -1 get the fallback levels 3 and 4 instead of an error. The level is random
    // within its list, so the loop checks membership only.
    const std::pair<int32_t, std::vector<int32_t>> ranks[] = {
        {0, {0}}, {1, {1}}, {2, {4, 5}}, {3, {4, 5}}, {5, {5, 6}}, {9, {3, 4}}, {-1, {3, 4}}};
    for (const auto& [rank, levels] : ranks)
        for (int n = 0; n < 8; ++n)
        {
            const int32_t level = aiLevelFromRank(rank);
            EXPECT_NE(std::find(levels.begin(), levels.end(), level), levels.end()) << rank << " " << level;
        }
    // The search covers the children of the node's parent, so a root gives 0 although its own
    // children carry an Order.
    EXPECT_EQ(maxSiblingValue(*group, "Order"), 0); // no parent
}

TEST_F(Evaluation, IntegerEvaluationWithBriefingVariables)
{
    WidePropertyNode variables(u"root", nullptr);
    variables.setProperty(u"$kills", u"12");
    variables.setProperty(u"$empty", u"");
    struct Case
    {
        const char* text;
        int32_t value;
        bool truth;
        const char* log;
    };
    // Operands are cut to integers first: 12 / 5 is 2, and 2.5 * 2 is 2 * 2 = 4. An empty value
    // counts as missing, so $empty prints the same line as a name found nowhere. Unlike
    // evaluate(), this path does not accept quoted text.
    const Case cases[] = {
        {"$kills > 10", 2, true, ""},
        {"$kills / 5", 2, true, ""},
        {"$playerrank * 100", 300, true, ""},
        {"Country - 1", 200, true, ""},
        {"$kills % 0", 0, false, "eval(): zero divide error\n"},
        {"$empty", 0, false, "eval(): no such parameter '$empty'\n"},
        {"$none == 1", 0, false, "eval(): no such parameter '$none'\n"},
        {"Name == 'x'", 0, true, "eval(): unexpected ''x''\n"},
        {"2.5 * 2", 4, true, ""},
    };
    for (const Case& c : cases)
    {
        Expression expression(c.text);
        testing::internal::CaptureStdout();
        EXPECT_EQ(expression.evaluateInt(parameters.get(), &variables, object, false), c.value) << c.text;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.text;
        testing::internal::CaptureStdout();
        EXPECT_EQ(expression.testInt(parameters.get(), &variables, object, true), c.truth) << c.text;
        testing::internal::GetCapturedStdout();
    }
    // One buffer serves the three lookups, so the last check shows that a failed lookup clears it
    // rather than leaving Allies behind. Either source may be null, and the quotes of $side are
    // gone in the wide result.
    std::u16string value;
    EXPECT_TRUE(lookupBriefingParameterNarrow(parameters.get(), &variables, "$kills", value));
    EXPECT_EQ(value, u"12");
    EXPECT_TRUE(lookupBriefingParameter(parameters.get(), nullptr, u"$side", value));
    EXPECT_EQ(value, u"Allies");
    EXPECT_FALSE(lookupBriefingParameter(nullptr, &variables, u"$side", value));
    EXPECT_EQ(value, u"");
}
} // namespace
