/*
 * Tests how a game object serves functions and variables to scripts, both asked for directly by
 * name and reached from units run in the virtual machine. The direct tests build a CGameObject on
 * a CTestHost, pass ScriptValue arguments and read the effects from the host. The
 * ContextMachineTest cases mostly assemble small units, tie unit and object together in a
 * CGameObjectExeInst and let CExpVM evaluate or call it. External names are then looked up in the
 * owner of the instance, which keeps a cache per unit; without an owner the lookup fails.
 */
#include "objects/ExpDataContext.h"
#include "objects/GameObject.h"
#include "objects/GameObjectTypes.h"
#include "objects/GameScript.h"

#include "TestHost.h"
#include "tests/script/Assembler.h"

#include "script/CodeUnit.h"
#include "script/ReferenceCreator.h"
#include "script/VM.h"
#include "script/VMContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// Supplies the class name that the message for an undefined function quotes.
class CPlaneLike : public CGameObject
{
public:
    using CGameObject::CGameObject;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CPlane"; }
};

// Ignores its arguments and answers with a fixed number, so the result of a call tells which
// registered caller ran.
class CCountingCaller : public CExpDataContext::CFuncCaller
{
public:
    explicit CCountingCaller(int32_t value) : m_iValue(value) {}
    bool call(ScriptValue*, int32_t, ScriptValue* result, CExpVMContext*) override
    {
        context_result::fromInt(m_iValue, *result);
        return true;
    }

private:
    int32_t m_iValue;
};

// payload holds raw bits: a double goes in as its 64-bit pattern, a float as its 32-bit one, a
// string or a variable as its address. type is a plain pointer, so the type has to stay alive as
// long as the value is read.
ScriptValue value(uint64_t payload, uint8_t kind, CCBaseType* type = nullptr)
{
    ScriptValue v{};
    v.m_uPayload = payload;
    v.m_uKind = kind;
    v.m_pType = type;
    return v;
}

// A compiler whose external references are the game's, and units with one
// source file each, run on behalf of one object.
class ContextMachineTest : public ::testing::Test
{
protected:
    ContextMachineTest()
    {
        compiler.replacePrototype(std::make_unique<CGameObjExternFunc>(nullptr, SHashedName()));
        compiler.replacePrototype(std::make_unique<CGameObjExternVar>(nullptr, SHashedName()));
        vm.setLogPath(testing::TempDir() + "context_test_exp.log");
    }
    // Runtime messages take their file name from this include entry, as in "scripts\\plane.scr
    // (1)".
    std::unique_ptr<CECodeUnit> newUnit(const char* file)
    {
        auto unit = std::make_unique<CECodeUnit>(&compiler);
        unit->m_includes.push_back({file, 0, 0});
        return unit;
    }
    // Evaluates the unit's code as one expression for object.
    bool evaluate(CECodeUnit& unit, CExpDataContext& object, ScriptValue& result)
    {
        // The instance lasts for one evaluation, but the object's caches outlive it, so a second
        // evaluation of the same unit meets a filled cache.
        CGameObjectExeInst instance(&unit, &object);
        return vm.evaluate(&unit, &instance, &result);
    }
    // Goes through call instead of evaluate, without arguments or a place for a result; false
    // tells that the code failed.
    bool run(CECodeUnit& unit, CExpDataContext& object)
    {
        CGameObjectExeInst instance(&unit, &object);
        return vm.call(&instance, 0, nullptr, nullptr, 0);
    }

    CReferenceCreator compiler;
    CExpVM vm;
    CTestHost host;
};
} // namespace

TEST(ExpDataContext, FirstFunctionAndLastVariableWin)
{
    CTestHost host;
    CGameObject object(1, &host, 2);
    // GetID exists since construction, so the second caller is refused with nullptr and the call
    // below yields the object's id 1, not 99.
    EXPECT_EQ(object.registerFunction("GetID", new CCountingCaller(99)), nullptr);
    ScriptValue result{};
    ASSERT_TRUE(object.callFunction(makeHashedName("GetID"), -1, nullptr, 0, &result, nullptr));
    EXPECT_EQ(result.m_uPayload, 1u);
    EXPECT_NE(object.registerFunction("Extra", new CCountingCaller(5)), nullptr);

    // A variable behaves the other way round: binding thisptr again changes the type of the entry
    // already there, so the table keeps its size.
    auto before = object.getVariables().size();
    auto otherType = makePointerType(std::make_shared<CCStruct>("CPhysicsBody", 0, 8));
    object.bindThisPointer(otherType);
    EXPECT_EQ(object.getVariables().size(), before);
    EXPECT_EQ(object.getThisType(), otherType.get());
    ScriptValue var{};
    ASSERT_TRUE(object.getVariable(makeHashedName("thisptr"), -1, var, nullptr));
    EXPECT_EQ(var.m_pType, otherType.get());

    // Both tables stay sorted by name bytes, shorter prefixes first.
    for (size_t i = 1; i < object.getFunctions().size(); ++i)
        EXPECT_LT(object.getFunctions()[i - 1].name.text(), object.getFunctions()[i].name.text());
    // The comparison is strict, so a second entry of the same name, such as another thisptr, would
    // fail here too.
    for (size_t i = 1; i < object.getVariables().size(); ++i)
        EXPECT_LT(object.getVariables()[i - 1].name.text(), object.getVariables()[i].name.text());
    EXPECT_EQ(object.getFunctions().front().name.text(), "AppendText");
}

TEST(ExpDataContext, AppendTextCountsThePiecesItFormats)
{
    CTestHost host;
    CGameObject object(1, &host, 2);
    static char text[] = "wing";
    static int32_t number = 3;
    // The array serves two calls: the first takes entries 0 to 3, the second entries 4 to 8. In
    // each range one value gives no text, the VK_REF and the object attribute.
    std::vector<ScriptValue> args = {
        value(1, VK_INT),
        value(std::bit_cast<uint64_t>(2.5), VK_DOUBLE),
        value(0, VK_NULL),
        value(0, VK_REF),
        value(reinterpret_cast<uintptr_t>(text), VK_TYPED, getCharPointerType().get()),
        value(1, VK_CHAR | VK_UNSIGNED),
        value('x', VK_CHAR),
        value(reinterpret_cast<uintptr_t>(&number), VK_TYPED, makePointerType(makeSharedCCint()).get()),
        value(0, VK_TYPED, getObjectAttrType().get()),
    };
    ScriptValue result{};
    ASSERT_TRUE(object.callFunction(makeHashedName("AppendText"), -1, args.data(), 4, &result, nullptr));
    // Three of four: the VK_REF value is left out of the count but does not make the call fail.
    EXPECT_EQ(result.m_uPayload, 3u);
    EXPECT_EQ(host.texts, (std::vector<std::string>{"1", "2.500000", "NULL"}));
    host.texts.clear();
    // This local keeps the pointer type alive during the second call, the one that reads args[7].
    auto pointerType = makePointerType(makeSharedCCint());
    args[7].m_pType = pointerType.get();
    ASSERT_TRUE(object.callFunction(makeHashedName("AppendText"), -1, args.data() + 4, 5, &result, nullptr));
    // Four of five: the char pointer gives its string, the unsigned char its number, the plain
    // char its character and the int pointer its address.
    EXPECT_EQ(result.m_uPayload, 4u);
    char address[32];
    std::snprintf(address, sizeof address, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&number)));
    EXPECT_EQ(host.texts, (std::vector<std::string>{"wing", "1", "x", address}));
}

TEST(ExpDataContext, GuiMessagesAndDedicatedServer)
{
    CTestHost host;
    CGameObject object(1, &host, 2);
    // The arguments may differ in kind from the message's fields: the integer 3 arrives as extra
    // 3.0f.
    std::vector<ScriptValue> args = {value(12, VK_INT), value(std::bit_cast<uint32_t>(0.5f), VK_FLOAT), value(3, VK_INT)};
    ScriptValue result{};
    // Two arguments are one too few, and nothing may reach the host. The Auto form below accepts
    // the same two and marks its message as held.
    EXPECT_FALSE(object.callFunction(makeHashedName("SendInGameGUIMessage"), -1, args.data(), 2, &result, nullptr));
    EXPECT_TRUE(host.gui.empty());
    ASSERT_TRUE(object.callFunction(makeHashedName("SendInGameGUIMessage"), -1, args.data(), 3, &result, nullptr));
    EXPECT_EQ(result.m_uKind, VK_INT);
    EXPECT_EQ(result.m_uPayload, 1u);
    ASSERT_TRUE(object.callFunction(makeHashedName("SendInGameGUIMessageAuto"), -1, args.data(), 2, &result, nullptr));
    ASSERT_EQ(host.gui.size(), 2u);
    EXPECT_EQ(host.gui[0].id, 12);
    EXPECT_EQ(host.gui[0].value, 0.5f);
    EXPECT_EQ(host.gui[0].extra, 3.0f);
    EXPECT_FALSE(host.gui[0].held);
    EXPECT_TRUE(host.gui[1].held);

    host.dedicated = true;
    ASSERT_TRUE(object.callFunction(makeHashedName("IsDServer"), -1, nullptr, 0, &result, nullptr));
    // The answer is an unsigned character, so its kind combines two flags, while the GUI call
    // answered with a plain VK_INT.
    EXPECT_EQ(result.m_uKind, VK_CHAR | VK_UNSIGNED);
    EXPECT_EQ(result.m_uPayload, 1u);
}

TEST_F(ContextMachineTest, UndefinedFunctionReportsError25WithTheClassNameEveryCall)
{
    CPlaneLike plane(5120, &host, 1);
    auto unit = newUnit("scripts\\plane.scr");
    CTestAssembler a(*unit);
    // Has to be set before ref hands out an index: the reference gets 20, so the object's cache
    // for this unit must grow to 21 entries to reach it.
    unit->m_symbols.m_iNextExternFunction = 20;
    a.ref(REF_EXTERN_FUNC, "FireRockets");
    a.emit(OP_FUNC_CALL, 0);
    a.finish();
    const std::string expected = "scripts\\plane.scr (1): Object 'class SimulationSystem::CPlane' does not define 'FireRockets'";
    for (int run = 0; run < 2; ++run)
    {
        // The loop variable run hides the method of that name, hence this->run.
        EXPECT_FALSE(this->run(*unit, plane));
        const auto& pending = vm.getRuntimeLog().getPending();
        ASSERT_FALSE(pending.empty());
        EXPECT_EQ(pending.front(), expected);
        EXPECT_EQ(plane.getFunctionCacheSize(unit.get()), 21);
        // Empties the pending messages, so that front() in the second round is a new report and
        // proves that the failed lookup is not silenced by the cache.
        vm.flushErrors(true, nullptr);
    }
}

TEST_F(ContextMachineTest, ExternalsResolveThroughTheRunningObjectPerUnit)
{
    // The id 7168 and the type 9 differ, so a mixed-up lookup shows in the result.
    CGameObject object(7 << 10, &host, 9);
    // Two units use reference index 0 for different names.
    auto first = newUnit("scripts\\a.scr");
    auto second = newUnit("scripts\\b.scr");
    {
        CTestAssembler a(*first);
        a.ref(REF_EXTERN_FUNC, "GetID");
        a.emit(OP_FUNC_CALL, 0);
        a.finish();
    }
    {
        CTestAssembler b(*second);
        b.ref(REF_EXTERN_FUNC, "GetType");
        b.emit(OP_FUNC_CALL, 0);
        b.finish();
    }
    ScriptValue result{};
    // Round 0 fills the caches and round 1 uses them. With a cache keyed by the index alone, the
    // second unit would get GetID for its index 0.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(evaluate(*first, object, result));
        EXPECT_EQ(result.m_uPayload, static_cast<uint64_t>(7 << 10));
        ASSERT_TRUE(evaluate(*second, object, result));
        EXPECT_EQ(result.m_uPayload, 9u);
    }
    EXPECT_EQ(object.getFunctionCacheSize(first.get()), 1);
    EXPECT_EQ(object.getFunctionCacheSize(second.get()), 1);

    auto variable = newUnit("scripts\\v.scr");
    CTestAssembler v(*variable);
    // The reference alone is the expression: no operator follows, and the value of Id becomes the
    // result.
    v.ref(REF_EXTERN_VAR, "Id");
    v.finish();
    ASSERT_TRUE(evaluate(*variable, object, result));
    EXPECT_EQ(result.m_uPayload, static_cast<uint64_t>(7 << 10));
    EXPECT_EQ(object.getVariableCacheSize(variable.get()), 1);

    // Without an owner nothing is resolved.
    CGameObjectExeInst orphan(first.get());
    // The unit has already run for object, yet what was resolved then belongs to that object, so
    // the orphan cannot use it.
    EXPECT_FALSE(vm.evaluate(first.get(), &orphan, &result));
}

TEST_F(ContextMachineTest, InstanceOutputGoesToTheOwnersThreadAsText72)
{
    CGameObject object(1, &host, 2);
    auto unit = newUnit("scripts\\out.scr");
    CGameObjectExeInst instance(unit.get(), &object);
    instance.onOutput("scripts\\out.scr (3): oops");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].first, 72);
    // The 25 characters travel with their terminating zero, 26 bytes in all. The zero is appended
    // separately because a std::string made from a plain C string would leave it out.
    EXPECT_EQ(host.messages[0].second, std::string("scripts\\out.scr (3): oops", 25) + '\0');
    // With no owner there is no host to send to, so the text is dropped and the list keeps its one
    // message.
    CGameObjectExeInst noOwner(unit.get());
    noOwner.onOutput("dropped");
    EXPECT_EQ(host.messages.size(), 1u);
}
