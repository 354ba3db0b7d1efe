// The expression front end: operator trees by precedence, bracket depth and
// associativity; calls, subscripts, casts and conditionals in operator form;
// the errors of preparation with their exact texts.
#include "CompilerTestSupport.h"

namespace
{
// Each expression and the tree it parses to.
const std::pair<const char*, const char*> TREES[] = {
    {"a + b * c", "(ADD a (MUL b c))"},
    {"(a + b) * c", "(MUL (ADD a b) c)"},
    {"a - b - c", "(SUB (SUB a b) c)"},
    {"a = b = c", "(ASSIGN (ASSIGN c b) a)"},
    {"a += b", "(ASSIGN_ADD b a)"},
    // "&", "|" and "^" share one level and group from the left.
    {"a & b | c ^ d", "(XOR (OR (AND a b) c) d)"},
    {"a | b & c", "(AND (OR a b) c)"},
    {"a ^ b | c", "(OR (XOR a b) c)"},
    {"a == b & c", "(AND (EQUAL a b) c)"},
    {"a < b == c", "(EQUAL (LESS a b) c)"},
    {"a << b + c", "(ASL a (ADD b c))"},
    {"a || b && c", "(LOR a (LAND b c))"},
    {"-a * b", "(MUL (NEG a) b)"},
    {"a - -b", "(SUB a (NEG b))"},
    {"!!a", "(NOT (NOT a))"},
    {"~-a", "(BIT_NOT (NEG a))"},
    {"a++ + b", "(ADD (POST_INC a) b)"},
    {"a + ++b", "(ADD a (PRE_INC b))"},
    {"&a", "(ADDRESS a)"},
    {"*a * b", "(MUL (DEREF a) b)"},
    {"a & b", "(AND a b)"},
    {"sizeof a", "(SIZEOF a)"},
    {"a.b", "(MEMBER_ACCESS a b)"},
    {"a->b.c", "(MEMBER_ACCESS (PTR_ACCESS a b) c)"},
    {"a++, b", "(COMMA (POST_INC a) b)"},
    // Calls: no argument is a unary call, arguments are reversed.
    {"f()", "(FUNC_CALL f)"},
    {"f(a)", "(FUNC_CALL f a)"},
    {"f(a, b)", "(FUNC_CALL f (FNCOMMA b a))"},
    {"f(a, b, c)", "(FUNC_CALL f (FNCOMMA (FNCOMMA c b) a))"},
    {"f(g(a), b)", "(FUNC_CALL f (FNCOMMA b (FUNC_CALL g a)))"},
    {"f((a++, b))", "(FUNC_CALL f (COMMA (POST_INC a) b))"},
    {"f()()", "(FUNC_CALL (FUNC_CALL f))"},
    {"a[i]", "(ARRAYRESOLVE a i)"},
    {"a[i][j + 1]", "(ARRAYRESOLVE (ARRAYRESOLVE a i) (ADD j 1))"},
    {"f(a)[i]", "(ARRAYRESOLVE (FUNC_CALL f a) i)"},
    // Casts: the type is the second operand.
    {"static_cast<t>(a)", "(SCAST a t)"},
    {"reinterpret_cast<t>(a) + b", "(ADD (RCAST a t) b)"},
    // Conditionals.
    {"c ? a : b", "(IF c (ELSE a b))"},
    {"x = c ? a : b", "(ASSIGN (IF c (ELSE a b)) x)"},
    {"c ? a : d ? e : g", "(IF c (ELSE a (IF d (ELSE e g))))"},
    {"c ? d ? e : g : a", "(IF c (ELSE (IF d (ELSE e g)) a))"},
    {"c || d ? a : b", "(IF (LOR c d) (ELSE a b))"},
    // Outside an argument list the false branch takes in a comma.
    {"c ? a : b++, d", "(IF c (ELSE a (COMMA (POST_INC b) d)))"},
    // In an argument list the conditional ends at the argument's comma.
    {"f(c ? a : b, d)", "(FUNC_CALL f (FNCOMMA d (IF c (ELSE a b))))"},
    // A comma operand without effect is dropped.
    {"a, b", "b"},
    {"(a, b), c++", "(POST_INC c)"},
    {"(a++, b), c", "(COMMA (POST_INC a) c)"},
    {"NULL", "NULL"},
};
} // namespace

TEST(CompilerExpression, TreesFollowPrecedenceAndAssociativity)
{
    SExpressionBench bench;
    // A function of the unit, so that "f" and "g" are calls of script
    // functions like any other name.
    for (const char* name : {"f", "g"})
        bench.unit.m_functions[makeHashedName(name)].m_sName = name;
    for (const auto& [expression, tree] : TREES)
        EXPECT_EQ(bench.tree(expression), tree) << expression << "\n" << bench.messages();
    EXPECT_EQ(bench.compiler.errorCount(), 0);
}

TEST(CompilerExpression, CallItemsCarryTheArgumentCount)
{
    SExpressionBench bench;
    const struct
    {
        const char* expression;
        uint64_t arguments;
    } cases[] = {{"max()", 0}, {"max(1)", 1}, {"max(1, 2)", 2}, {"max((1, 2))", 1}, {"max(a[1], b)", 2}};
    for (const auto& c : cases)
    {
        std::vector<STokenRecord> run = bench.lex(c.expression);
        SExpressionWork work;
        ASSERT_TRUE(bench.compiler.prepareExpression(run.data(), int32_t(run.size()), work)) << c.expression;
        size_t calls = 0;
        for (const SExpInstruction& item : work.m_Items)
        {
            if (item.opcode() == OP_FUNC_CALL)
            {
                EXPECT_EQ(item.m_uOperand, c.arguments) << c.expression;
                ++calls;
            }
        }
        EXPECT_EQ(calls, 1u) << c.expression;
    }
}

TEST(CompilerExpression, NamesResolveByScope)
{
    SExpressionBench bench;
    const auto kindOf = [&](const char* text) {
        std::vector<STokenRecord> run = bench.lex(text);
        SExpressionWork work;
        EXPECT_TRUE(bench.compiler.prepareExpression(run.data(), int32_t(run.size()), work)) << text;
        const CExpReference* reference =
            work.m_Items.empty() ? nullptr : reinterpret_cast<const CExpReference*>(uintptr_t(work.m_Items[0].m_uOperand));
        return reference ? reference->getRefKind() : -1;
    };
    // One scope open: every variable name is a global.
    EXPECT_EQ(kindOf("g"), REF_STATIC);
    bench.compiler.declareLocal("g", nullptr);
    bench.compiler.pushScope("f");
    // Inside a function: the global stays global, the unknown is a local.
    EXPECT_EQ(kindOf("g"), REF_STATIC);
    EXPECT_EQ(kindOf("n"), REF_LOCAL);
    EXPECT_EQ(kindOf("max"), REF_GLOBAL_FUNC);
    EXPECT_EQ(kindOf("TINT"), REF_GLOBAL_VAR);
    EXPECT_EQ(kindOf("12"), REF_CONST);
    EXPECT_EQ(kindOf("NULL"), REF_CONST);
}

TEST(CompilerExpression, ErrorsOfThePreparation)
{
    const SStatementError cases[] = {
        {"a b", "';' is expected"},
        {"a 1", "';' is expected"},
        {"(a + b", "unmatched () braces"},
        {"a + b)", "unmatched () braces"},
        {"a[1", "unmatched [] braces"},
        {"a ? : b", "unexpected ':'"},
        {"a : b", "';' expected before ':'"},
        {"a ? b", "':' is expected"},
        {"a ! b", "incorrect operator usage '!'"},
        {"a +", "incorrect operator usage '+'"},
        {"static_cast(a)", "'<' is expected"},
        {"static_cast<t(a)", "'>' is expected"},
        {"a = ()", "unexpected ')'"},
        {"a[]", "unexpected ']'"},
        {"a = [1]", "unexpected '['"},
    };
    for (const auto& c : cases)
    {
        SExpressionBench bench;
        bench.code(c.statement);
        EXPECT_FALSE(bench.ok) << c.statement;
        EXPECT_EQ(bench.messages(), std::string("worldobjects\\main.scr (1): ") + c.message + "\n") << c.statement;
        EXPECT_EQ(bench.unit.m_instructions.size(), 0u) << c.statement;
    }
}

TEST(CompilerExpression, UnbalancedBranchIsReportedAndCompiled)
{
    SExpressionBench bench;
    EXPECT_EQ(bench.tree("x = a ? (b : c)"), "(ASSIGN (IF a (ELSE b c)) x)");
    EXPECT_EQ(bench.messages(), "worldobjects\\main.scr (1): ')' expected before ':'\n");
}

TEST(CompilerExpression, OverlongExpressionsAreRefused)
{
    SExpressionBench bench;
    std::vector<STokenRecord> run;
    const char* a = bench.compiler.intern("a");
    for (size_t i = 0; i < CExpCompiler::MAX_EXPRESSION_TOKENS + 1; ++i)
        run.push_back(i % 2 ? STokenRecord{ETN_OP_PLUS, 1, nullptr} : STokenRecord{ETN_ID, 1, a});
    SExpressionWork work;
    EXPECT_FALSE(bench.compiler.prepareExpression(run.data(), int32_t(run.size()), work));
    // Deep nesting that fits the token limit is refused by the depth limit.
    run.assign(4001, STokenRecord{ETN_OP_MINUS, 1, nullptr});
    run.back() = STokenRecord{ETN_ID, 1, a};
    SExpressionWork deep;
    EXPECT_FALSE(bench.compiler.prepareExpression(run.data(), int32_t(run.size()), deep) &&
                 bench.compiler.buildExpressionTree(deep));
    EXPECT_EQ(bench.messages(), "?? (0): expression too complex\n");
}
