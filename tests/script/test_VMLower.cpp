// The machine's lowered form: which operations common sequences become,
// and that a program run through the lowered form leaves exactly what the
// same program leaves with every instruction run by its handler: values,
// kinds, variables, errors and their texts, including every case the
// lowered form leaves to the handlers.
#include "CompilerTestSupport.h"
#include "VMTestSupport.h"

#include "script/MethodRef.h"
#include "script/Struct.h"
#include "script/VMLower.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <functional>

namespace
{
using namespace ExpOperand;

// The names of the operations the machine specialised the unit's blocks
// into, block by block, each block's up to the one that leaves it.
std::vector<std::string> loweredNames(const CExpVM& vm, const CECodeUnit& unit)
{
    std::vector<std::string> names;
    const CExpLoweredUnit* lowered = vm.getLoweredCache().find(&unit);
    if (!lowered)
        return names;
    for (const SExpBlock& block : lowered->blocks())
    {
        for (int32_t i = 0; i < block.m_iRoom; ++i)
        {
            const SExpOp& op = lowered->ops()[block.m_iPc + i];
            names.emplace_back(loweredOperationName(op.m_uOp));
            const uint8_t code = op.m_uOp;
            const int32_t next = block.m_iPc + i + 1;
            const bool handedOver = code == LO_GENERIC && op.m_iY < 0;
            const bool leaves = code == LO_SYNC && op.m_iX != next;
            const bool branches = code >= LO_BRZ && code <= LO_BRNEG;
            const bool calls = code == LO_CALLR || code == LO_METHOD;
            if (code == LO_SPECIALISE || code == LO_RESUME || handedOver || leaves || code == LO_JUMP || code == LO_CALL ||
                code == LO_RET || (branches && op.m_iZ != next) || (calls && op.m_iZ != next))
                break;
        }
    }
    return names;
}
bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// ------------------------------------------------------------ lowering

// A source run once at the top level, the operations its blocks became
// and some that must not appear (the handlers' way, a guard repeated).
struct SLoweringCase
{
    const char* m_szName;
    const char* m_szSource;
    std::vector<std::string> m_present;
    std::vector<std::string> m_absent;
};

class VMLoweringTest : public testing::TestWithParam<SLoweringCase>
{
};

TEST_P(VMLoweringTest, StatementsBecomeTheirOperations)
{
    SCompiledRun run(GetParam().m_szSource);
    ASSERT_TRUE(run.compiled) << run.compiler.messages();
    ASSERT_TRUE(run.run());
    const std::vector<std::string> names = loweredNames(run.vm, run.unit);
    std::string all;
    for (const std::string& name : names)
        all += name + " ";
    for (const std::string& name : GetParam().m_present)
        EXPECT_TRUE(contains(names, name)) << name << " in " << all;
    for (const std::string& name : GetParam().m_absent)
        EXPECT_FALSE(contains(names, name)) << name << " in " << all;
}

const SLoweringCase kLoweringCases[] = {
    // A local loop: the variables guarded once per block, the condition
    // tested where it is compared, the loop's condition taken in where its
    // body jumps back.
    {"IntLoop", "auto f() { x = 12345; i = 0; for (i = 0; i < 50; i++) { x = x ^ (x << 3); x = x & 16777215; } return x; } r = f();",
     {"DECL_I", "SHL_IK", "XOR_I", "AND_IK", "STA_I", "BR_GE_IK", "SP_STORE", "SP_RESTORE"},
     {"LT_IK", "BRZ"}},
    {"DoublesWithInts", "auto f() { s = 0.5; i = 3; s = s * 2.0 + i; s += i / 4.0; return s; } r = f();",
     {"DECL_D", "MUL_DK", "I2D", "ADD_D", "DIV_DK", "STA_D"},
     {}},
    {"FloatsStoredIntoInts", "auto f() { n = 0; x = 2.75f; n = x * 2; n += x; return n; } r = f();",
     {"DECL_F", "MUL_FK", "F2I", "STA_I"},
     {}},
    // A function's entry declares its arguments in one operation.
    {"FunctionEntries", "auto add(a, b) { return a + b; } auto pick(a, b, c, d, e) { return e; } r = add(1, 2) + pick(1, 2, 3, 4, 5);",
     {"ENTER2", "ENTER", "ADD_I", "PUSH_K", "CALL", "RET"},
     {"DECL_I"}},
    {"SwitchDispatch",
     "auto f(x) { r = 0; switch (x) { case 1: r = 10; break; case 4: r = 40; break; case 9: r = 90; break; default: r = 1; } "
     "return r; } s = f(4) + f(5);",
     {"SWITCH"},
     {"BRJ", "BRNEG"}},
    // The right side of "&&" skipped straight to the loop's end, the
    // comparison on the right tested where it is made.
    {"ShortCircuit", "auto f() { j = 5; n = 0; while (j >= 0 && j != 2) { j--; n++; } return n; } r = f();",
     {"BRJ", "BR_EQ_IK"},
     {"LAND_I"}},
    {"GlobalArrayElements", "values = array<TINT>[10]; auto f() { i = 0; for (i = 0; i < 10; i++) values[i] = i * 3; return values[4]; } r = f();",
     {"ADDR_G", "ELEM", "STA_I", "LDA_I"},
     {}},
    {"StructureMembers", "struct { x = 0.0; n = 0; } body; auto f() { body.x = body.x + 1.5; body.n++; return body.n; } r = f();",
     {"GEN", "ADDR_G", "LDA_D", "STA_D", "INC_I"},
     {}},
    {"BuiltInCalls", "auto f() { t = array<TCHAR>[8]; strcpy(t, \"ab\"); return strlen(t); } r = f();",
     {"CALLR", "PUSH_P", "PUSH_C"},
     {}},
    // Locals of kinds the lowered form does not follow go to the handlers.
    {"CharLocals", "auto f() { c = 'a'; c = c + 1; return c; } r = f();", {"GENERIC"}, {}},
};
INSTANTIATE_TEST_SUITE_P(Sources, VMLoweringTest, testing::ValuesIn(kLoweringCases),
                         [](const testing::TestParamInfo<SLoweringCase>& info) { return std::string(info.param.m_szName); });

// ------------------------------------------------ combined against single

// The assembler, with an OP_NONE after every instruction when separate.
struct SProgram
{
    CTestAssembler& a;
    bool separate;

    void e(int32_t opcode, uint64_t operand = 0)
    {
        a.emit(opcode, operand);
        if (separate)
            a.emit(OP_NONE);
    }
    void ldi(int32_t v) { e(OP_LDI_I, static_cast<uint32_t>(v)); }
    void lds(int32_t offset) { e(OP_LDS, static_cast<uint32_t>(offset)); }
    void op(int32_t opcode, uint64_t drop = 1) { e(opcode, drop); }
    // The value of an int local (x + 0).
    void value(int32_t offset)
    {
        lds(offset);
        ldi(0);
        op(OP_ADD);
    }
    void store(int32_t offset)
    {
        lds(offset);
        e(OP_ASSIGN, kResultUnused);
    }
    void declare(const char* name, uint64_t flags = 0)
    {
        a.ref(REF_LOCAL, name);
        if (separate)
            a.emit(OP_NONE);
        e(OP_ASSIGN, kResultUnused | flags);
    }
    void declareStatic(const char* name)
    {
        a.ref(REF_STATIC, name);
        if (separate)
            a.emit(OP_NONE);
        e(OP_ASSIGN, kResultUnused);
    }
    void array(const char* element, const char* name, int32_t length)
    {
        a.ref(REF_GLOBAL_FUNC, element);
        a.ref(REF_LOCAL, name);
        ldi(length);
        e(OP_CREATE_ARRAY, 1);
    }
    void jump(int32_t opcode, const std::string& target)
    {
        a.jump(opcode, target);
        if (separate)
            a.emit(OP_NONE);
    }
    // for (; local < limit; ++local) body, with the body in a scope.
    void loop(const std::string& name, int32_t local, int32_t limit, const std::function<void()>& body)
    {
        a.label(name);
        lds(local);
        ldi(limit);
        op(OP_LESS);
        jump(OP_BRZ_ER, name + "_end");
        e(OP_SP_STORE);
        body();
        e(OP_SP_RESTORE, 0);
        lds(local);
        op(OP_PRE_INC);
        jump(OP_JUMP, name);
        a.label(name + "_end");
    }
};

struct SRunCase
{
    const char* m_szName;
    std::function<void(SProgram&)> m_build;
    int32_t m_iLocals;         // int locals declared first, compared after the run
    bool m_bSucceeds;
    int64_t m_iTop;            // the top value when one is left
};

// What a run left.
struct SOutcome
{
    bool m_bResult = false;
    std::vector<std::string> m_errors;
    std::vector<std::pair<uint64_t, uint8_t>> m_values;
    std::vector<int32_t> m_locals;
    bool operator==(const SOutcome&) const = default;
};

// One program run on a fresh machine. Addresses differ between machines,
// so values that hold one are compared by kind only.
// "probe": a native object whose bound method "name" counts a text's
// characters (a text argument; anything else fails its conversion).
int32_t probeName(void*, const char* text) { return static_cast<int32_t>(std::strlen(text)); }
ScriptValue* probe(bool null = false)
{
    static const std::shared_ptr<CCStruct> type = [] {
        auto made = std::make_shared<CCStruct>("probe", 0, 8);
        made->addMemberRef(nullptr, makeHashedName("name"),
                           std::make_shared<CDirectStructMStatic<int32_t, const char*>>("probe::name", probeName));
        return made;
    }();
    static int32_t storage = 0;
    static ScriptValue value{}, nullValue{};
    ScriptValue& chosen = null ? nullValue : value;
    chosen.setAddress(null ? nullptr : &storage);
    chosen.m_uKind = VK_TYPED | VK_ADDRESS;
    chosen.m_pType = type.get();
    return &chosen;
}

class CProgramRun : public VMTest
{
public:
    void TestBody() override {}
    // The operations the program was lowered to after one run.
    std::vector<std::string> loweredOperations(const SRunCase& test)
    {
        run(test, false);
        return loweredNames(vm, unit);
    }
    SOutcome run(const SRunCase& test, bool separate, bool handlersOnly = false)
    {
        vm.setHandlersOnly(handlersOnly);
        compiler.addRegistry(&CExpBuiltins::math()); // "tstruct"
        compiler.getRegistry().addVariable("probe", probe());
        compiler.getRegistry().addVariable("noProbe", probe(true));
        SProgram program{a, separate};
        test.m_build(program);
        a.emit(OP_NONE); // sequences may reach the program's last instruction
        SOutcome outcome;
        outcome.m_bResult = runTop();
        outcome.m_errors = errors();
        const CExpVMContext& c = context();
        for (uint32_t i = 0; i < c.m_uValueCount; ++i)
        {
            const ScriptValue& value = c.m_aValues[i];
            const bool address = value.isAddress() || value.kind() >= VK_REF;
            outcome.m_values.emplace_back(address ? 0 : value.m_uPayload, value.m_uKind);
        }
        for (int32_t i = 0; i < test.m_iLocals; ++i)
        {
            const ScriptValue& local = c.m_aFrame[CExpVMContext::kFrameEmpty - i];
            outcome.m_locals.push_back(local.m_uPayload ? *local.address<const int32_t>() : 0);
        }
        return outcome;
    }
};

class VMCombinedTest : public testing::TestWithParam<SRunCase>
{
protected:
    static SOutcome run(bool separate, bool handlersOnly) { return CProgramRun().run(GetParam(), separate, handlersOnly); }
};

// The program as one run of instructions, and with an OP_NONE after each
// (other blocks, other resume points), against every instruction run by
// its handler.
TEST_P(VMCombinedTest, LeavesWhatTheHandlersLeave)
{
    const SOutcome handlers = run(false, true);
    for (const bool separate : {false, true})
    {
        SCOPED_TRACE(separate ? "separate" : "combined");
        const SOutcome lowered = run(separate, false);
        EXPECT_EQ(lowered.m_bResult, GetParam().m_bSucceeds);
        EXPECT_EQ(lowered.m_errors, handlers.m_errors);
        EXPECT_EQ(lowered.m_values, handlers.m_values);
        EXPECT_EQ(lowered.m_locals, handlers.m_locals);
        EXPECT_EQ(lowered.m_bResult, handlers.m_bResult);
        if (GetParam().m_bSucceeds)
        {
            ASSERT_FALSE(lowered.m_values.empty());
            EXPECT_EQ(static_cast<int64_t>(lowered.m_values.back().first), GetParam().m_iTop);
        }
    }
}

// The shift loop: x = x ^ (x << 3); x = x ^ (x >> 5); x = x & 0xFFFFFF.
void shifts(SProgram& p, int32_t rounds)
{
    p.ldi(12345);
    p.declare("x");
    p.ldi(0);
    p.declare("i");
    p.loop("top", 1, rounds, [&] {
        p.lds(2);
        p.lds(2);
        p.ldi(3);
        p.op(OP_ASL);
        p.op(OP_XOR);
        p.store(2);
        p.lds(2);
        p.lds(2);
        p.ldi(5);
        p.op(OP_ASR);
        p.op(OP_XOR);
        p.store(2);
        p.lds(2);
        p.ldi(0xFFFFFF);
        p.op(OP_AND);
        p.store(2);
    });
    p.value(2);
}

int64_t shiftsResult(int32_t rounds)
{
    int32_t x = 12345;
    for (int32_t i = 0; i < rounds; ++i)
    {
        x = static_cast<int32_t>(static_cast<int64_t>(x) ^ (static_cast<int64_t>(x) << 3));
        x = x ^ (x >> 5);
        x = x & 0xFFFFFF;
    }
    return x;
}

// fib(n) as the compiler lays it out: the argument declared as a local, a
// compare and branch, two calls with computed arguments, a restore before
// each return.
void fib(SProgram& p, int32_t n)
{
    p.jump(OP_JUMP, "main");
    p.a.function("fib", 1);
    if (p.separate)
        p.a.emit(OP_NONE);
    p.e(OP_LD_STACK, 2);
    p.declare("n");
    p.lds(1);
    p.ldi(2);
    p.op(OP_LESS);
    p.jump(OP_BRZ_ER, "recurse");
    p.lds(1);
    p.e(OP_SP_RESTORE, 1);
    p.e(OP_RET, 1);
    p.a.label("recurse");
    for (int32_t minus : {1, 2})
    {
        p.lds(1);
        p.ldi(minus);
        p.op(OP_SUB);
        p.e(OP_PUSH_ARG);
        p.a.call("fib");
        if (p.separate)
            p.a.emit(OP_NONE);
        p.e(OP_ADD_SP, 1);
    }
    p.op(OP_ADD);
    p.e(OP_SP_RESTORE, 1);
    p.e(OP_RET, 1);
    p.a.label("main");
    p.ldi(n);
    p.e(OP_PUSH_ARG);
    p.a.call("fib");
    if (p.separate)
        p.a.emit(OP_NONE);
    p.e(OP_ADD_SP, 1);
}

// A member of the instance's static 0 (or of frame entry at when local):
// load; the member's name; member access.
void member(SProgram& p, const char* name, bool local = false, int32_t at = 0)
{
    p.e(local ? OP_LDS : OP_LD_INST, static_cast<uint32_t>(at));
    p.a.ref(REF_MEMBER, name);
    if (p.separate)
        p.a.emit(OP_NONE);
    p.op(OP_MEMBER_ACCESS);
}

// point = tstruct(); point.x = x; as the instance's static 0.
void point(SProgram& p, float x)
{
    p.a.ref(REF_GLOBAL_FUNC, "tstruct");
    if (p.separate)
        p.a.emit(OP_NONE);
    p.e(OP_FUNC_CALL, 0);
    p.declareStatic("point");
    p.e(OP_LDI_F, std::bit_cast<uint32_t>(x));
    member(p, "x");
    p.e(OP_ASSIGN, kResultUnused);
}

// A call through the reference on top with count arguments already pushed.
void callWith(SProgram& p, uint32_t count)
{
    p.e(OP_FUNC_CALL, static_cast<uint64_t>(count) << kArgCountShift);
    p.e(OP_ADD_SP, count);
}

// t = tstruct(); t.x = 4; as a local, the frame's next entry.
void localT(SProgram& p)
{
    p.a.ref(REF_GLOBAL_FUNC, "tstruct");
    if (p.separate)
        p.a.emit(OP_NONE);
    p.e(OP_FUNC_CALL, 0);
    p.declare("t");
    p.e(OP_LDI_F, std::bit_cast<uint32_t>(4.0f));
    member(p, "x", true, 1);
    p.e(OP_ASSIGN, kResultUnused);
}

// function().name("abc"): a native's method called with a text.
void nameWithAText(SProgram& p, const char* function)
{
    p.a.ref(REF_GLOBAL_FUNC, function);
    p.a.ref(REF_MEMBER, "name");
    if (p.separate)
        p.a.emit(OP_NONE);
    p.op(OP_MEMBER_ACCESS);
    p.a.text("abc");
    if (p.separate)
        p.a.emit(OP_NONE);
    p.e(OP_PUSH_ARG);
    callWith(p, 1);
}


// The value of a double local (d + 0.0).
// The locals of the array programs: i (slot 3), sum (slot 2) and
// TINT values[4] (slot 1).
void arrayLocals(SProgram& p)
{
    p.ldi(0);
    p.declare("i");
    p.ldi(0);
    p.declare("sum");
    p.array("TINT", "values", 4);
}

// for (i = 0; i < end; ++i) sum <assign> values[i];
void foldArray(SProgram& p, int32_t end, int32_t assign)
{
    p.ldi(0);
    p.store(3);
    p.loop("sum", 3, end, [&] {
        p.lds(1);
        p.lds(3);
        p.op(OP_ARRAYRESOLVE);
        p.lds(2);
        p.e(assign, kResultUnused);
    });
}

void doubleValue(SProgram& p, int32_t offset)
{
    p.lds(offset);
    p.e(OP_LDI_D, std::bit_cast<uint64_t>(0.0));
    p.op(OP_ADD);
}

const SRunCase kRunCases[] = {
    {"Shifts", [](SProgram& p) { shifts(p, 50); }, 2, true, shiftsResult(50)},
    {"WideIntermediatesAreStoredAtIntWidth",
     [](SProgram& p) {
         p.ldi(0x12345);
         p.declare("x");
         p.ldi(0);
         p.declare("y");
         // x = x - (x << 33): the shifted value only fits 64 bits.
         p.lds(2);
         p.lds(2);
         p.ldi(33);
         p.op(OP_ASL);
         p.op(OP_SUB);
         p.store(2);
         // y = x << 40 >> 40, kept at 64 bits between the operators.
         p.lds(2);
         p.ldi(40);
         p.op(OP_ASL);
         p.ldi(40);
         p.op(OP_ASR);
         p.store(1);
         p.lds(1);
         p.lds(2);
         p.op(OP_ADD);
     },
     2, true, 0x12345 + 0x12345},
    {"TwoOperatorsOverThreeVariables",
     [](SProgram& p) {
         p.ldi(6);
         p.declare("x");
         p.ldi(5);
         p.declare("y");
         p.ldi(0);
         p.declare("z");
         // z = x - (y << 2); x = x + (x * 3)
         p.lds(3);
         p.lds(2);
         p.ldi(2);
         p.op(OP_ASL);
         p.op(OP_SUB);
         p.store(1);
         p.lds(3);
         p.lds(3);
         p.ldi(3);
         p.op(OP_MUL);
         p.op(OP_ADD);
         p.store(3);
         p.lds(1);
         p.lds(3);
         p.op(OP_ADD);
     },
     3, true, -14 + 24},
    {"ConstTargetIsRefusedByTheHandler",
     [](SProgram& p) {
         p.ldi(1);
         p.declare("c", kDeclareConst);
         p.lds(1);
         p.lds(1);
         p.ldi(1);
         p.op(OP_ASL);
         p.op(OP_XOR);
         p.store(1);
     },
     1, false, 0},
    {"ConstTargetOfAStep",
     [](SProgram& p) {
         p.ldi(1);
         p.declare("c", kDeclareConst);
         p.lds(1);
         p.op(OP_PRE_INC);
         p.ldi(5);
     },
     1, false, 0},
    {"CharLocalsGoThroughTheHandlers",
     [](SProgram& p) {
         p.e(OP_LDI_C, 120);
         p.declare("ch");
         p.lds(1);
         p.ldi(10);
         p.op(OP_ADD);
         p.store(1); // wraps at char width
         p.lds(1);
         p.ldi(3);
         p.op(OP_LESS);
         p.jump(OP_BRZ_ER, "done");
         p.ldi(1);
         p.a.label("done");
         p.lds(1);
         p.e(OP_PUSH_ARG);
         p.e(OP_LD_STACK, 1);
         p.e(OP_ADD_SP, 1);
     },
     0, true, -126},
    {"ArrayFillAndSumWithAnIndexBeyondTheEnd",
     [](SProgram& p) {
         arrayLocals(p);
         p.loop("fill", 3, 4, [&] {
             p.lds(3);
             p.ldi(3);
             p.op(OP_MUL);
             p.ldi(1);
             p.op(OP_ADD);
             p.lds(1);
             p.lds(3);
             p.op(OP_ARRAYRESOLVE);
             p.e(OP_ASSIGN, kResultUnused);
         });
         foldArray(p, 5, OP_ASSIGN_ADD);
     },
     2, false, 0},
    {"ArraySum",
     [](SProgram& p) {
         arrayLocals(p);
         p.loop("fill", 3, 4, [&] {
             p.lds(3);
             p.lds(1);
             p.lds(3);
             p.op(OP_ARRAYRESOLVE);
             p.e(OP_ASSIGN, kResultUnused);
         });
         foldArray(p, 4, OP_ASSIGN_SUB);
         p.value(2);
     },
     2, true, -6},
    {"FloatIndexAndCharElements",
     [](SProgram& p) {
         p.e(OP_LDI_F, std::bit_cast<uint32_t>(1.5f));
         p.declare("f");
         p.array("TCHAR", "text", 4);
         p.ldi(300);
         p.lds(1);
         p.lds(2);
         p.op(OP_ARRAYRESOLVE);
         p.e(OP_ASSIGN, kResultUnused);
         p.lds(1);
         p.ldi(1);
         p.op(OP_ARRAYRESOLVE);
         p.e(OP_PUSH_ARG);
         p.e(OP_LD_STACK, 1);
         p.e(OP_ADD_SP, 1);
     },
     0, true, 44},
    {"FrameEntryOutsideTheFrameStack",
     [](SProgram& p) {
         p.ldi(1);
         p.lds(3000);
         p.ldi(1);
         p.op(OP_ADD);
     },
     0, false, 0},
    {"JumpIntoACombinedSequence",
     [](SProgram& p) {
         p.ldi(5);
         p.declare("x");
         p.ldi(7);
         p.jump(OP_JUMP, "inside");
         p.lds(1);
         p.a.label("inside");
         p.ldi(3);
         p.op(OP_ADD);
         p.lds(1);
         p.op(OP_MUL);
     },
     1, true, 50},
    {"ReturnsAndDeclaredArguments", [](SProgram& p) { fib(p, 12); }, 0, true, 144},
    {"DoubleValuesBranchAndAdd",
     [](SProgram& p) {
         p.e(OP_LDI_D, std::bit_cast<uint64_t>(0.5));
         p.declare("d");
         p.e(OP_LDI_D, std::bit_cast<uint64_t>(2.0));
         p.lds(1);
         p.e(OP_ASSIGN_ADD, kResultUnused);
         p.lds(1);
         p.jump(OP_BRZ_ER, "zero");
         p.lds(1);
         p.ldi(2);
         p.op(OP_MUL);
         p.a.label("zero");
     },
     0, true, std::bit_cast<int64_t>(5.0)},
    {"DoubleCompoundAssignments",
     [](SProgram& p) {
         p.e(OP_LDI_D, std::bit_cast<uint64_t>(0.5));
         p.declare("d");
         p.e(OP_LDI_F, std::bit_cast<uint32_t>(1.25f));
         p.declare("f");
         p.e(OP_LDI_F, std::bit_cast<uint32_t>(0.25f)); // d -= 0.25f
         p.lds(2);
         p.e(OP_ASSIGN_SUB, kResultUnused);
         p.ldi(3); // d += 3: an int goes through the handler
         p.lds(2);
         p.e(OP_ASSIGN_ADD, kResultUnused);
         p.lds(1); // d += f: a float variable too
         p.lds(2);
         p.e(OP_ASSIGN_ADD, kResultUnused);
         p.e(OP_LDI_D, std::bit_cast<uint64_t>(2.0)); // f += 2.0: a float target too
         p.lds(1);
         p.e(OP_ASSIGN_ADD, kResultUnused);
         p.lds(2);
         p.lds(1);
         p.op(OP_ADD);
     },
     0, true, std::bit_cast<int64_t>(4.5 + 3.25)},
    {"StaticsOfTheInstance",
     [](SProgram& p) {
         p.ldi(40);
         p.declareStatic("s");
         p.e(OP_LD_INST, 0);
         p.ldi(2);
         p.op(OP_ADD);
         p.e(OP_LD_INST, 0);
         p.op(OP_ADD);
     },
     0, true, 82},
    {"AStaticOutsideTheInstance",
     [](SProgram& p) {
         p.ldi(1);
         p.e(OP_LD_INST, 3);
         p.op(OP_ADD);
     },
     0, false, 0},
    {"AMemberOfAnInt",
     [](SProgram& p) {
         p.ldi(1);
         p.a.ref(REF_MEMBER, "x");
         if (p.separate)
             p.a.emit(OP_NONE);
         p.op(OP_MEMBER_ACCESS);
     },
     0, false, 0},
    {"BoundMethodCallsInALoop",
     [](SProgram& p) {
         // sum = 0.0; for (i = 0; i < 5; ++i) sum += point.sum(2, i): i * 1.5 + 2.
         point(p, 1.5f);
         p.e(OP_LDI_D, std::bit_cast<uint64_t>(0.0));
         p.declare("sum");
         p.ldi(0);
         p.declare("i");
         p.loop("top", 1, 5, [&] {
             member(p, "sum");
             p.lds(1);
             p.e(OP_PUSH_ARG);
             p.ldi(2);
             p.e(OP_PUSH_ARG);
             callWith(p, 2);
             p.lds(2);
             p.e(OP_ASSIGN_ADD, kResultUnused);
         });
         doubleValue(p, 2);
     },
     0, true, std::bit_cast<int64_t>(25.0)},
    {"ABoundMethodTakesItsDefault",
     [](SProgram& p) {
         // point.sum(3) + point.length(): 10 * 1.5 + 3 + (1 + 1.5 + 2), as
         // the built-in starts y at 1 and z at 2.
         point(p, 1.5f);
         member(p, "sum");
         p.ldi(3);
         p.e(OP_PUSH_ARG);
         callWith(p, 1);
         member(p, "length");
         callWith(p, 0);
         p.op(OP_ADD);
     },
     0, true, std::bit_cast<uint32_t>(22.5f)},
    {"MembersOfAStaticAndALocal",
     [](SProgram& p) {
         // point.y = 2; t = tstruct(); t.x = 4; point.y + t.x + point.x.
         point(p, 1.5f);
         p.e(OP_LDI_F, std::bit_cast<uint32_t>(2.0f));
         member(p, "y");
         p.e(OP_ASSIGN, kResultUnused);
         localT(p);
         member(p, "y");
         member(p, "x", true, 1);
         p.op(OP_ADD);
         member(p, "x");
         p.op(OP_ADD);
     },
     0, true, std::bit_cast<uint32_t>(7.5f)},
    {"AnUnknownMemberOfAStatic",
     [](SProgram& p) {
         point(p, 1.0f);
         member(p, "w");
     },
     0, false, 0},
    {"AMemberOfAnIntLocal",
     [](SProgram& p) {
         p.ldi(3);
         p.declare("n");
         member(p, "x", true, 1);
     },
     1, false, 0},
    {"TooManyArgumentsForABoundMethod",
     [](SProgram& p) {
         point(p, 1.0f);
         member(p, "sum");
         for (int32_t v : {1, 2, 3})
         {
             p.ldi(v);
             p.e(OP_PUSH_ARG);
         }
         callWith(p, 3);
     },
     0, false, 0},
    {"TheThisStackOverflows",
     [](SProgram& p) {
         // Member accesses whose methods are never called, outside any scope.
         point(p, 1.0f);
         p.ldi(0);
         p.declare("i");
         p.a.label("top");
         p.lds(1);
         p.ldi(1100);
         p.op(OP_LESS);
         p.jump(OP_BRZ_ER, "end");
         member(p, "length");
         p.lds(1);
         p.op(OP_PRE_INC);
         p.jump(OP_JUMP, "top");
         p.a.label("end");
     },
     0, false, 0},
    {"ANativeCallWithAText",
     [](SProgram& p) {
         nameWithAText(p, "probe");
     },
     0, true, 3},
    {"ABoundMethodOfANullObject",
     [](SProgram& p) {
         nameWithAText(p, "noProbe");
     },
     0, false, 0},
    {"ABoundMethodOfALocalWithALoadedArgument",
     [](SProgram& p) {
         // n = 5; t = tstruct(); t.x = 4; t.sum(n, 2): 2 * 4 + 5.
         p.ldi(5);
         p.declare("n");
         localT(p);
         member(p, "sum", true, 1);
         p.ldi(2);
         p.e(OP_PUSH_ARG);
         p.lds(3); // n, one argument further down
         p.e(OP_PUSH_ARG);
         callWith(p, 2);
     },
     0, true, std::bit_cast<uint32_t>(13.0f)},
    {"ABoundMethodGivenAFloatLocal",
     [](SProgram& p) {
         // f = 2.5f; point.sum(f, 2): the float argument is pushed by its own
         // instructions, after the int before it.
         point(p, 1.5f);
         p.e(OP_LDI_F, std::bit_cast<uint32_t>(2.5f));
         p.declare("f");
         member(p, "sum");
         p.ldi(2);
         p.e(OP_PUSH_ARG);
         p.lds(2);
         p.e(OP_PUSH_ARG);
         callWith(p, 2);
         p.e(OP_LDI_F, std::bit_cast<uint32_t>(0.5f));
         p.op(OP_ADD);
     },
     0, true, std::bit_cast<uint32_t>(6.0f)},
    {"ABoundMethodOfAStaticWhoseArgumentDoesNotConvert",
     [](SProgram& p) {
         p.a.ref(REF_GLOBAL_FUNC, "probe");
         if (p.separate)
             p.a.emit(OP_NONE);
         p.declareStatic("named");
         member(p, "name");
         p.ldi(7);
         p.e(OP_PUSH_ARG);
         callWith(p, 1);
     },
     0, false, 0},
    {"ANativeCallWhoseArgumentDoesNotConvert",
     [](SProgram& p) {
         p.a.ref(REF_GLOBAL_FUNC, "probe");
         p.a.ref(REF_MEMBER, "name");
         if (p.separate)
             p.a.emit(OP_NONE);
         p.op(OP_MEMBER_ACCESS);
         p.ldi(7);
         p.e(OP_PUSH_ARG);
         callWith(p, 1);
     },
     0, false, 0},
};
INSTANTIATE_TEST_SUITE_P(Programs, VMCombinedTest, testing::ValuesIn(kRunCases),
                         [](const testing::TestParamInfo<SRunCase>& info) { return std::string(info.param.m_szName); });

// The method calls above are made directly, the method found at the
// member access (the comparison above shows they leave what the handlers
// leave).
TEST(VMNativeCallTest, MethodCallsAreMadeDirectly)
{
    for (const char* name : {"BoundMethodCallsInALoop", "ABoundMethodOfALocalWithALoadedArgument", "ABoundMethodGivenAFloatLocal",
                             "ABoundMethodOfAStaticWhoseArgumentDoesNotConvert"})
    {
        const SRunCase* found = nullptr;
        for (const SRunCase& test : kRunCases)
            found = std::string(test.m_szName) == name ? &test : found;
        ASSERT_NE(found, nullptr) << name;
        EXPECT_TRUE(contains(CProgramRun().loweredOperations(*found), "METHOD")) << name;
    }
}

// The failing native calls report what their handler reports.
TEST(VMNativeCallTest, FailedCallsNameTheMethodAndItsArguments)
{
    const std::pair<const char*, const char*> expected[] = {
        {"ABoundMethodOfANullObject", "failed function call 'probe::name("},
        {"ANativeCallWhoseArgumentDoesNotConvert", "failed function call 'probe::name(int)'"},
        {"ABoundMethodOfAStaticWhoseArgumentDoesNotConvert", "failed function call 'probe::name(int)'"},
        {"TooManyArgumentsForABoundMethod", "failed function call 'tstruct::sum(int, int, int)'"},
        {"TheThisStackOverflows", "stack overflow"},
    };
    for (const auto& [name, text] : expected)
    {
        const SRunCase* found = nullptr;
        for (const SRunCase& test : kRunCases)
            found = std::string(test.m_szName) == name ? &test : found;
        ASSERT_NE(found, nullptr) << name;
        const SOutcome outcome = CProgramRun().run(*found, false);
        ASSERT_FALSE(outcome.m_errors.empty()) << name;
        EXPECT_NE(outcome.m_errors[0].find(text), std::string::npos) << name << ": " << outcome.m_errors[0];
    }
}

// --------------------------------------------------------------- the cache

TEST_F(VMTest, CodeChangedInPlaceIsLoweredAgain)
{
    a.ldi(1);
    const int32_t second = a.ldi(2);
    a.op(OP_ADD);
    a.emit(OP_NONE);
    ScriptValue result{};
    ASSERT_TRUE(evaluate(result));
    EXPECT_EQ(result.m_uPayload, 3u);
    unit.m_instructions[static_cast<size_t>(second)].m_uOperand = 40;
    ASSERT_TRUE(evaluate(result));
    EXPECT_EQ(result.m_uPayload, 41u);
    unit.m_instructions[static_cast<size_t>(second) + 1].m_pDesc = &g_instructionDescs[OP_SUB];
    ASSERT_TRUE(evaluate(result));
    EXPECT_EQ(static_cast<int64_t>(result.m_uPayload), -39);
}
// The member a call site found by name is kept only while its type lives and
// its members stay: a structure type destroyed and another made at the same
// address, or members added, make the site look the name up again.
class VMMemberCacheTest : public VMTest
{
protected:
    VMMemberCacheTest()
    {
        // frame entry 1's member "b" as an int: b + 0.
        a.emit(OP_LDS, 1);
        a.ref(REF_MEMBER, "b");
        a.op(OP_MEMBER_ACCESS);
        a.ldi(0);
        a.op(OP_ADD);
        a.emit(OP_NONE);
        a.finish();
    }
    ~VMMemberCacheTest() override
    {
        if (m_pType)
            m_pType->~CCStruct();
    }
    // A structure type "S" with int members of the names in order, made in
    // the same storage each time (the previous one destroyed first).
    CCStruct* make(std::initializer_list<const char*> names)
    {
        if (m_pType)
            m_pType->~CCStruct();
        m_pType = new (m_storage) CCStruct("S", 0, 8);
        for (const char* name : names)
            EXPECT_TRUE(m_pType->addMember(makeSharedCCint(), name));
        return m_pType;
    }
    // Runs the code with an object of the type whose ints are 10, 20, 30.
    bool runOn(ScriptValue& result)
    {
        const ScriptValue object = makeObject();
        if (!vm.run(&unit, &instance, 0, &object, 1))
            return false;
        result = context().m_aValues[0];
        return context().m_uValueCount == 1;
    }
    ScriptValue makeObject()
    {
        ScriptValue object{};
        object.setAddress(m_data);
        object.m_uKind = VK_TYPED | VK_ADDRESS;
        object.m_pType = m_pType;
        return object;
    }

    alignas(CCStruct) unsigned char m_storage[sizeof(CCStruct)];
    CCStruct* m_pType = nullptr;
    int32_t m_data[3] = {10, 20, 30};
};

TEST_F(VMMemberCacheTest, ATypeMadeAgainAtTheSameAddressIsLookedUpAgain)
{
    const CCStruct* first = make({"a", "b"});
    ScriptValue result{};
    for (int round = 0; round < 2; ++round) // the second run takes the member found
    {
        ASSERT_TRUE(runOn(result));
        EXPECT_EQ(result.m_uPayload, 20u);
    }
    EXPECT_TRUE(contains(loweredNames(vm, unit), "GEN"));
    const uint64_t generation = CCStruct::layoutGeneration();
    const CCStruct* second = make({"b", "a", "c"});
    ASSERT_EQ(first, second);
    EXPECT_NE(CCStruct::layoutGeneration(), generation);
    ASSERT_TRUE(runOn(result));
    EXPECT_EQ(result.m_uPayload, 10u); // "b" now lies first

    // A type without "b" at that address: the access fails as it always did.
    make({"a"});
    EXPECT_FALSE(runOn(result));
    ASSERT_FALSE(errors().empty());
    EXPECT_NE(errors()[0].find("'.b' must have struct"), std::string::npos) << errors()[0];
}

TEST_F(VMMemberCacheTest, MembersAddedAreSeen)
{
    CCStruct* type = make({"a"});
    ScriptValue result{};
    EXPECT_FALSE(runOn(result)); // no "b" yet
    const size_t reported = errors().size();
    ASSERT_GT(reported, 0u);
    const uint64_t generation = CCStruct::layoutGeneration();
    ASSERT_TRUE(type->addMember(makeSharedCCint(), "c"));
    ASSERT_TRUE(type->addMember(makeSharedCCint(), "b"));
    EXPECT_NE(CCStruct::layoutGeneration(), generation);
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(runOn(result));
        EXPECT_EQ(result.m_uPayload, 30u);
    }
    // A member added after the site found "b" leaves it where it is.
    ASSERT_TRUE(type->addMember(makeSharedCCint(), "d"));
    ASSERT_TRUE(runOn(result));
    EXPECT_EQ(result.m_uPayload, 30u);
    EXPECT_EQ(errors().size(), reported);
}
} // namespace
