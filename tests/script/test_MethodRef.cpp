#include "NativeTestSupport.h"

#include "script/MathTypes.h"
#include "script/MethodRef.h"
#include "script/Tstruct.h"

using namespace native_test;

namespace
{
const SHashedName kLength = makeHashedName("length");
const SHashedName kSum = makeHashedName("sum");
} // namespace

class MethodRef : public CNativeFixture
{
protected:
    // A tstruct from the built-in, with its x set.
    ScriptValue makeTstruct(float x)
    {
        ScriptValue t = callOk("tstruct", {});
        t.address<float>()[0] = x;
        return t;
    }
    // object.method as member access leaves it: the binding as the value,
    // the object on the this stack.
    ScriptValue member(ScriptValue object, const SHashedName& name)
    {
        EXPECT_TRUE(object.m_pType->resolveMember(&m_context, object, name));
        EXPECT_EQ(object.m_uKind, VK_REF | VK_ADDRESS);
        return object;
    }
    // FUNC_CALL: the arguments on the frame stack, the reference's value as
    // the result slot; the caller's arguments are released afterwards.
    bool invoke(ScriptValue& slot, std::vector<ScriptValue> args)
    {
        ScriptValue* at = pushFrame(args);
        const int32_t frameTop = m_context.m_iFrameTop;
        const bool ok = slot.address<CExpReference>()->invoke(at, static_cast<int32_t>(args.size()), &slot, &m_context);
        EXPECT_EQ(m_context.m_iFrameTop, frameTop); // inserted defaults are gone again
        m_context.m_iFrameTop += static_cast<int32_t>(args.size());
        return ok;
    }
};

TEST_F(MethodRef, BindingIsAMemberReference)
{
    CCtstruct type;
    const CCStruct::SMember* sum = type.findMember(kSum);
    ASSERT_NE(sum, nullptr);
    EXPECT_FALSE(sum->isData());
    const auto* method = dynamic_cast<const CMethodRef*>(sum->m_pReference.get());
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->getName().text(), "tstruct::sum");
    EXPECT_EQ(method->getRefKind(), 1);
    EXPECT_EQ(method->getScopeKind(), 1);
    EXPECT_TRUE(method->isFunction());
    EXPECT_EQ(method->getCreator(), nullptr);
    ASSERT_EQ(method->getDefaults().size(), 1u);
    EXPECT_EQ(method->getDefaults()[0].m_uKind, VK_INT);
    EXPECT_EQ(method->getDefaults()[0].m_uPayload, 10u);
    ScriptValue loaded{};
    EXPECT_FALSE(const_cast<CMethodRef*>(method)->load(loaded, &m_context));
    EXPECT_EQ(method->createFor(nullptr, kSum), nullptr);
    EXPECT_EQ(type.getSize(), 12u);
    EXPECT_EQ(type.findMember(makeHashedName("z"))->m_iOffset, 8);
}

TEST_F(MethodRef, DefaultsFillMissingTrailingArguments)
{
    ScriptValue t = makeTstruct(0.0f);
    ScriptValue length = member(t, kLength);
    ASSERT_TRUE(invoke(length, {}));
    EXPECT_EQ(length.m_uKind, VK_FLOAT);
    EXPECT_EQ(length.getFloat(), 3.0f);

    ScriptValue sum = member(t, kSum);
    ASSERT_TRUE(invoke(sum, {intValue(1)})); // 10 * 0 + 1
    EXPECT_EQ(sum.m_uKind, VK_FLOAT);
    EXPECT_EQ(sum.getFloat(), 1.0f);
    sum = member(t, kSum);
    ASSERT_TRUE(invoke(sum, {intValue(1), intValue(2)})); // 2 * 0 + 1
    EXPECT_EQ(sum.getFloat(), 1.0f);

    // The default is really 10: with x = 3, sum(1) = 31.
    ScriptValue three = makeTstruct(3.0f);
    sum = member(three, kSum);
    ASSERT_TRUE(invoke(sum, {doubleValue(1.0)}));
    EXPECT_EQ(sum.getFloat(), 31.0f);
    EXPECT_EQ(m_context.getThisIndex(), CExpVMContext::kThisEmpty);
}

TEST_F(MethodRef, WrongCountsAndMissingObjectsFail)
{
    ScriptValue t = makeTstruct(0.0f);
    ScriptValue sum = member(t, kSum);
    EXPECT_FALSE(invoke(sum, {}));
    // The object was consumed even though the call failed.
    EXPECT_EQ(m_context.getThisIndex(), CExpVMContext::kThisEmpty);
    sum = member(t, kSum);
    EXPECT_FALSE(invoke(sum, {intValue(1), intValue(2), intValue(3)}));
    ScriptValue length = member(t, kLength);
    EXPECT_FALSE(invoke(length, {intValue(1)}));

    // An empty this stack fails even with the right arguments.
    ScriptValue orphan = member(t, kSum);
    m_context.popThis();
    EXPECT_FALSE(invoke(orphan, {intValue(1), intValue(2)}));
}

TEST_F(MethodRef, NestedCallsPopTheirObjectsInOrder)
{
    // a.sum(b.length()): a is resolved first, b last; b's method runs first
    // and must take b, a's then takes a.
    ScriptValue a = makeTstruct(5.0f);
    ScriptValue b = makeTstruct(1.0f);
    ScriptValue outer = member(a, kSum);
    ScriptValue inner = member(b, kLength);
    ASSERT_TRUE(invoke(inner, {}));
    EXPECT_EQ(inner.getFloat(), 4.0f); // 1 + 1 + 2
    ASSERT_TRUE(invoke(outer, {inner}));
    EXPECT_EQ(outer.getFloat(), 54.0f); // 10 * 5 + 4
}

TEST_F(MethodRef, NoRoomForDefaultsReportsStackOverflow)
{
    ScriptValue t = makeTstruct(0.0f);
    ScriptValue sum = member(t, kSum);
    // Fill the frame stack so that the one argument takes its last entry.
    while (m_context.m_iFrameTop > 0)
        m_context.pushFrame(intValue(0));
    const int32_t before = m_context.m_iFrameTop;
    EXPECT_FALSE(invoke(sum, {intValue(1)}));
    EXPECT_EQ(m_context.m_iFrameTop, before);
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_EQ(reported()[0], "scripts\\native.s (): stack overflow");
}

TEST_F(MethodRef, FullThisStackFailsTheMemberAccess)
{
    ScriptValue t = makeTstruct(0.0f);
    m_context.setThisIndex(-1);
    ScriptValue access = t;
    EXPECT_FALSE(t.m_pType->resolveMember(&m_context, access, kSum));
    EXPECT_EQ(access.m_uKind, VK_TYPED | VK_ADDRESS);
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_EQ(reported()[0], "scripts\\native.s (): stack overflow");
}

TEST_F(MethodRef, ResultsByKind)
{
    ScriptValue v = callOk("Vec3f", {intValue(3), intValue(4), intValue(0)});
    // A method returning the object gives the unsigned byte 1.
    ScriptValue normalize = member(v, makeHashedName("normalize"));
    ASSERT_TRUE(invoke(normalize, {}));
    EXPECT_EQ(normalize.m_uKind, VK_CHAR | VK_UNSIGNED);
    EXPECT_EQ(normalize.m_uPayload, 1u);
    EXPECT_FLOAT_EQ(v.address<float>()[0], 0.6f);

    // A vector by value lands in the temporary area, typed, as a cell.
    const int32_t used = m_context.m_iTempUsed;
    ScriptValue d = callOk("Vec3d", {intValue(0), intValue(3), intValue(4)});
    ScriptValue normalized = member(d, makeHashedName("normalized"));
    ASSERT_TRUE(invoke(normalized, {}));
    EXPECT_EQ(normalized.m_uKind, VK_TYPED | VK_ADDRESS);
    EXPECT_EQ(normalized.m_pType->getFullName(), "Vec3d");
    EXPECT_GT(m_context.m_iTempUsed, used + 24);
    const double* n = normalized.address<double>();
    EXPECT_DOUBLE_EQ(n[1], 0.6);
    EXPECT_DOUBLE_EQ(n[2], 0.8);
    EXPECT_EQ(d.address<double>()[1], 3.0); // the original is unchanged

    // With the area nearly used up the by-value result fails the call.
    m_context.m_iTempUsed = CExpVMContext::kTempAreaSize - 16;
    normalized = member(d, makeHashedName("normalized"));
    EXPECT_FALSE(invoke(normalized, {}));
}

namespace
{
struct SProbe
{
    int m_iValue = 7;
    const char* m_szName = "probe";
    bool m_bFlag = true;
};
bool flagOf(void* object) { return static_cast<SProbe*>(object)->m_bFlag; }
int addTo(void* object, int delta) { return static_cast<SProbe*>(object)->m_iValue + delta; }
char initialOf(void* object) { return static_cast<SProbe*>(object)->m_szName[0]; }
const char* nameOf(void* object) { return static_cast<SProbe*>(object)->m_szName; }
const char* pick(void* object, const char* a, const char* b) { return static_cast<SProbe*>(object)->m_bFlag ? a : b; }
} // namespace

TEST_F(MethodRef, StaticBindingsTakeTheObjectFirst)
{
    SProbe probe;
    auto run = [&](CExpReference& binding, std::vector<ScriptValue> args, ScriptValue& result) {
        m_context.pushThis(&probe);
        result.setAddress(&binding);
        result.m_uKind = VK_REF | VK_ADDRESS;
        return invoke(result, std::move(args));
    };
    ScriptValue r{};
    CDirectStructMStatic<bool> flag("probe::flag", flagOf);
    ASSERT_TRUE(run(flag, {}, r));
    EXPECT_EQ(r.m_uKind, VK_CHAR | VK_UNSIGNED);
    EXPECT_EQ(r.m_uPayload, 1u);

    CDirectStructMStatic<int, int> add("probe::add", addTo, {intValue(-10)});
    ASSERT_TRUE(run(add, {floatValue(2.9f)}, r)); // truncated to 2
    EXPECT_EQ(r.m_uKind, VK_INT);
    EXPECT_EQ(r.m_uPayload, 9u);
    ASSERT_TRUE(run(add, {}, r));
    EXPECT_EQ(r.m_uPayload, static_cast<uint64_t>(-3));
    // The machine passes no argument pointer for a call without arguments.
    m_context.pushThis(&probe);
    const int32_t frameTop = m_context.m_iFrameTop;
    ASSERT_TRUE(add.invoke(nullptr, 0, &r, &m_context));
    EXPECT_EQ(r.m_uPayload, static_cast<uint64_t>(-3));
    EXPECT_EQ(m_context.m_iFrameTop, frameTop);

    CDirectStructMStatic<char> initial("probe::initial", initialOf);
    ASSERT_TRUE(run(initial, {}, r));
    EXPECT_EQ(r.m_uKind, VK_CHAR);
    EXPECT_EQ(r.m_uPayload, static_cast<uint64_t>('p'));

    CDirectStructMStatic<const char*> name("probe::name", nameOf);
    ASSERT_TRUE(run(name, {}, r));
    EXPECT_EQ(r.m_uKind, VK_TYPED);
    EXPECT_EQ(r.m_pType, getConstCharPointerType().get());
    EXPECT_EQ(r.address<const char>(), probe.m_szName);

    // A text parameter takes only a char pointer.
    CDirectStructMStatic<const char*, const char*, const char*> choose("probe::pick", pick, {constText("second")});
    ASSERT_TRUE(run(choose, {constText("first")}, r));
    EXPECT_STREQ(r.address<const char>(), "first");
    EXPECT_FALSE(run(choose, {intValue(1), constText("b")}, r));
    EXPECT_EQ(m_context.getThisIndex(), CExpVMContext::kThisEmpty);
}

#include "Assembler.h"

namespace
{
// a.sum(b.length()) as a call site runs it: a tstruct and a Vec3f(3, 4, 0).
// b's method must take b and a's method a; the wrong order would compute
// 10 * 3 + sqrt(5) from the swapped objects.
void emitNestedCall(CTestAssembler& a, int sumArguments)
{
    a.ref(REF_GLOBAL_FUNC, "tstruct");
    a.emit(OP_FUNC_CALL, 0);
    a.ref(REF_MEMBER, "sum");
    a.emit(OP_MEMBER_ACCESS, 1);
    for (int32_t component : {0, 4, 3})
    {
        a.ldi(component);
        a.emit(OP_PUSH_ARG);
    }
    a.ref(REF_GLOBAL_FUNC, "Vec3f");
    a.emit(OP_FUNC_CALL, 3u << ExpOperand::kArgCountShift);
    a.emit(OP_ADD_SP, 3);
    a.ref(REF_MEMBER, "length");
    a.emit(OP_MEMBER_ACCESS, 1);
    a.emit(OP_FUNC_CALL, 0);
    a.emit(OP_PUSH_ARG);
    for (int i = 1; i < sumArguments; ++i)
    {
        a.ldi(2);
        a.emit(OP_PUSH_ARG);
    }
    a.emit(OP_FUNC_CALL, static_cast<uint64_t>(sumArguments) << ExpOperand::kArgCountShift);
    a.emit(OP_ADD_SP, static_cast<uint64_t>(sumArguments));
}
} // namespace

TEST(MethodRefMachine, NestedNativeCallsThroughTheMachine)
{
    struct SCase
    {
        int m_iArguments;
        bool m_bRuns;
        float m_fValue;
    };
    // One argument: the default 10 is inserted (10 * 0 + 5). Two: the 2
    // pushed last is argument 0, so sum(2, 5) = 5 * 0 + 2. Three fail with
    // error 15.
    const SCase cases[] = {{1, true, 5.0f}, {2, true, 2.0f}, {3, false, 0.0f}};
    for (const SCase& c : cases)
    {
        CReferenceCreator compiler;
        compiler.addRegistry(&CExpBuiltins::math());
        CECodeUnit unit(&compiler);
        SExpIncludeRecord main;
        main.m_sName = "scripts\\nested.s";
        unit.m_includes.push_back(main);
        CTestAssembler assembler(unit);
        emitNestedCall(assembler, c.m_iArguments);
        assembler.finish();
        compiler.setSymbolTable(nullptr);

        CExpVM vm;
        CExeInst instance(&unit);
        ScriptValue result{};
        EXPECT_EQ(vm.evaluate(&unit, &instance, &result), c.m_bRuns) << c.m_iArguments;
        if (c.m_bRuns)
        {
            EXPECT_EQ(result.m_uKind, VK_FLOAT);
            EXPECT_EQ(result.getFloat(), c.m_fValue) << c.m_iArguments;
            EXPECT_TRUE(vm.getRuntimeLog().getPending().empty());
        }
        else
        {
            ASSERT_FALSE(vm.getRuntimeLog().getPending().empty());
            EXPECT_NE(vm.getRuntimeLog().getPending()[0].find("failed function call 'tstruct::sum("), std::string::npos)
                << vm.getRuntimeLog().getPending()[0];
        }
    }
}
