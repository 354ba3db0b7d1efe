// The expression driver: constant folding and the tree passes, constant
// evaluation, and compiled expression statements run on the machine.
#include "CompilerTestSupport.h"

#include <cmath>

namespace
{
// Each expression and the tree it folds to.
const std::pair<const char*, const char*> FOLDS[] = {
    {"2 * 3 + 1", "7"},
    {"x = 2 * 3 + 1", "(ASSIGN 7 x)"},
    {"7 / 2", "3"},
    {"7 % 3 - 1", "0"},
    {"7.0 / 2", "3.500000"},
    {"1.5f * 2", "3.000000f"},
    {"1.5f * 2.0", "3.000000"},
    {"'A' + 1", "66"},
    {"!0.0", "1"},
    {"1 << 4 | 1", "17"},
    {"2147483647 + 1", "-2147483648"},
    // An unsigned int result is named in hexadecimal.
    {"0xFFFFFFF0 + 0x10", "0x0"},
    {"0x10 - 0x20", "0xfffffff0"},
    {"0x10 < 1", "0x0"},
    // A constant condition keeps only the branch taken; 0.5 truncates to 0.
    {"1 ? a : b", "a"},
    {"0.5 ? a : b", "b"},
    {"x ? 1 : 2", "(IF x (ELSE 1 2))"},
    {"(1, 5)", "5"},
    {"x = (abs(y), 5)", "(ASSIGN (COMMA (FUNC_CALL abs y) 5) x)"},
    // What does not fold stays for run time.
    {"1 / 0", "(DIV 1 0)"},
    {"0 && 1 / 0", "(LAND 0 (DIV 1 0))"},
    {"\"a\" + 1", "(ADD \"a\" 1)"},
    {"x + 2 * 3", "(ADD x 6)"},
    {"abs(2 * 3)", "(FUNC_CALL abs 6)"},
};
} // namespace

// Trees print as the operator followed by its operands, and an assignment names the value before
// the target: x = 2 * 3 + 1 becomes (ASSIGN 7 x).
TEST(CompilerDriver, ConstantFolding)
{
    SExpressionBench bench;
    for (const auto& [expression, tree] : FOLDS)
        EXPECT_EQ(bench.tree(expression), tree) << expression;
    // Expressions that cannot be folded, such as 1 / 0, must stay in the tree without being
    // reported as errors.
    EXPECT_EQ(bench.compiler.errorCount(), 0) << bench.messages();
}

TEST(CompilerDriver, FoldedConstantsAreInternedByExactValueAndKind)
{
    SExpressionBench bench;
    // Lexes and evaluates one expression and returns its value with the constant it was interned
    // as. The lambda returns a value, so it can only use EXPECT here: a failing ASSERT needs a
    // void function.
    const auto constant = [&](const char* text) {
        std::vector<STokenRecord> run = bench.lex(text);
        ScriptValue value{};
        CExpReference* reference = nullptr;
        EXPECT_TRUE(bench.compiler.evaluateConstant(run.data(), int32_t(run.size()), value, &reference)) << text;
        return std::make_pair(value, reference);
    };
    // Results that print alike with six decimals stay apart ...
    const auto small = constant("1e-7 * 2.0");
    const auto larger = constant("2e-7 * 2.0");
    // The products are 2e-7 and 4e-7, which both print as 0.000000. A pool keyed by the printed
    // text would hand the second one the value of the first.
    EXPECT_NE(small.second, larger.second);
    EXPECT_EQ(small.first.getDouble(), 1e-7 * 2.0);
    EXPECT_EQ(larger.first.getDouble(), 2e-7 * 2.0);
    // The payload is compared as raw bits, so the interned constant has to hold exactly the value
    // that was returned.
    EXPECT_EQ(static_cast<const CConstRef*>(small.second)->getPayload(), small.first.m_uPayload);
    EXPECT_EQ(static_cast<const CConstRef*>(larger.second)->getPayload(), larger.first.m_uPayload);
    // ... and a literal keeps its own value beside a folded neighbour.
    const auto third = constant("1.0 / 3.0");
    // With six decimals 1.0 / 3.0 prints as 0.333333 too, so this literal would collide with it if
    // the text alone decided.
    const auto literal = constant("0.333333");
    EXPECT_NE(third.second, literal.second);
    EXPECT_EQ(static_cast<const CConstRef*>(literal.second)->getPayload(), std::bit_cast<uint64_t>(0.333333));
    EXPECT_EQ(static_cast<const CConstRef*>(third.second)->getPayload(), std::bit_cast<uint64_t>(1.0 / 3.0));
    // Equal folded values share one constant, and so does a literal written
    // the same way.
    EXPECT_EQ(constant("7.0 / 2").second, constant("14.0 / 4").second);
    // Folding and literals share one pool: the 7 from 3 + 4 is the same object as a written 7.
    EXPECT_EQ(constant("3 + 4").second, constant("7").second);
    // A folded char is not the int of the same number.
    const auto negativeChar = constant("-'A'");
    const auto negativeInt = constant("-65");
    // Both hold -65, so the kind has to be part of the key; otherwise the char would turn into an
    // int, or the other way round, depending on which came first.
    EXPECT_NE(negativeChar.second, negativeInt.second);
    EXPECT_EQ(negativeChar.first.m_uKind, VK_CHAR);
    EXPECT_EQ(negativeInt.first.m_uKind, VK_INT);
    // The cast takes the low 32 bits of the payload and reads them as a signed number.
    EXPECT_EQ(int32_t(negativeChar.first.m_uPayload), -65);
}

TEST(CompilerDriver, EvaluateConstant)
{
    SExpressionBench bench;
    // The kind counts only in rows that are constant. Strings, NULL and calls are refused, even a
    // call like abs(1) whose argument is a constant.
    const struct
    {
        const char* expression;
        bool constant;
        uint8_t kind;
    } cases[] = {
        {"1 + 2", true, VK_INT},         {"'a'", true, VK_CHAR},     {"0x10 + 1", true, VK_INT | VK_UNSIGNED},
        {"1.5f", true, VK_FLOAT},        {"2.5 * 2", true, VK_DOUBLE}, {"x + 1", false, 0},
        {"\"text\"", false, 0},          {"NULL", false, 0},         {"abs(1)", false, 0},
    };
    for (const auto& c : cases)
    {
        std::vector<STokenRecord> run = bench.lex(c.expression);
        ScriptValue value{};
        EXPECT_EQ(bench.compiler.evaluateConstant(run.data(), int32_t(run.size()), value), c.constant) << c.expression;
        if (c.constant)
            EXPECT_EQ(value.m_uKind, c.kind) << c.expression;
    }
    ScriptValue value{};
    // An empty run has no value and is refused, also when the pointer is null.
    EXPECT_FALSE(bench.compiler.evaluateConstant(nullptr, 0, value));
}

TEST(CompilerDriver, DiscardedValues)
{
    SExpressionBench bench;
    // Assigning to i introduces the name that abs(i) reads at the end of the test.
    bench.code("i = 1");
    std::vector<SExpInstruction> code;
    // An operator drops its own result (a post-increment becomes a
    // pre-increment); anything else gets REDUCE_EP.
    const struct
    {
        // The first pair is the instruction before discardValue(), the second pair the same
        // instruction afterwards. The size is the code length then: 1 if it was changed in place,
        // 2 if REDUCE_EP was added.
        int32_t opcode;
        uint64_t operand;
        int32_t resultOpcode;
        uint64_t resultOperand;
        size_t size;
    } cases[] = {
        {OP_POST_INC, 0, OP_PRE_INC, 1, 1}, {OP_POST_DEC, 0, OP_PRE_DEC, 1, 1}, {OP_ADD, 1, OP_ADD, 2, 1},
        {OP_ASSIGN, 1, OP_ASSIGN, 2, 1},    {OP_CALL, 0, OP_CALL, 0, 2},        {OP_LD_INST, 0, OP_LD_INST, 0, 2},
    };
    for (const auto& c : cases)
    {
        code.clear();
        SExpInstruction instruction;
        instruction.m_pDesc = &g_instructionDescs[c.opcode];
        instruction.m_uOperand = c.operand;
        code.push_back(instruction);
        // The last instruction decides: ADD with operand 1 becomes ADD 2, while LD_INST stays as
        // it is and gets a REDUCE_EP behind it. The 5 is the source location that the added
        // instruction has to carry.
        bench.compiler.discardValue(code, 5);
        ASSERT_EQ(code.size(), c.size) << g_instructionNames[c.opcode];
        EXPECT_EQ(code[0].opcode(), c.resultOpcode) << g_instructionNames[c.opcode];
        EXPECT_EQ(code[0].m_uOperand, c.resultOperand) << g_instructionNames[c.opcode];
        if (c.size == 2)
        {
            EXPECT_EQ(code[1].opcode(), OP_REDUCE_EP);
            EXPECT_EQ(code[1].m_iLocation, 5);
        }
    }
    // A call with arguments drops its result through the call itself.
    EXPECT_EQ(bench.code("abs(i)"), "REFERENCE abs, LD_INST, PUSH_ARG, FUNC_CALL 5, ADD_SP 1");
}

TEST(CompilerDriver, ArgumentsAreEvaluatedLastFirst)
{
    SExpressionBench bench;
    // The 3 is pushed first and the 1 last, so side effects in arguments happen from right to
    // left. ADD_SP 3 then removes all three.
    EXPECT_EQ(bench.code("clamp(1, 2, 3)"),
              "REFERENCE clamp, REFERENCE 3, PUSH_ARG, REFERENCE 2, PUSH_ARG, REFERENCE 1, PUSH_ARG, FUNC_CALL 13, ADD_SP 3");
}

TEST(CompilerDriver, DefaultArgumentsAreAppended)
{
    SExpressionBench bench;
    // The function is entered by hand in two places: the unit knows it by hashed name, the
    // compiler keeps its defaults under the plain name. Both must say f, or the call finds no
    // defaults.
    SExpFunction& function = bench.unit.m_functions[makeHashedName("f")];
    function.m_sName = "f";
    function.m_argumentNames = {"a", "b", "c"};
    // The function leaves a value that the statement does not use, which is why the code below
    // ends in REDUCE_EP.
    function.m_uReturnsValue = 1;
    std::vector<SDetachedCode>& defaults = bench.compiler.argumentDefaults()["f"];
    // One slot for each argument, by index. Slot 0 stays empty, which marks a as having no
    // default.
    defaults.resize(3);
    std::vector<STokenRecord> two = bench.lex("20");
    ASSERT_TRUE(bench.compiler.compileDetached(defaults[1], two.data(), int32_t(two.size())));
    std::vector<STokenRecord> three = bench.lex("30");
    ASSERT_TRUE(bench.compiler.compileDetached(defaults[2], three.data(), int32_t(three.size())));

    // The defaults for b and c stand before the written 1 because the tree follows the order of
    // evaluation, last argument first.
    EXPECT_EQ(bench.tree("f(1)"), "(FUNC_CALL f (FNCOMMA (FNCOMMA <default> <default>) 1))");
    // Two arguments are given, so only the default of c is filled in: 30 is pushed first, then 2,
    // then 1.
    EXPECT_EQ(bench.code("f(1, 2)"), "REFERENCE 30, PUSH_ARG, REFERENCE 2, PUSH_ARG, REFERENCE 1, PUSH_ARG, CALL, ADD_SP 3, REDUCE_EP");
    // The first argument has no default: nothing is appended to f().
    EXPECT_EQ(bench.tree("f()"), "(FUNC_CALL f)");
}

// ------------------------------------------------------------ on the machine

namespace
{
// Each row is a source, the variable to read afterwards and its value. Operands held in variables
// keep the work for the machine instead of the folder. Rows with b++ read b to see whether the
// right side ran: a = 1 skips it for ||, a = 0 skips it for &&. In (a++, a * 2) the increment
// comes first, so 3 gives 4 * 2 = 8.
const SIntRunCase RUNS[] = {
    {"x = 2 * 3 + 1;", "x", 7},
    {"a = 6; b = 3; x = a - b - 1;", "x", 2},
    {"a = 2; b = 3; c = 4; x = a + b * c;", "x", 14},
    {"a = 5; x = a & 4 | 2;", "x", 6},
    {"a = 4; x = a | 2 & 1;", "x", 0}, // one level: (4 | 2) & 1
    {"a = 2; x = -a * 3;", "x", -6},
    {"a = 1; x = a ? 10 : 20;", "x", 10},
    {"a = 0; x = a ? 10 : 20;", "x", 20},
    {"a = 0; b = 2; x = a ? 1 : b ? 2 : 3;", "x", 2},
    {"a = 1; b = 0; x = a || b++;", "b", 0},
    {"a = 0; b = 0; x = a || b++;", "b", 1},
    {"a = 0; b = 0; x = a && b++;", "b", 0},
    {"a = 3; b = 4; x = a < b && b < 5;", "x", 1},
    {"i = 5; i++; i++; --i;", "i", 6},
    {"i = 5; i += 3; i -= 1;", "i", 7},
    {"a = 3; x = (a++, a * 2);", "x", 8},
    {"x = (1, 5);", "x", 5},
    {"x = y = 4;", "y", 4},
    {"x = max(3, 9) - min(3, 9);", "x", 6},
    {"x = clamp(15, 0, 10);", "x", 10},
    {"x = strlen(\"abcd\");", "x", 4},
    {"x = 7 / 2;", "x", 3},
    {"a = 7; b = 2; x = a % b + a / b;", "x", 4},
    {"a = 1; x = a << 4 | 1;", "x", 17},
    {"x = 0xFFFFFFF0 + 0x10;", "x", 0},
};
} // namespace

TEST(CompilerDriver, CompiledExpressionsRunOnTheMachine)
{
    expectIntRuns(RUNS);
}

TEST(CompilerDriver, FloatingResultsOnTheMachine)
{
    SCompiledRun run("z = 7.0 / 2;\np = pow(2.0, 10.0);\nf = 1.5f * 2;\n"
                     "a = 1e-7 * 2.0;\nb = 2e-7 * 2.0;\nc = 0.333333;\nd = 1.0 / 3.0;\n");
    ASSERT_TRUE(run.compiled) << run.compiler.messages();
    ASSERT_TRUE(run.run());
    EXPECT_EQ(run.globalReal("z"), 3.5);
    EXPECT_EQ(run.globalReal("p"), 1024.0); // the arguments reach pow in order
    // The int operand is raised to float and the result must not widen to double, so the kind is
    // checked besides the value.
    EXPECT_EQ(run.global("f").kind(), VK_FLOAT);
    EXPECT_EQ(run.globalReal("f"), 3.0);
    // Exact comparison again: a value that went through text with six decimals would arrive here
    // as 0.
    EXPECT_EQ(run.globalReal("a"), 1e-7 * 2.0);
    EXPECT_EQ(run.globalReal("b"), 2e-7 * 2.0);
    EXPECT_EQ(run.globalReal("c"), 0.333333);
    EXPECT_EQ(run.globalReal("d"), 1.0 / 3.0);
}

TEST(CompilerDriver, ConstantsBecomeImmediateLoads)
{
    // One assignment for each way to write a constant. The minus of -65 is folded first, so it
    // loads as one int and needs no negation at run time.
    SCompiledRun run("c = 'A';\nb = 0b101;\ni = -65;\nu = 0x10;\nf = 2.5f;\nd = 2.5;\ns = \"s\";\n");
    ASSERT_TRUE(run.compiled) << run.compiler.messages();
    std::string loads;
    for (const SExpInstruction& instruction : run.unit.m_instructions)
    {
        // Leaving out the assignments gives a pair for each line: the load of the value and the
        // REFERENCE to its target.
        if (instruction.opcode() != OP_ASSIGN)
            loads += (loads.empty() ? "" : " ") + g_instructionNames[instruction.opcode()];
    }
    // The string has no immediate form and is loaded by REFERENCE, hence two of them at the end.
    // The binary 0b101 loads as LDI_B and the hexadecimal 0x10 as LDI_DW, not as the LDI_I of a
    // decimal number.
    EXPECT_EQ(loads, "LDI_C REFERENCE LDI_B REFERENCE LDI_I REFERENCE LDI_DW REFERENCE LDI_F REFERENCE LDI_D REFERENCE "
                     "REFERENCE REFERENCE");
    ASSERT_TRUE(run.run());
    EXPECT_EQ(run.globalInt("i"), -65);
    // The variable takes over the kind of the constant, so c stays a char and does not become the
    // int 65.
    EXPECT_EQ(run.global("c").kind(), VK_CHAR);
    EXPECT_EQ(int32_t(run.global("c").m_uPayload), 'A');
}
