// Expression code emission: the shapes of the emitted code (declarations,
// loads, jumps of "||", "&&" and "?:", calls and their arguments, discarded
// values), the operand-kind check with its messages, usage marks and
// detached code.
#include "CompilerTestSupport.h"

namespace
{
// x, y and i are globals 0, 1 and 2 when these run.
const SShapeCase SHAPES[] = {
    {"x = 1", "REFERENCE 1, REFERENCE x, ASSIGN 2"},
    {"x = 2", "REFERENCE 2, LD_INST, ASSIGN 2"},
    {"x = y = 3", "REFERENCE 3, REFERENCE y, ASSIGN 1, LD_INST, ASSIGN 2"},
    {"i = 0", "REFERENCE 0, REFERENCE i, ASSIGN 2"},
    // A discarded post-increment needs no old value.
    {"i++", "LD_INST 2, PRE_INC 1"},
    {"++i", "LD_INST 2, PRE_INC 1"},
    {"i += 2", "REFERENCE 2, LD_INST 2, ASSIGN_ADD 2"},
    // Statements without effect emit nothing.
    {"x + 1", ""},
    {"x, y", ""},
    {"x = x + y * 2", "LD_INST, LD_INST 1, REFERENCE 2, MUL 1, ADD 1, LD_INST, ASSIGN 2"},
    {"x = y || i", "LD_INST 1, BRNZ_E ->4, LD_INST 2, LOR 1, LD_INST, ASSIGN 2"},
    {"x = y && i", "LD_INST 1, BRZ_E ->4, LD_INST 2, LAND 1, LD_INST, ASSIGN 2"},
    {"x = y ? i : 5", "LD_INST 1, BRZ_ER ->4, LD_INST 2, JUMP ->6, REFERENCE 5, NONE, LD_INST, ASSIGN 2"},
    // Calls: arguments last to first, each pushed; FUNC_CALL with the count
    // in bits 2 and up; the frame stack given back.
    {"max(x, y)", "REFERENCE max, LD_INST 1, PUSH_ARG, LD_INST, PUSH_ARG, FUNC_CALL 9, ADD_SP 2"},
    {"abs(x)", "REFERENCE abs, LD_INST, PUSH_ARG, FUNC_CALL 5, ADD_SP 1"},
    {"GetTickCount()", "REFERENCE GetTickCount, FUNC_CALL 1"},
    {"x = clamp(i, 0, 9)",
     "REFERENCE clamp, REFERENCE 9, PUSH_ARG, REFERENCE 0, PUSH_ARG, LD_INST 2, PUSH_ARG, FUNC_CALL 12, ADD_SP 3, LD_INST, "
     "ASSIGN 2"},
    // A comma keeps an operand with effect.
    {"x = (abs(y), 5)", "REFERENCE abs, LD_INST 1, PUSH_ARG, FUNC_CALL 4, ADD_SP 1, REFERENCE 5, COMMA 1, LD_INST, ASSIGN 2"},
};
} // namespace

TEST(CompilerEmit, CodeShapes)
{
    SExpressionBench bench;
    for (const SShapeCase& c : SHAPES)
    {
        EXPECT_EQ(bench.code(c.source), c.code) << c.source << "\n" << bench.messages();
        EXPECT_TRUE(bench.ok) << c.source;
    }
    EXPECT_EQ(bench.compiler.errorCount(), 0) << bench.messages();
}

TEST(CompilerEmit, LocalsAreAddressedFromTheFrameTop)
{
    SExpressionBench bench;
    bench.compiler.pushScope("f");
    EXPECT_EQ(bench.code("t = 1"), "REFERENCE 1, REFERENCE t, ASSIGN 2");
    EXPECT_EQ(bench.compiler.slotCounter(), -1);
    EXPECT_EQ(bench.code("t = t + 1"), "LDS 1, REFERENCE 1, ADD 1, LDS 1, ASSIGN 2");
    // Each pushed argument moves the frame top: the same local is one
    // entry further away after the first push.
    EXPECT_EQ(bench.code("max(t, t)"), "REFERENCE max, LDS 1, PUSH_ARG, LDS 2, PUSH_ARG, FUNC_CALL 9, ADD_SP 2");
    EXPECT_EQ(bench.compiler.slotCounter(), -1);
    EXPECT_EQ(bench.compiler.findVariable("t"), 0);
    bench.compiler.popScope();
    EXPECT_EQ(bench.compiler.findVariable("t"), CExpCompiler::NOT_DECLARED);
}

TEST(CompilerEmit, DeclaringNeedsAPlaceThatAllowsIt)
{
    SExpressionBench bench;
    // With declarations refused, the first assignment reads an unknown name.
    bench.code("x = 1", true, false);
    EXPECT_FALSE(bench.ok);
    EXPECT_EQ(bench.messages(), "worldobjects\\main.scr (1): identifier not found 'x'\n");
    // Compound assignments and reads never declare.
    SExpressionBench compound;
    compound.code("y += 1");
    compound.code("z = q");
    EXPECT_EQ(compound.messages(), "worldobjects\\main.scr (1): identifier not found 'y'\n"
                                   "worldobjects\\main.scr (1): identifier not found 'q'\n");
}

TEST(CompilerEmit, OperandKindErrors)
{
    const SStatementError cases[] = {
        {"5 = x", "lefthand is not lvalue"},
        {"x++ = 1", "lefthand is not lvalue"},
        {"(x + 1)++", "lefthand is not lvalue"},
        {"y = (x + 1)[0]", "lefthand is not lvalue"},
        {"x = max", "'=': illegal operator usage: righthand 'function'; lefthand 'value'"},
        {"y = -max", "'-': illegal operator usage: righthand 'function'"},
        {"y = x.(1)", "'.': illegal operator usage: lefthand 'value'; righthand 'value'"},
        {"y = x + GetTickCount", "'+': illegal operator usage: lefthand 'value'; righthand 'function'"},
    };
    for (const auto& c : cases)
    {
        SExpressionBench bench;
        bench.code("x = 0");
        bench.code(c.statement);
        EXPECT_FALSE(bench.ok) << c.statement;
        EXPECT_EQ(bench.messages(), std::string("worldobjects\\main.scr (1): ") + c.message + "\n") << c.statement;
    }
    // A string literal passes the lvalue test (the machine refuses it).
    SExpressionBench text;
    text.code("\"s\" = 1");
    EXPECT_TRUE(text.ok) << text.messages();
}

TEST(CompilerEmit, CallsOfUnitFunctions)
{
    SExpressionBench bench;
    SExpFunction& two = bench.unit.m_functions[makeHashedName("two")];
    two.m_sName = "two";
    two.m_argumentNames = {"a", "b"};
    two.m_uReturnsValue = 1;

    EXPECT_EQ(bench.code("two(1, 2)"), "REFERENCE 2, PUSH_ARG, REFERENCE 1, PUSH_ARG, CALL, ADD_SP 2, REDUCE_EP");
    ASSERT_EQ(two.m_callPositions.size(), 1u);
    EXPECT_EQ(bench.unit.m_instructions[size_t(two.m_callPositions[0])].opcode(), OP_CALL);
    bench.code("two(1, 2, 3)");
    EXPECT_EQ(bench.messages(), "worldobjects\\main.scr (1): 'two': function does not take 3 arguments\n");

    // A void call leaves nothing to discard, and is no value.
    SExpressionBench voids;
    SExpFunction& none = voids.unit.m_functions[makeHashedName("nothing")];
    none.m_sName = "nothing";
    EXPECT_EQ(voids.code("nothing()"), "CALL");
    voids.code("nothing()", false, false);
    EXPECT_FALSE(voids.ok);
    EXPECT_EQ(voids.messages(), "worldobjects\\main.scr (1): conditional expression of type 'void' is illegal\n");
    // A function named outside a call is a use of its address.
    voids.code("x = nothing");
    EXPECT_EQ(none.m_callPositions.size(), 3u);
}

TEST(CompilerEmit, TemporariesGetAScopeOfTheirOwn)
{
    SExpressionBench bench;
    EXPECT_EQ(bench.code("x = abs(1).m"),
              "SP_STORE, REFERENCE abs, REFERENCE 1, PUSH_ARG, FUNC_CALL 4, ADD_SP 1, REFERENCE m, MEMBER_ACCESS 1, "
              "REFERENCE x, ASSIGN 2, SP_RESTORE");
}

TEST(CompilerEmit, ConstModeMarksTheAssignment)
{
    SExpressionBench bench;
    bench.compiler.setConstMode(true);
    EXPECT_EQ(bench.code("k = 3"), "REFERENCE 3, REFERENCE k, ASSIGN 258");
}

TEST(CompilerEmit, UsageOfGlobalsInTheFunctionContext)
{
    SExpressionBench bench;
    bench.code("x = 1");
    bench.code("y = 2");
    SFunctionContext& context = bench.compiler.currentContext();
    EXPECT_EQ(context.m_aFlags[SFunctionContext::FC_DECLARES_GLOBALS], 1);
    const CExpReference* x = bench.compiler.findReference(REF_STATIC, "x");
    const CExpReference* y = bench.compiler.findReference(REF_STATIC, "y");
    ASSERT_TRUE(x && y);
    EXPECT_EQ(context.m_Usage[x], SFunctionContext::USE_DECLARED);
    bench.code("y = x");
    EXPECT_EQ(context.m_Usage[x], SFunctionContext::USE_DECLARED | SFunctionContext::USE_READ);
    bench.code("x++");
    EXPECT_EQ(context.m_Usage[x], 7);
    EXPECT_EQ(context.m_aFlags[SFunctionContext::FC_CALLS], 0);
    bench.code("abs(y)");
    EXPECT_EQ(context.m_aFlags[SFunctionContext::FC_CALLS], 1);
}

TEST(CompilerEmit, DetachedCodeIsSplicedWhereUsed)
{
    SExpressionBench bench;
    bench.code("x = 1");
    SExpFunction& called = bench.unit.m_functions[makeHashedName("g")];
    called.m_sName = "g";
    called.m_uReturnsValue = 1;
    const size_t before = bench.unit.m_instructions.size();
    std::vector<STokenRecord> run = bench.lex("x + g()");
    SDetachedCode detached;
    ASSERT_TRUE(bench.compiler.compileDetached(detached, run.data(), int32_t(run.size())));
    EXPECT_EQ(bench.unit.m_instructions.size(), before);
    ASSERT_EQ(detached.m_Instructions.size(), 3u);
    EXPECT_EQ(detached.m_Instructions[1].opcode(), OP_CALL);
    EXPECT_EQ(detached.m_Calls["g"], std::vector<int32_t>{1});
    EXPECT_TRUE(called.m_callPositions.empty());
    EXPECT_EQ(detached.m_Info.m_iKind, OK_VALUE);

    bench.compiler.spliceDetached(detached);
    bench.compiler.spliceDetached(detached);
    EXPECT_EQ(codeText(bench.unit, before), "LD_INST, CALL, ADD 1, LD_INST, CALL, ADD 1");
    EXPECT_EQ(called.m_callPositions, (std::vector<int32_t>{int32_t(before) + 1, int32_t(before) + 4}));

    // A failing expression leaves nothing behind.
    std::vector<STokenRecord> bad = bench.lex("x +");
    SDetachedCode failed;
    EXPECT_FALSE(bench.compiler.compileDetached(failed, bad.data(), int32_t(bad.size())));
    EXPECT_EQ(bench.unit.m_instructions.size(), before + 6);
}

TEST(CompilerEmit, OperandRules)
{
    SOperandInfo value{OK_VALUE, 0, 0, 0}, lvalue{OK_VALUE, 1, 0, 0}, member{OK_MEMBER, 0, 0, 0};
    SOperandInfo function{OK_FUNCTION, 1, 0, 0}, none{};
    SExpressionBench bench;
    CTestCompiler& c = bench.compiler;
    EXPECT_TRUE(c.checkOperands(OP_ASSIGN, value, lvalue, false));
    EXPECT_TRUE(c.checkOperands(OP_MEMBER_ACCESS, lvalue, member, false));
    EXPECT_TRUE(c.checkOperands(OP_FUNC_CALL, function, value, false));
    EXPECT_TRUE(c.checkOperands(OP_FUNC_CALL, value, none, true));
    EXPECT_TRUE(c.checkOperands(OP_ADDRESS, function, none, true));
    EXPECT_TRUE(c.checkOperands(OP_PRE_INC, lvalue, none, true));
    EXPECT_EQ(c.errorCount(), 0);
    EXPECT_FALSE(c.checkOperands(OP_ADDRESS, value, none, true));
    EXPECT_FALSE(c.checkOperands(OP_ADD, value, member, false));
    EXPECT_EQ(c.messages(), "?? (0): righthand is not lvalue\n"
                            "?? (0): '+': illegal operator usage: lefthand 'value'; righthand 'member'\n");
    EXPECT_EQ(CExpCompiler::operandRule(OP_ASSIGN).m_iCount, 2);
    EXPECT_EQ(CExpCompiler::operandRule(OP_FUNC_CALL).m_iCount, 2);
    EXPECT_EQ(CExpCompiler::operandRule(OP_ADDRESS).m_iCount, 2);
    EXPECT_EQ(CExpCompiler::operandRule(OP_COMMA).m_iCount, 1);
    EXPECT_EQ(CExpCompiler::operandRule(OP_REFERENCE).m_iCount, 0);
}
