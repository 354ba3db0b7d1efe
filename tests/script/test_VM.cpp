// The script machine on hand-assembled code: promotion, arithmetic and
// comparison, branches, calls and returns, declarations, casts, operator
// functions, run-time structures and arrays, and the faults it refuses.
#include "VMTestSupport.h"

#include "script/Converters.h"
#include "script/TypesTypedef.h"

#include "platform/win/DebugOutput.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Builds a stack value by hand, for host arguments, registry variables and native results. The
// payload is raw bits, so a real would have to go through bitsOf first. Plain kinds leave the type
// null, while VK_TYPED values here always pass one.
ScriptValue makeValue(uint64_t payload, uint8_t kind, CCBaseType* type = nullptr)
{
    ScriptValue v{};
    v.m_uPayload = payload;
    v.m_uKind = kind;
    v.m_pType = type;
    return v;
}

// One operand as an immediate load.
struct SOperand
{
    // Usually a load opcode, but the division fault table also stores operators in this struct,
    // with m_uBits as their instruction operand.
    int32_t m_iOpcode;
    uint64_t m_uBits;
};
// The cast through uint32_t keeps the upper half of the operand zero: I(-1) is encoded as
// 0xFFFFFFFF. The expected results are sign-extended to 64 bits, so the tests rely on the load to
// restore the sign.
SOperand I(int32_t v) { return {OP_LDI_I, static_cast<uint32_t>(v)}; }
SOperand U(uint32_t v) { return {OP_LDI_DW, v}; }
// Same idea at eight bits: C(-1) is encoded as 0xFF and is expected to reach the stack as a
// sign-extended -1.
SOperand C(int8_t v) { return {OP_LDI_C, static_cast<uint8_t>(v)}; }
SOperand B(uint8_t v) { return {OP_LDI_B, v}; }
SOperand F(float v) { return {OP_LDI_F, std::bit_cast<uint32_t>(v)}; }
SOperand D(double v) { return {OP_LDI_D, std::bit_cast<uint64_t>(v)}; }
// A short: a char converted by SCAST is not short, so shorts come from a
// cast of an int to a short-typed sample in the tests that need them.

struct SBinaryCase
{
    // Becomes the last part of the test name, so it must be unique within its table and hold only
    // letters, digits and underscores, as googletest requires.
    const char* m_szName;
    SOperand m_left;
    SOperand m_right;
    int32_t m_iOpcode;
    uint8_t m_uKind;
    // Compared over all 64 bits, so a negative int has to be written with wide() and a real with
    // bitsOf().
    uint64_t m_uPayload;
};

// The argument's type picks the overload: 2.5f yields 32 bits with a zero upper half, 2.5 yields
// the 64-bit pattern. A missing f suffix in a table would therefore expect the wrong payload.
uint64_t bitsOf(float f) { return std::bit_cast<uint32_t>(f); }
uint64_t bitsOf(double d) { return std::bit_cast<uint64_t>(d); }
// Sign-extends, so wide(-15) is 0xFFFFFFFFFFFFFFF1, the form in which a negative int result sits
// in the payload.
uint64_t wide(int64_t v) { return static_cast<uint64_t>(v); }

const double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

// ------------------------------------------------- promotion and arithmetic

class VMBinaryTest : public VMTest, public testing::WithParamInterface<SBinaryCase>
{
};

// Loads left, then right, so the right operand is on top when the operator runs. Subtraction,
// division, shifts and ordered comparisons depend on that order.
TEST_P(VMBinaryTest, ResultKindAndValue)
{
    const SBinaryCase& c = GetParam();
    a.emit(c.m_left.m_iOpcode, c.m_left.m_uBits);
    a.emit(c.m_right.m_iOpcode, c.m_right.m_uBits);
    a.op(c.m_iOpcode);
    ScriptValue result{};
    // A run can fail without logging anything, so the list is checked before front() is called on
    // it.
    ASSERT_TRUE(evaluate(result)) << (errors().empty() ? "" : errors().front());
    // The whole kind byte is compared, which also catches a missing or stray VK_UNSIGNED flag.
    EXPECT_EQ(result.m_uKind, c.m_uKind);
    EXPECT_EQ(result.m_uPayload, c.m_uPayload);
}

// Some rows differ from C++. Integer shifts work on 64 bits, but a float operand switches to 32
// bits, where a count of 33 acts as 1 and 1 << 33 gives 2. Modulo and bitwise AND truncate reals
// first: 5.5 % 2.0 is 5 % 2 = 1. A NaN makes both < and >= yield 1, and 0.0 does not equal -0.0.
// Comparing a uint with an int keeps VK_UNSIGNED on the result, yet the order is signed 64-bit, so
// 4294967295 < 0 is 0.
const SBinaryCase kBinaryCases[] = {
    // Promotion: below int gives int, unsigned int wins, reals win.
    {"UcharPlusUcharIsInt300", B(200), B(100), OP_ADD, VK_INT, 300},
    {"UcharPlusCharIsSignedInt", B(255), C(-1), OP_ADD, VK_INT, 254},
    // The char becomes the unsigned int 0xFFFFFFFF; the 64-bit sum is not narrowed.
    {"UintPlusCharIsUint", U(10), C(-1), OP_ADD, VK_INT | VK_UNSIGNED, 0x100000009ull},
    {"IntPlusUintConvertsBoth", I(-1), U(1), OP_ADD, VK_INT | VK_UNSIGNED, 0x100000000ull},
    {"IntPlusFloatIsFloat", I(2), F(0.5f), OP_ADD, VK_FLOAT, bitsOf(2.5f)},
    {"FloatPlusDoubleIsDouble", F(0.5f), D(0.25), OP_ADD, VK_DOUBLE, bitsOf(0.75)},
    {"CharTimesCharIsInt", C(-3), C(5), OP_MUL, VK_INT, wide(-15)},
    // Arithmetic.
    {"IntDivide", I(7), I(2), OP_DIV, VK_INT, 3},
    {"NegativeIntDivideTruncates", I(-7), I(2), OP_DIV, VK_INT, wide(-3)},
    {"FloatDivideConvertsInt", F(7.0f), I(2), OP_DIV, VK_FLOAT, bitsOf(3.5f)},
    {"DoubleModTruncates", D(5.5), D(2.0), OP_MOD, VK_INT, 1},
    {"IntMod", I(-7), I(3), OP_MOD, VK_INT, wide(-1)},
    {"IntSub", I(3), I(5), OP_SUB, VK_INT, wide(-2)},
    {"ShiftRightArithmetic", I(-8), I(1), OP_ASR, VK_INT, wide(-4)},
    {"ShiftRightUnsignedLogical", U(0xFFFFFFF8u), I(1), OP_ASR, VK_INT | VK_UNSIGNED, 0x7FFFFFFCull},
    {"ShiftLeftIs64Bit", I(1), I(40), OP_ASL, VK_INT, 1ull << 40},
    {"FloatShiftLeftIs32Bit", F(1.0f), I(33), OP_ASL, VK_INT, 2},
    {"DoubleAndTruncates", D(7.9), D(3.2), OP_AND, VK_INT, 3},
    {"IntXor", I(6), I(3), OP_XOR, VK_INT, 5},
    // Comparison and logic.
    {"FloatEqual", F(1.0f), F(1.0f), OP_EQUAL, VK_INT, 1},
    {"ZeroAndNegativeZeroDiffer", D(0.0), D(-0.0), OP_EQUAL, VK_INT, 0},
    {"NaNLessIsTrue", D(kNaN), D(1.0), OP_LESS, VK_INT, 1},
    {"NaNGreaterEqualIsTrue", D(kNaN), D(1.0), OP_GATEEQ, VK_INT, 1},
    {"IntLessSigned", I(-1), I(0), OP_LESS, VK_INT, 1},
    {"UintLessIsStillSigned64", U(0xFFFFFFFFu), I(0), OP_LESS, VK_INT | VK_UNSIGNED, 0},
    {"IntGreater", I(3), I(2), OP_GATE, VK_INT, 1},
    {"IntLessEqual", I(2), I(2), OP_LESSEQ, VK_INT, 1},
    {"IntNotEqual", I(2), I(2), OP_NOTEQUAL, VK_INT, 0},
    {"LogicalOr", I(0), I(5), OP_LOR, VK_INT, 1},
    {"LogicalAndOfReals", D(0.5), D(0.0), OP_LAND, VK_INT, 0},
};

// The generator replaces the numeric index with the row's name. The prefix Operators is used again
// for the unary suite, which works because the fixture class is part of the full test name.
INSTANTIATE_TEST_SUITE_P(Operators, VMBinaryTest, testing::ValuesIn(kBinaryCases),
                         [](const testing::TestParamInfo<SBinaryCase>& info) { return std::string(info.param.m_szName); });

struct SUnaryCase
{
    const char* m_szName;
    SOperand m_operand;
    int32_t m_iOpcode;
    uint8_t m_uKind;
    uint64_t m_uPayload;
};

class VMUnaryTest : public VMTest, public testing::WithParamInterface<SUnaryCase>
{
};

TEST_P(VMUnaryTest, ResultKindAndValue)
{
    const SUnaryCase& c = GetParam();
    a.emit(c.m_operand.m_iOpcode, c.m_operand.m_uBits);
    // Unary operators pass an explicit operand of 0, where the binary tests rely on the default of
    // op().
    a.op(c.m_iOpcode, 0);
    ScriptValue result{};
    ASSERT_TRUE(evaluate(result));
    EXPECT_EQ(result.m_uKind, c.m_uKind);
    EXPECT_EQ(result.m_uPayload, c.m_uPayload);
}

// NOT on a real yields a plain int, while on an integer it keeps the operand's kind, flag
// included. NOT of NaN is 1, as for zero. BIT_NOT truncates a real first: 2.7 becomes 2, and ~2 is
// -3. On an int it flips all 64 bits.
const SUnaryCase kUnaryCases[] = {
    {"NotZeroDouble", D(0.0), OP_NOT, VK_INT, 1},
    {"NotNaN", D(kNaN), OP_NOT, VK_INT, 1},
    {"NotTwoAndAHalf", D(2.5), OP_NOT, VK_INT, 0},
    {"NotIntKeepsKind", U(0), OP_NOT, VK_INT | VK_UNSIGNED, 1},
    {"NegInt", I(5), OP_NEG, VK_INT, wide(-5)},
    {"NegFloatFlipsSign", F(1.5f), OP_NEG, VK_FLOAT, bitsOf(-1.5f)},
    {"BitNotInt", I(0), OP_BIT_NOT, VK_INT, ~0ull},
    {"BitNotDoubleTruncates", D(2.7), OP_BIT_NOT, VK_INT, wide(-3)},
    {"SizeofDouble", D(1.0), OP_SIZEOF, VK_INT, 8},
    {"SizeofChar", C(1), OP_SIZEOF, VK_INT, 1},
};

INSTANTIATE_TEST_SUITE_P(Operators, VMUnaryTest, testing::ValuesIn(kUnaryCases),
                         [](const testing::TestParamInfo<SUnaryCase>& info) { return std::string(info.param.m_szName); });

TEST_F(VMTest, UnsignedCharAndShortPromoteToSignedInt)
{
    // (unsigned char)200 + (short)-300, the short made by a static cast.
    a.ldb(200);
    a.ldi(-300);
    // Pushes a sample whose type is the cast's target. SCAST takes the value to convert from below
    // it, so the sample must be pushed last.
    a.ref(REF_GLOBAL_FUNC, "TSHORT");
    a.op(OP_SCAST);
    a.op(OP_ADD);
    ScriptValue result{};
    ASSERT_TRUE(evaluate(result));
    EXPECT_EQ(result.m_uKind, VK_INT);
    EXPECT_EQ(static_cast<int64_t>(result.m_uPayload), -100);
}

TEST_F(VMTest, SizeofNullAndTypenameOfTypedValues)
{
    // The two checks share one run and each leaves one value. Index 0 of stackValue is the top, so
    // the size of null is found at index 1 and the type name at index 0.
    a.ref(REF_CONST, "NULL");
    a.op(OP_SIZEOF, 0);
    a.ldu(3);
    a.op(OP_TYPENAME, 0);
    ASSERT_TRUE(runTop());
    ASSERT_EQ(context().m_uValueCount, 2u);
    EXPECT_EQ(stackValue(1).m_uPayload, 8u);
    const char* text = nullptr;
    ASSERT_TRUE(scriptValueToCString(stackValue(0), text));
    EXPECT_STREQ(text, "unsigned int");
}

// -------------------------------------------------------------- branches

struct SBranchCase
{
    const char* m_szName;
    SOperand m_value;
    int32_t m_iOpcode;
    bool m_bJumps;
    bool m_bKeeps;     // the tested value stays on the stack
    // This field and the payload are read only when m_bKeeps is set; rows that consume the value
    // leave both at 0.
    uint8_t m_uKind;   // of the kept value
    uint64_t m_uPayload;
};

class VMBranchTest : public VMTest, public testing::WithParamInterface<SBranchCase>
{
};

// Code: value; branch to L; LDI_I 99; L: NONE. A taken branch skips the 99.
TEST_P(VMBranchTest, JumpAndKeptValue)
{
    const SBranchCase& c = GetParam();
    a.emit(c.m_value.m_iOpcode, c.m_value.m_uBits);
    a.jump(c.m_iOpcode, "L");
    a.ldi(99);
    a.label("L");
    // Gives the label a real instruction to land on. Landing just past the last instruction is
    // tested separately in JumpOffsetZeroContinuesAndJumpToEndFinishes.
    a.emit(OP_NONE);
    ASSERT_TRUE(runTop());
    // One slot for a kept value and one for the 99 that only the fall-through path pushes. Kept
    // and not jumping gives 2, consumed and jumping gives 0.
    const uint32_t expected = (c.m_bKeeps ? 1u : 0u) + (c.m_bJumps ? 0u : 1u);
    ASSERT_EQ(context().m_uValueCount, expected);
    if (!c.m_bJumps)
    {
        EXPECT_EQ(stackValue(0).m_uPayload, 99u);
    }
    if (c.m_bKeeps)
    {
        // Reads the bottom of the stack, not the top: the kept value lies there whether or not a
        // 99 was pushed above it.
        const ScriptValue& kept = context().m_aValues[0];
        EXPECT_EQ(kept.m_uKind, c.m_uKind);
        EXPECT_EQ(kept.m_uPayload, c.m_uPayload);
    }
}

// The _E forms keep the tested value but may rewrite it: a taken BRZ_E turns 0.0 into int 0, a
// taken BRNZ_E leaves 1 in place of 2.5 or of the char -7. BRNEG_E on a float changes only the
// kind to int and leaves the float's bits. The _ER forms always consume the value, and _ERJ
// consumes it only when it jumps. A double of -0.0 does not count as zero.
const SBranchCase kBranchCases[] = {
    {"BrzETakenOnZero", I(0), OP_BRZ_E, true, true, VK_INT, 0},
    {"BrzENotTakenOnOne", I(1), OP_BRZ_E, false, true, VK_INT, 1},
    {"BrzENegativeZeroDoesNotJump", D(-0.0), OP_BRZ_E, false, true, VK_DOUBLE, bitsOf(-0.0)},
    {"BrzEZeroDoubleBecomesInt", D(0.0), OP_BRZ_E, true, true, VK_INT, 0},
    {"BrnzEDoubleLeavesIntOne", D(2.5), OP_BRNZ_E, true, true, VK_INT, 1},
    {"BrnzECharLeavesOne", C(-7), OP_BRNZ_E, true, true, VK_CHAR, 1},
    {"BrnzEZeroStays", I(0), OP_BRNZ_E, false, true, VK_INT, 0},
    {"BrnegECharReadsLowByte", C(-1), OP_BRNEG_E, true, true, VK_CHAR, wide(-1)},
    {"BrnegEPositive", I(1), OP_BRNEG_E, false, true, VK_INT, 1},
    {"BrnegEFloatRetypes", F(-2.0f), OP_BRNEG_E, true, true, VK_INT, bitsOf(-2.0f)},
    {"BrzErConsumes", I(0), OP_BRZ_ER, true, false, 0, 0},
    {"BrzErConsumesUntaken", I(3), OP_BRZ_ER, false, false, 0, 0},
    {"BrnzErTaken", I(3), OP_BRNZ_ER, true, false, 0, 0},
    {"BrzErjConsumesWhenJumping", I(0), OP_BRZ_ERJ, true, false, 0, 0},
    {"BrzErjKeepsOtherwise", I(4), OP_BRZ_ERJ, false, true, VK_INT, 4},
};

INSTANTIATE_TEST_SUITE_P(Branches, VMBranchTest, testing::ValuesIn(kBranchCases),
                         [](const testing::TestParamInfo<SBranchCase>& info) { return std::string(info.param.m_szName); });

TEST_F(VMTest, NullValueBranches)
{
    // BRZ_E always jumps on null, BRNZ_E never does.
    a.ref(REF_CONST, "NULL");
    // Jumps over the 1 and leaves the null on the stack, so the next branch tests the same value.
    a.jump(OP_BRZ_E, "A");
    a.ldi(1);
    a.label("A");
    // Falls through, so the 2 is pushed above the null and the run ends with two values.
    a.jump(OP_BRNZ_E, "B");
    a.ldi(2);
    a.label("B");
    ASSERT_TRUE(runTop());
    ASSERT_EQ(context().m_uValueCount, 2u);
    EXPECT_EQ(stackValue(0).m_uPayload, 2u);
    EXPECT_EQ(stackValue(1).kind(), VK_NULL);
}

TEST_F(VMTest, JumpOffsetZeroContinuesAndJumpToEndFinishes)
{
    // Offsets count from the instruction after the jump, so 0 simply goes on with the next one and
    // is not an endless loop.
    a.emit(OP_JUMP, ExpOperand::makeJump(0));
    a.ldi(1);
    // The label stands behind the last instruction. Jumping to that index is a normal end of the
    // run, not an invalid target.
    a.jump(OP_JUMP, "end");
    a.ldi(2);
    a.label("end");
    ASSERT_TRUE(runTop());
    ASSERT_EQ(context().m_uValueCount, 1u);
    EXPECT_EQ(stackValue(0).m_uPayload, 1u);
}

// ------------------------------------------------------- calls and returns

namespace
{
// add(a, b) { return a + b; } as the compiler lays it out, then the
// top-level call add(3, 4).
void assembleAdd(CTestAssembler& a, bool callFromTop)
{
    a.addFunction();
    if (!callFromTop)
        return;
    // Arguments are pushed last to first, so the first parameter ends on top of the frame: 4 goes
    // in before 3 for add(3, 4).
    a.ldi(4);
    a.emit(OP_PUSH_ARG);
    a.ldi(3);
    a.emit(OP_PUSH_ARG);
    a.call("add");
    // The caller removes the two arguments it pushed. The operand must match the number of
    // OP_PUSH_ARG instructions, or the frame stays unbalanced after the call. The result is not
    // affected, because it lies on the operand stack.
    a.emit(OP_ADD_SP, 2);
}
} // namespace

TEST_F(VMTest, ScriptFunctionCallFromCodeAndFromHost)
{
    assembleAdd(a, true);
    ScriptValue result{};
    ASSERT_TRUE(evaluate(result));
    EXPECT_EQ(result.m_uKind, VK_INT);
    EXPECT_EQ(result.m_uPayload, 7u);
    // Shows that call, return and argument cleanup cancel out: the frame is back at its empty
    // position.
    EXPECT_EQ(context().m_iFrameTop, CExpVMContext::kFrameEmpty);

    const ScriptValue args[2] = {makeValue(30, VK_INT), makeValue(12, VK_INT)};
    ScriptValue hostResult{};
    // Starts at the function's own entry instead of index 0, with the arguments supplied by the
    // host. Addition gives 42 in either order, so this does not check the order of the arguments.
    ASSERT_TRUE(vm.call(&instance, a.labelIndex("add"), &hostResult, args, 2));
    EXPECT_EQ(hostResult.m_uPayload, 42u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(VMTest, FunctionPointerCallsAndTheirFaults)
{
    assembleAdd(a, false);
    const int32_t entry = a.labelIndex("add");
    auto* function = static_cast<CLocalFuncRef*>(a.reference(REF_LOCAL_FUNC, "add"));
    // Ties the reference to the code by hand: the function number is the index of the entry
    // instruction, and taking the function's address needs it.
    function->setFunctionNumber(static_cast<uint32_t>(entry));
    // fp(3, 4) with the result used, then fp(5) with the wrong count.
    a.ldi(4);
    a.emit(OP_PUSH_ARG);
    a.ldi(3);
    a.emit(OP_PUSH_ARG);
    a.ref(REF_LOCAL_FUNC, "add");
    a.op(OP_ADDRESS, 0);
    // The argument count sits in the bits from kArgCountShift upwards. The lowest bit is clear,
    // which means the caller wants the result.
    a.emit(OP_FUNC_CALL, 2 << ExpOperand::kArgCountShift);
    a.emit(OP_ADD_SP, 2);
    ScriptValue result{};
    ASSERT_TRUE(evaluate(result));
    EXPECT_EQ(result.m_uPayload, 7u);

    // One argument too few and one too many for the two parameters; both must be refused before
    // the body runs.
    for (int args : {1, 3})
    {
        // Each round has its own compiler, so the fixture's shared one is untouched and its symbol
        // table needs no resetting afterwards.
        CReferenceCreator otherCompiler;
        CECodeUnit other(&otherCompiler);
        // Errors take their file name from this list, and a unit with an empty list logs nothing.
        // The separate name also tells these faults from those of the fixture's unit.
        other.m_includes.push_back({"scripts\\fp.scr", 0, 0});
        CTestAssembler b(other);
        assembleAdd(b, false);
        // The index found for the first unit is valid here because assembleAdd puts the same code
        // at the start of both.
        static_cast<CLocalFuncRef*>(b.reference(REF_LOCAL_FUNC, "add"))->setFunctionNumber(static_cast<uint32_t>(entry));
        for (int i = 0; i < args; ++i)
        {
            b.ldi(i);
            b.emit(OP_PUSH_ARG);
        }
        b.ref(REF_LOCAL_FUNC, "add");
        b.op(OP_ADDRESS, 0);
        b.emit(OP_FUNC_CALL, static_cast<uint64_t>(args) << ExpOperand::kArgCountShift);
        b.finish();
        CExeInst otherInstance(&other);
        EXPECT_FALSE(vm.call(&otherInstance, 0, nullptr, nullptr, 0));
    }
    const std::vector<std::string> expected = {"scripts\\fp.scr (1): Pointed function call expects 2 arguments, 1 provided",
                                               "scripts\\fp.scr (1): Pointed function call expects 2 arguments, 3 provided"};
    EXPECT_EQ(errors(), expected);
}

TEST_F(VMTest, VariableArgumentsAcceptMoreAndNullOrForeignPointersFail)
{
    a.jump(OP_JUMP, "after");
    a.function("f", 1, true);
    a.ldi(11);
    // The operand 1 marks a return with a value; the void functions in these tests return with 0.
    a.emit(OP_RET, 1);
    a.label("after");
    // The jump over the body is instruction 0, so the function's entry is index 1.
    static_cast<CLocalFuncRef*>(a.reference(REF_LOCAL_FUNC, "f"))->setFunctionNumber(1);
    for (int i = 0; i < 3; ++i)
    {
        a.ldi(i);
        a.emit(OP_PUSH_ARG);
    }
    a.ref(REF_LOCAL_FUNC, "f");
    a.op(OP_ADDRESS, 0);
    // Three arguments for one declared parameter pass because the function was declared with
    // variable arguments. The cleanup after the call must remove all three, not just the declared
    // one.
    a.emit(OP_FUNC_CALL, 3 << ExpOperand::kArgCountShift);
    a.emit(OP_ADD_SP, 3);
    ScriptValue result{};
    ASSERT_TRUE(evaluate(result));
    EXPECT_EQ(result.m_uPayload, 11u);

    // A pointer of 0 and one beyond the code, reached through a registry
    // variable of the function-pointer type.
    static auto funcptr = makeSharedCCfuncptr();
    static ScriptValue nullPointer = makeValue(0, VK_TYPED, funcptr.get());
    static ScriptValue farPointer = makeValue(5000, VK_TYPED, funcptr.get());
    compiler.getRegistry().addVariable("nullfp", &nullPointer);
    compiler.getRegistry().addVariable("farfp", &farPointer);
    for (const char* name : {"nullfp", "farfp"})
    {
        CECodeUnit other(&compiler);
        other.m_includes.push_back({"scripts\\fp.scr", 0, 0});
        CTestAssembler b(other);
        b.ref(REF_GLOBAL_FUNC, name);
        b.emit(OP_FUNC_CALL, 0);
        b.finish();
        CExeInst otherInstance(&other);
        EXPECT_FALSE(vm.call(&otherInstance, 0, nullptr, nullptr, 0));
    }
    // The units of the loop were built on the shared compiler and are destroyed by now, so the
    // compiler is pointed back at the symbols of the fixture's unit.
    compiler.setSymbolTable(&unit.m_symbols);
    const std::vector<std::string> expected = {"scripts\\fp.scr (1): Invalid function pointer call (NULL)",
                                               "scripts\\fp.scr (1): invalid code index 5000"};
    EXPECT_EQ(errors(), expected);
}

TEST_F(VMTest, PointerCallExpectingAResultFromAVoidFunction)
{
    a.jump(OP_JUMP, "after");
    a.function("v", 0);
    a.emit(OP_RET, 0);
    a.label("after");
    static_cast<CLocalFuncRef*>(a.reference(REF_LOCAL_FUNC, "v"))->setFunctionNumber(1);
    // Sets the source position of the instructions that follow; the 7 comes back in the expected
    // message.
    a.at(7);
    a.ref(REF_LOCAL_FUNC, "v");
    a.op(OP_ADDRESS, 0);
    // With an operand of 0 the call passes no arguments and asks for a result, which OP_RET 0
    // cannot deliver.
    a.emit(OP_FUNC_CALL, 0);
    EXPECT_FALSE(runTop());
    const std::vector<std::string> expected = {
        "scripts\\test.scr (7): Function pointer call expects result, but returning function does not returns"};
    EXPECT_EQ(errors(), expected);
}

TEST_F(VMTest, RecursionOverflowsTheFrameStackOnce)
{
    a.jump(OP_JUMP, "after");
    a.function("f", 0);
    // Nothing ends the recursion, so each level uses more of the frame stack until it is full. The
    // fault must end all levels with a single line.
    a.call("f");
    a.emit(OP_RET, 0);
    a.label("after");
    a.call("f");
    EXPECT_FALSE(runTop());
    EXPECT_EQ(errors(), std::vector<std::string>{line("stack overflow")});

    // The next run starts with empty stacks and succeeds.
    unit.m_instructions.clear();
    a.ldi(5);
    ScriptValue result{};
    ASSERT_TRUE(evaluate(result));
    EXPECT_EQ(result.m_uPayload, 5u);
    EXPECT_EQ(context().m_iFrameTop, CExpVMContext::kFrameEmpty);
}

TEST_F(VMTest, TooManyHostArgumentsReportOneOverflow)
{
    a.emit(OP_NONE);
    a.finish();
    // One argument more than the frame stack can hold.
    std::vector<ScriptValue> args(CExpVMContext::kFrameStackSize + 1, makeValue(1, VK_INT));
    // The call still succeeds, since the code is a lone OP_NONE, so the overflow is visible only
    // in the log. The location is empty because the fault comes before an instruction runs.
    EXPECT_TRUE(vm.call(&instance, 0, nullptr, args.data(), static_cast<int32_t>(args.size())));
    EXPECT_EQ(errors(), std::vector<std::string>{"scripts\\test.scr (): stack overflow"});
}

// ------------------------------------------------------------------ mends

TEST_F(VMTest, OperandStackOverflowEndsTheRun)
{
    a.label("loop");
    a.ldi(1);
    a.jump(OP_JUMP, "loop");
    EXPECT_FALSE(runTop());
    // The stack is filled exactly to its limit; the push that fails is not counted.
    EXPECT_EQ(context().m_uValueCount, CExpVMContext::kOperandStackSize);
    EXPECT_EQ(errors(), std::vector<std::string>{line("stack overflow")});
}

TEST_F(VMTest, TargetsOutsideTheCodeAreRefused)
{
    // A jump target is the jump's own index plus 1 plus the offset. At index 0 an offset of 100
    // gives 101 and -5 gives -4. OP_CALL holds an absolute index, so 77 is reported as it stands.
    struct
    {
        int32_t m_iOpcode;
        uint64_t m_uOperand;
        const char* m_szLine;
    } cases[] = {
        {OP_JUMP, ExpOperand::makeJump(100), "scripts\\test.scr (1): invalid code index 101"},
        {OP_JUMP, ExpOperand::makeJump(-5), "scripts\\test.scr (1): invalid code index -4"},
        {OP_CALL, 77, "scripts\\test.scr (1): invalid code index 77"},
    };
    for (const auto& c : cases)
    {
        // A new machine for each case keeps the pending errors of the cases apart.
        CExpVM fresh;
        CECodeUnit code(&compiler);
        code.m_includes.push_back({"scripts\\test.scr", 0, 0});
        CTestAssembler b(code);
        b.emit(c.m_iOpcode, c.m_uOperand);
        CExeInst run(&code);
        EXPECT_FALSE(fresh.call(&run, 0, nullptr, nullptr, 0));
        EXPECT_EQ(fresh.getRuntimeLog().getPending(), std::vector<std::string>{c.m_szLine});
    }
    compiler.setSymbolTable(&unit.m_symbols);
    // A return word that names no instruction (the frame entry below the
    // function's own) is refused as well.
    a.ldi(1 << 20);
    a.emit(OP_PUSH_ARG);
    // Run at top level, the return takes the pushed argument as its return word. The message names
    // 131072, which is 2^20 / 8, so the three lowest bits of that word do not belong to the index.
    a.emit(OP_RET, 0);
    EXPECT_FALSE(runTop());
    EXPECT_EQ(errors(), std::vector<std::string>{line("invalid code index 131072")});
}

TEST_F(VMTest, IntegerDivisionFaultsEndTheRunWithOneLine)
{
    // The smallest 64-bit value cannot be loaded as an int immediate, so it is built as 1 << 63.
    // Modulo truncates reals first: 0.5 becomes 0 and counts as division by zero. Reals also use
    // 32-bit integers there, so -2147483648 % -1 overflows although it would fit in 64 bits.
    struct
    {
        const char* m_szName;
        std::vector<SOperand> m_code; // the last entry's opcode is the operator
        const char* m_szMessage;
    } cases[] = {
        {"div0", {I(5), I(0), {OP_DIV, 1}}, "integer division by zero"},
        {"mod0", {I(5), I(0), {OP_MOD, 1}}, "integer division by zero"},
        {"realmod0", {D(5.5), D(0.5), {OP_MOD, 1}}, "integer division by zero"},
        {"min/-1", {I(1), I(63), {OP_ASL, 1}, I(-1), {OP_DIV, 1}}, "integer division overflow"},
        {"min%-1", {I(1), I(63), {OP_ASL, 1}, I(-1), {OP_MOD, 1}}, "integer division overflow"},
        {"intmin%-1", {D(-2147483648.0), D(-1.0), {OP_MOD, 1}}, "integer division overflow"},
    };
    for (const auto& c : cases)
    {
        CExpVM fresh;
        CECodeUnit code(&compiler);
        code.m_includes.push_back({"scripts\\test.scr", 0, 0});
        CTestAssembler b(code);
        for (const SOperand& operand : c.m_code)
            b.emit(operand.m_iOpcode, operand.m_uBits);
        CExeInst run(&code);
        EXPECT_FALSE(fresh.call(&run, 0, nullptr, nullptr, 0)) << c.m_szName;
        EXPECT_EQ(fresh.getRuntimeLog().getPending(), std::vector<std::string>{line(c.m_szMessage)}) << c.m_szName;
    }
    compiler.setSymbolTable(&unit.m_symbols);
    // Folding handlers refuse the same operands silently.
    ScriptValue left = makeValue(5, VK_INT), right = makeValue(0, VK_INT);
    // Handlers take the top of the stack first, so the right operand precedes the left. With no
    // context there is nowhere to report, and the false result is the only sign of refusal.
    EXPECT_FALSE(g_foldHandlers[handlerSlot(OP_DIV, VK_INT)](&right, &left, nullptr));
}

namespace
{
// The callback has no parameter for user data, so the machine and instance reach it through
// globals, which the test sets before the run.
CExpVM* g_reentrantVM = nullptr;
CExeInst* g_reentrantInstance = nullptr;
// Starts as true so that the test fails if the native function is never reached.
bool g_nestedResult = true;

bool nestedRun(ScriptValue*, int32_t, ScriptValue* result, CExpVMContext*)
{
    // Tries to start the same code again from index 0. If this were accepted, that code would call
    // nestedRun again and recurse without end.
    g_nestedResult = g_reentrantVM->call(g_reentrantInstance, 0, nullptr, nullptr, 0);
    *result = makeValue(1, VK_INT);
    // Reports success, so the outer run goes on whatever happened to the inner one.
    return true;
}
} // namespace

TEST_F(VMTest, ARunStartedFromANativeFunctionIsRefused)
{
    compiler.getRegistry().addFunction("nested", nestedRun, "");
    g_reentrantVM = &vm;
    g_reentrantInstance = &instance;
    a.ldi(9);
    a.ref(REF_GLOBAL_FUNC, "nested");
    a.emit(OP_FUNC_CALL, 1); // result unused
    ASSERT_TRUE(runTop());
    EXPECT_FALSE(g_nestedResult);
    // The outer run was not disturbed.
    ASSERT_EQ(context().m_uValueCount, 1u);
    EXPECT_EQ(stackValue(0).m_uPayload, 9u);
}

// --------------------------------------------------------- evaluate and call

TEST_F(VMTest, EvaluateChecksTheNumberOfValuesLeft)
{
    // The code grows from call to call. With a result pointer, empty code is an error. Without
    // one, no values or two values left over pass, while exactly one is refused.
    ScriptValue result{};
    EXPECT_TRUE(vm.evaluate(&unit, &instance, nullptr)); // empty code, no result
    EXPECT_FALSE(vm.evaluate(&unit, &instance, &result));
    a.ldi(1);
    EXPECT_FALSE(vm.evaluate(&unit, &instance, nullptr));
    a.ldi(2);
    EXPECT_TRUE(vm.evaluate(&unit, &instance, nullptr));
    // Starting just past the last instruction is refused, unlike jumping there, and adds no line
    // to the log: the two expected errors come from the failed evaluations.
    EXPECT_FALSE(vm.call(&instance, static_cast<int32_t>(unit.m_instructions.size()), nullptr, nullptr, 0));
    EXPECT_EQ(errors(), (std::vector<std::string>{"scripts\\test.scr (): error in expression", line("error in expression")}));
}

TEST_F(VMTest, ABinaryInstructionWithOneValueEndsSilently)
{
    a.ldi(1);
    a.op(OP_ADD);
    // Too few operands give only a false return, so a caller cannot rely on the log to detect
    // every failure.
    EXPECT_FALSE(runTop());
    EXPECT_TRUE(errors().empty());
}

// ------------------------------------------------------------- variables

TEST_F(VMTest, CompoundAssignmentStoresAndYields)
{
    a.ldi(10);
    // Takes the value on top of the operand stack as the initial value of the new local.
    a.declare(REF_LOCAL, "x");
    a.ldi(3);
    // Operand 1 names the newest frame entry, here x. An assignment wants its target on top, so
    // the value is pushed before it.
    a.emit(OP_LDS, 1);
    a.op(OP_ASSIGN_SUB); // x -= 3 -> 7
    a.ldi(6);
    a.emit(OP_LDS, 1);
    a.op(OP_ASSIGN_ADD); // x += 6 -> 13
    a.emit(OP_LDS, 1);
    a.op(OP_POST_INC, 0); // x++ -> 13, x = 14
    a.emit(OP_LDS, 1);
    a.op(OP_PRE_DEC, 0); // --x -> 13
    ASSERT_TRUE(runTop());
    // Each operator leaves one value: 7 and 13 from the assignments, the old 13 from x++, and the
    // new 13 from --x. The oldest is at index 3.
    ASSERT_EQ(context().m_uValueCount, 4u);
    EXPECT_EQ(stackValue(3).m_uPayload, 7u);
    EXPECT_EQ(stackValue(2).m_uPayload, 13u);
    EXPECT_EQ(stackValue(1).m_uPayload, 13u);
    EXPECT_EQ(stackValue(0).m_uPayload, 13u);
    // The operators yield plain values, not references to x, so the earlier results do not change
    // when x does.
    EXPECT_EQ(stackValue(0).m_uKind, VK_INT);
}

TEST_F(VMTest, ConstTargetsNeedTheInitialisationFlag)
{
    a.ldi(1);
    a.declare(REF_LOCAL, "c", ExpOperand::kDeclareConst);
    a.ldi(2);
    a.emit(OP_LDS, 1);
    a.emit(OP_ASSIGN, 2 | ExpOperand::kAllowConstTarget); // allowed
    a.ldi(3);
    a.emit(OP_LDS, 1);
    a.emit(OP_ASSIGN, 2); // refused
    EXPECT_FALSE(runTop());
    EXPECT_EQ(errors(), std::vector<std::string>{line("can not assign 'int' to 'const int'")});
    // A failed run leaves its frame in place for inspection, and the first local is at
    // kFrameEmpty. The value 2 shows that the flagged store went through and the refused one wrote
    // nothing.
    const ScriptValue& c = context().m_aFrame[CExpVMContext::kFrameEmpty];
    EXPECT_EQ(*c.address<int32_t>(), 2);
}

TEST_F(VMTest, AssigningToAnRvalueAndUsingAnUnknownName)
{
    a.ldi(1);
    a.ldi(2);
    // The target on top is a bare int without storage, so no assignment applies and the generic
    // operator error is raised.
    a.emit(OP_ASSIGN, 2);
    EXPECT_FALSE(runTop());
    EXPECT_EQ(errors().back(), line("unsupported operator: int = int"));

    CExpVMContext& c = context();
    // Sets up the context without executing anything, so declareVariable can be called directly.
    // That is why the location in the message is empty.
    c.beginRun(&unit, &instance, 0);
    ScriptValue unknown{};
    unknown.setAddress(a.reference(REF_MEMBER, "nothing"));
    unknown.m_uKind = VK_REF | VK_ADDRESS;
    EXPECT_EQ(c.declareVariable(a.reference(REF_LOCAL, "y"), unknown, 0), nullptr);
    EXPECT_EQ(errors().back(), "scripts\\test.scr (): identifier not found 'nothing'");
}

TEST_F(VMTest, LocalsLargerThanTheTemporaryAreaOverflow)
{
    // a = array<char>[20000]: more than the 16384-byte area can hold.
    a.array("TCHAR", REF_LOCAL, "big", {20000});
    EXPECT_FALSE(runTop());
    // The failed allocation is reported first, then the declaration that needed it, this time with
    // the variable's name.
    EXPECT_EQ(errors(), (std::vector<std::string>{line("stack overflow"), line("can not create an identifier: 'big'")}));
}

TEST_F(VMTest, PointersArithmeticDifferenceAndNullDereference)
{
    // int a[4]; p = &a[3]; q = &a[0]; p - q; (p + -3) == q; *NULL-pointer.
    a.array("TINT", REF_LOCAL, "arr", {4});
    a.emit(OP_LDS, 1);
    a.ldi(3);
    a.op(OP_ARRAYRESOLVE);
    a.op(OP_ADDRESS, 0);
    a.emit(OP_LDS, 1);
    a.ldi(0);
    a.op(OP_ARRAYRESOLVE);
    a.op(OP_ADDRESS, 0);
    // Pointer difference counts elements: the addresses are 12 bytes apart, and with 4-byte ints
    // the result is 3.
    a.op(OP_SUB);
    a.emit(OP_LDS, 1);
    a.ldi(3);
    a.op(OP_ADD); // the array decays: &arr[3]
    a.ldi(-3);
    a.op(OP_ADD);
    a.emit(OP_LDS, 1);
    // This is the address of the whole array, which equals the address of its first element, so
    // the comparison yields 1.
    a.op(OP_ADDRESS, 0);
    a.op(OP_EQUAL);
    ASSERT_TRUE(runTop());
    ASSERT_EQ(context().m_uValueCount, 2u);
    EXPECT_EQ(stackValue(1).m_uPayload, 3u);
    EXPECT_EQ(stackValue(0).m_uPayload, 1u);

}

TEST_F(VMTest, DereferencingANullPointer)
{
    // (int *)0 through a cast to the type of &x, then *.
    a.ldi(5);
    a.declare(REF_LOCAL, "x");
    a.ldi(0);
    // The variable x serves only as a type sample: its address has the type int *, which the cast
    // applies to the 0 below it.
    a.emit(OP_LDS, 1);
    a.op(OP_ADDRESS, 0);
    a.op(OP_RCAST);
    a.op(OP_DEREF, 0);
    EXPECT_FALSE(runTop());
    // The null access is reported first, and the failed dereference then adds the generic operator
    // error.
    EXPECT_EQ(errors(), (std::vector<std::string>{line("NULL pointer access 'int * '"), line("unsupported operator:  * int * ")}));
}

TEST_F(VMTest, ArrayIndexOutsideAKnownLengthIsRefused)
{
    a.array("TINT", REF_LOCAL, "arr", {3, 2}); // the first dimension ends on top
    a.emit(OP_LDS, 1);
    a.ldi(2);
    a.op(OP_ARRAYRESOLVE);
    a.ldi(1);
    a.op(OP_ARRAYRESOLVE);
    a.emit(OP_LDS, 1);
    a.ldi(0);
    a.op(OP_ARRAYRESOLVE);
    // In arr[0][2] the index 2 is outside the inner length of 2, although the address would still
    // lie within the array's 24 bytes. Each dimension is checked on its own.
    a.ldi(2);
    a.op(OP_ARRAYRESOLVE);
    EXPECT_FALSE(runTop());
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_EQ(errors()[0], line("can not resolve an array: 'CType'"));
    EXPECT_EQ(errors()[1], line("unsupported operator: CType [ int"));
    // The first access reached element [2][1] of the 3 x 2 array.
    const CCBaseType* type = context().m_aFrame[CExpVMContext::kFrameEmpty].m_pType;
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->getSize(), 24u);
}

TEST_F(VMTest, CopyDataFillsFromTheFollowingInstructions)
{
    a.array("TCHAR", REF_LOCAL, "buf", {12});
    a.emit(OP_LDS, 1);
    // The operand is a byte count. The data follows in 8-byte words, so 12 bytes take two OP_DATA
    // instructions, lowest byte first; the upper half of the second word is padding. Execution
    // must resume after the data words.
    a.emit(OP_COPY_DATA, 12);
    a.emit(OP_DATA, 0x0807060504030201ull);
    a.emit(OP_DATA, 0xFFFFFFFF0C0B0A09ull);
    a.emit(OP_LDS, 1);
    a.ldi(11);
    a.op(OP_ARRAYRESOLVE);
    ScriptValue result{};
    ASSERT_TRUE(evaluate(result));
    EXPECT_EQ(result.m_uPayload, 12u);
    const uint8_t* bytes = context().m_aFrame[CExpVMContext::kFrameEmpty].address<uint8_t>();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(bytes[i], i + 1);
}

TEST_F(VMTest, ArrayTypesAreCachedPerShape)
{
    for (const char* name : {"m", "n"})
    {
        a.array("TINT", REF_LOCAL, name, {2, 3});
    }
    ASSERT_TRUE(runTop());
    const CCBaseType* m = context().m_aFrame[CExpVMContext::kFrameEmpty].m_pType;
    // The frame grows downwards, so the second local lies one entry below the first.
    const CCBaseType* n = context().m_aFrame[CExpVMContext::kFrameEmpty - 1].m_pType;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m, n);
    const auto* outer = static_cast<const CCTypedef*>(m);
    EXPECT_EQ(outer->getCount(), 2);
    EXPECT_EQ(static_cast<const CCTypedef*>(outer->getBaseType().get())->getCount(), 3);
    // Both instructions keep the same cache slot and the element type id.
    const uint64_t first = unit.m_instructions[4].m_uOperand;
    EXPECT_EQ(first, unit.m_instructions[9].m_uOperand);
    EXPECT_EQ((first >> ExpOperand::kArraySlotShift) & 0xFFFF, 1u);
    EXPECT_EQ(static_cast<uint32_t>(first >> ExpOperand::kArrayTypeIdShift), makeSharedCCint()->getTypeId());
    // Running again takes the cached type.
    ASSERT_TRUE(vm.call(&instance, 0, nullptr, nullptr, 0));
    EXPECT_EQ(context().m_aFrame[CExpVMContext::kFrameEmpty].m_pType, m);
}

TEST_F(VMTest, ScopesSaveAndRestoreFrameTemporaryAndThisIndex)
{
    a.emit(OP_SP_STORE);
    a.ldi(5);
    a.declare(REF_LOCAL, "x");
    // Releases the frame entry and temporary bytes of x and frees the scope record, so all
    // kScopeRecordCount records are available to the loop below.
    a.emit(OP_SP_RESTORE, 0);
    for (int i = 0; i < CExpVMContext::kScopeRecordCount; ++i)
        a.emit(OP_SP_STORE);
    // The run must succeed with every record in use, which checks the limit itself and not just
    // values below it.
    ASSERT_TRUE(runTop());
    EXPECT_EQ(context().m_iFrameTop, CExpVMContext::kFrameEmpty);
    EXPECT_EQ(context().m_iTempUsed, 0);
    EXPECT_EQ(context().m_iScopeDepth, CExpVMContext::kScopeRecordCount);

    // Restoring past the start record fails.
    unit.m_instructions.clear();
    a.emit(OP_SP_RESTORE, 0);
    EXPECT_FALSE(runTop());
}

// ---------------------------------------------------------------- casts

TEST_F(VMTest, CastsToIntAndFloatAndTheirRefusal)
{
    a.ldd(3.75);
    a.ref(REF_GLOBAL_FUNC, "TINT");
    a.op(OP_SCAST);
    a.ldi(7);
    a.ref(REF_GLOBAL_FUNC, "TFLOAT");
    a.op(OP_SCAST);
    a.ldf(1.0f);
    a.ref(REF_GLOBAL_FUNC, "TINT");
    a.op(OP_RCAST);
    ASSERT_TRUE(runTop());
    // Copies, because fetchValue rewrites its argument: it turns a cast's typed result into a
    // plain kind and payload.
    ScriptValue asInt = stackValue(2), asFloat = stackValue(1), bits = stackValue(0);
    ASSERT_TRUE(asInt.m_pType->fetchValue(nullptr, asInt));
    EXPECT_EQ(asInt.m_uKind, VK_INT);
    EXPECT_EQ(asInt.m_uPayload, 3u);
    ASSERT_TRUE(asFloat.m_pType->fetchValue(nullptr, asFloat));
    EXPECT_EQ(asFloat.getFloat(), 7.0f);
    ASSERT_TRUE(bits.m_pType->fetchValue(nullptr, bits));
    // RCAST keeps the bits where SCAST converts the value: 1.0f becomes 0x3F800000, not 1.
    EXPECT_EQ(bits.m_uPayload, bitsOf(1.0f));

    unit.m_instructions.clear();
    a.ldi(1);
    a.ref(REF_CONST, "NULL");
    a.op(OP_SCAST);
    EXPECT_FALSE(runTop());
    EXPECT_EQ(errors().front(), line("cannot convert from 'int' to 'NULL'"));
}

// ---------------------------------------------------- operator functions

namespace
{
int g_operatorCalls = 0;
// Receives the right operand as top and the left as second, and writes the result over second. The
// counter shows how often the machine really called it.
bool addVectors(ScriptValue* top, ScriptValue* second, CExpVMContext*, int32_t)
{
    ++g_operatorCalls;
    *second = makeValue(second->m_uPayload + top->m_uPayload, VK_INT);
    return true;
}
} // namespace

TEST_F(VMTest, OperatorFunctionsAreFoundAndCachedPerInstruction)
{
    static auto vec = std::make_shared<CCStruct>("vec", 0, 8);
    static auto mat = std::make_shared<CCStruct>("mat", 0, 8);
    static ScriptValue v1 = makeValue(1, VK_TYPED, vec.get()), v2 = makeValue(2, VK_TYPED, vec.get()),
                       m1 = makeValue(4, VK_TYPED, mat.get());
    CExpBuiltins& registry = compiler.getRegistry();
    registry.addVariable("v1", &v1);
    registry.addVariable("v2", &v2);
    registry.addVariable("m1", &m1);
    // Fills slot 0 so that the operator under test gets slot 1. Since this entry does not serve v1
    // + m1 below, the key must name the type of the right operand first.
    registry.addOperator(OP_ADD, CExpBuiltins::makeOperatorKey(vec->getTypeId(), mat->getTypeId()), addVectors); // filler
    const int32_t slot = registry.addOperator(OP_ADD, CExpBuiltins::makeOperatorKey(vec->getTypeId(), vec->getTypeId()), addVectors);
    ASSERT_EQ(slot, 1);

    g_operatorCalls = 0;
    for (int i = 0; i < 2; ++i)
    {
        a.ref(REF_GLOBAL_FUNC, "v1");
        a.ref(REF_GLOBAL_FUNC, "v2");
        a.op(OP_ADD);
    }
    ASSERT_TRUE(runTop());
    EXPECT_EQ(g_operatorCalls, 2);
    EXPECT_EQ(stackValue(0).m_uPayload, 3u);
    // Three instructions make up each addition, so the operators are at 2 and 5. The cached field
    // holds the slot plus one, hence 2 for slot 1.
    for (int index : {2, 5})
        EXPECT_EQ((unit.m_instructions[index].m_uOperand >> ExpOperand::kOperatorSlotShift) & 0xF, 2u);
    ASSERT_TRUE(vm.call(&instance, 0, nullptr, nullptr, 0));
    // The second run makes two more calls, now with the slots already stored in the instructions.
    EXPECT_EQ(g_operatorCalls, 4);

    // vec + mat is registered only the other way round: unsupported.
    unit.m_instructions.clear();
    a.ref(REF_GLOBAL_FUNC, "v1");
    a.ref(REF_GLOBAL_FUNC, "m1");
    a.op(OP_ADD);
    // Another operation that would fail. The single expected line shows that the run stopped at
    // the addition.
    a.ldi(2);
    a.op(OP_MUL);
    EXPECT_FALSE(runTop());
    EXPECT_EQ(errors(), std::vector<std::string>{line("unsupported operator: vec + mat")});
}

TEST_F(VMTest, UnsupportedOperatorNamesOperandsInSourceOrder)
{
    a.text("abc");
    a.ldi(2);
    a.op(OP_MUL);
    EXPECT_FALSE(runTop());
    const std::string textType = getConstCharPointerType()->getFullName();
    EXPECT_EQ(errors(), std::vector<std::string>{line("unsupported operator: " + textType + " * int")});

    unit.m_instructions.clear();
    a.ldi(2);
    // For an assignment the target is pushed last, and the message must name it first: ref += int.
    // The multiplication above names the lower operand first instead.
    a.ref(REF_MEMBER, "m");
    a.op(OP_ASSIGN_ADD);
    EXPECT_FALSE(runTop());
    EXPECT_EQ(errors().back(), line("unsupported operator: ref += int"));
}

// -------------------------------------------------- run-time structures

namespace
{
// struct { x = 1; y = 2.5; } S; as the compiler lays it out.
void assembleStruct(CTestAssembler& a, const char* name)
{
    // Opens a scope for the member initialisers, which live as ordinary locals until they have
    // been copied into the structure.
    a.emit(OP_SP_STORE);
    a.ldi(1);
    a.declare(REF_LOCAL, "x");
    a.ldd(2.5);
    a.declare(REF_LOCAL, "y");
    a.text(name);
    // The operand is the number of members, and that many name and OP_STRUCT_MEM pairs follow.
    a.emit(OP_STRUCT_BEGIN, 2);
    a.text("x");
    // The operand is the frame position of the local that supplies the member's type. y was
    // declared last and is at 1, so x is at 2.
    a.emit(OP_STRUCT_MEM, 2);
    a.text("y");
    a.emit(OP_STRUCT_MEM, 1);
    a.emit(OP_STRUCT_END, 0);
    for (const char* member : {"x", "y"})
    {
        a.emit(OP_LDS, member[0] == 'x' ? 2 : 1);
        // Static 0 is the prototype object, which must exist by now. This works because the
        // structure is the first static of the instance.
        a.emit(OP_LD_INST, 0);
        a.ref(REF_MEMBER, member);
        a.op(OP_MEMBER_ACCESS);
        a.emit(OP_COPY, 2);
    }
    // Must come after the copies, since they still read the locals that this instruction drops.
    a.emit(OP_SP_RESTORE, 0);
}
} // namespace

TEST_F(VMTest, StructuresDefinedAtRunTime)
{
    assembleStruct(a, "S");
    ASSERT_TRUE(runTop()) << (errors().empty() ? "" : errors().front());
    const CCStruct* type = instance.findStructType("S");
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->getMembers().size(), 2u);
    // x takes 4 bytes, and y is aligned to 8, so it starts at offset 8 and the total size is 16.
    EXPECT_EQ(type->getMembers()[1]->m_iOffset, 8);
    EXPECT_EQ(type->getSize(), 16u);
    ASSERT_EQ(instance.getStatics().size(), 1u);
    const ScriptValue* prototype = instance.getStatics()[0].m_pValue;
    // A prototype is keyed by the low 32 bits of the name's hash, while the static variable in
    // StaticsLiveInTheInstance is compared with the full 64-bit hash.
    EXPECT_EQ(instance.getStatics()[0].m_uKey, static_cast<uint32_t>(fnv1a64Hash("S")));
    int32_t x = 0;
    double y = 0;
    std::memcpy(&x, prototype->address<uint8_t>(), 4);
    std::memcpy(&y, prototype->address<uint8_t>() + 8, 8);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2.5);

    // The same definition again in the same instance.
    EXPECT_FALSE(vm.call(&instance, 0, nullptr, nullptr, 0));
    // Structure types belong to the instance and outlive a run, so running the definition twice in
    // one instance is an error.
    EXPECT_EQ(errors(), std::vector<std::string>{line("struct redefinition 'S'")});
}

TEST_F(VMTest, ValuesLargerThanASegmentGetNoStorage)
{
    // A structure with a member of 80000 bytes, its type taken from the
    // argument frame entry.
    auto big = std::make_shared<CCTypedef>(makeSharedCCint(), 20000);
    const ScriptValue arg = makeValue(0, VK_TYPED | VK_ADDRESS, big.get());
    a.text("Big");
    a.emit(OP_STRUCT_BEGIN, 1);
    a.text("data");
    // Frame entry 1 is the argument passed by the host, so the member takes the 80000-byte type
    // without a local of that size being declared.
    a.emit(OP_STRUCT_MEM, 1);
    a.emit(OP_STRUCT_END, 0);
    a.finish();
    EXPECT_FALSE(vm.call(&instance, 0, nullptr, &arg, 1));
    EXPECT_EQ(errors(), std::vector<std::string>{line("can not create an identifier: 'Big'")});
    // A refused value must leave no entry behind, as later statics are addressed by their index.
    EXPECT_TRUE(instance.getStatics().empty());

    // A static array of the same size.
    unit.m_instructions.clear();
    a.array("TINT", REF_STATIC, "huge", {20000});
    EXPECT_FALSE(runTop());
    EXPECT_EQ(errors().back(), line("can not create an identifier: 'huge'"));
    EXPECT_TRUE(instance.getStatics().empty());
}

TEST_F(VMTest, StaticsLiveInTheInstance)
{
    a.ldi(41);
    a.declare(REF_STATIC, "g");
    a.ldi(1);
    // Loads the static by index, with the value 1 already below it, so the assignment turns 41
    // into 42.
    a.emit(OP_LD_INST, 0);
    a.op(OP_ASSIGN_ADD);
    a.emit(OP_LD_INST, 0);
    // An unknown index ends the run without a log entry, and the static keeps the 42 written
    // before the fault.
    a.emit(OP_LD_INST, 9); // no such static
    EXPECT_FALSE(runTop());
    ASSERT_EQ(instance.getStatics().size(), 1u);
    EXPECT_EQ(instance.getStatics()[0].m_uKey, fnv1a64Hash("g"));
    EXPECT_EQ(*instance.getStatics()[0].m_pValue->address<int32_t>(), 42);
    EXPECT_TRUE(errors().empty());
}

// ------------------------------------------------------------- reporting

TEST_F(VMTest, ErrorsReachTheInstanceAndTheDebuggerOnce)
{
    std::vector<std::string> debugger;
    win::setDebugOutputHook([](const char* text, void* user) { static_cast<std::vector<std::string>*>(user)->emplace_back(text); },
                            &debugger);
    a.ref(REF_MEMBER, "m");
    a.op(OP_NEG, 0);
    EXPECT_FALSE(runTop());
    // The same fault as in the first run. It is still pending, so it is sent to neither the
    // instance nor the debugger again.
    EXPECT_FALSE(vm.call(&instance, 0, nullptr, nullptr, 0));
    // Removed before the checks, because the hook holds a pointer to the local vector.
    win::setDebugOutputHook(nullptr, nullptr);
    EXPECT_EQ(instance.m_lines, std::vector<std::string>{line("can not derive rvalue")});
    EXPECT_EQ(debugger, std::vector<std::string>{line("can not derive rvalue") + "\n"});

    std::string text;
    // Returns the number of lines written and empties the pending list, so the next identical
    // fault counts as new and reaches the instance a second time.
    EXPECT_EQ(vm.flushErrors(true, &text), 1);
    EXPECT_EQ(text, line("can not derive rvalue") + "\n");
    EXPECT_FALSE(vm.call(&instance, 0, nullptr, nullptr, 0));
    EXPECT_EQ(instance.m_lines.size(), 2u);
}

TEST_F(VMTest, AUnitWithoutSourceFilesReportsNothing)
{
    // Without an include entry a location cannot be named. The division still ends the run, but no
    // line is logged or forwarded.
    unit.m_includes.clear();
    a.ldi(1);
    a.ldi(0);
    a.op(OP_DIV);
    EXPECT_FALSE(runTop());
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(instance.m_lines.empty());
}

TEST_F(VMTest, LocationsNameTheirFile)
{
    unit.m_includes.push_back({"scripts\\inc.h", 0, 0});
    a.at(16, 3);
    a.ref(REF_MEMBER, "m");
    a.op(OP_NEG, 0);
    EXPECT_FALSE(runTop());
    unit.m_instructions.clear();
    a.at(5, 1);
    a.ref(REF_MEMBER, "m");
    a.op(OP_NEG, 0);
    EXPECT_FALSE(runTop());
    EXPECT_EQ(errors(), (std::vector<std::string>{"?? (16): can not derive rvalue", "scripts\\inc.h (5): can not derive rvalue"}));
}

TEST_F(VMTest, InsertArgsAppendsDefaultsBehindTheGivenArguments)
{
    CExpVMContext& c = context();
    c.beginRun(&unit, &instance, 0);
    // Two given arguments (0 on top), then two defaults after them.
    c.pushFrame(makeValue(1, VK_INT));
    // The newest entry is number 1, so the frame now reads 0, 1 from the top.
    c.pushFrame(makeValue(0, VK_INT));
    const ScriptValue defaults[2] = {makeValue(2, VK_INT), makeValue(3, VK_INT)};
    // The position lies just behind the two given arguments. The defaults go in there, the return
    // value is their count, and the frame then reads 0, 1, 2, 3 from the top.
    ASSERT_EQ(c.insertArgs(c.m_iFrameTop + 2 + 1, defaults, 2), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.frameEntry(1 + i)->m_uPayload, static_cast<uint64_t>(i)) << i;

    // No room: error 3 and nothing moves.
    c.m_iFrameTop = 0;
    // Since the frame grows downwards, a top of 0 means it is full. The call must return -1 before
    // it changes anything.
    EXPECT_EQ(c.insertArgs(5, defaults, 2), -1);
    EXPECT_EQ(c.m_iFrameTop, 0);
    EXPECT_EQ(errors(), std::vector<std::string>{"scripts\\test.scr (): stack overflow"});
}
