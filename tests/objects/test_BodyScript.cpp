/*
 * Calls body functions the way scripts do and checks their results, their argument checks and
 * their effect on the body. Most calls are assembled into a small code unit and run by the VM,
 * either as a function of the running object or as a method on the pointer to its parent.
 * GetChildren is called through its binding instead, and the script variables are read at their
 * addresses. The fixture keeps a parent with one child attached, which the method route relies on.
 */
#include "BodyTestHost.h"

#include "objects/BodyScript.h"
#include "objects/GameScript.h"

#include "tests/script/Assembler.h"

#include "script/ReferenceCreator.h"
#include "script/VM.h"

#include <gtest/gtest.h>

#include <bit>
#include <variant>

using namespace SimulationSystem;

namespace
{
using TArg = std::variant<int32_t, float>;

// Runs one call on a body from a script: a per-object function by name, or
// a method of the type "CPhysicsBody" on the pointer that "GetParentBody"
// hands out (so the body called is the parent of the running one).
class BodyScriptTest : public ::testing::Test
{
protected:
    // The parent offers attach sites 1 and 2. The child takes site 1, and without that link
    // GetParentBody would give the method route no body to call.
    BodyScriptTest() : parent(host, "attach 1 { }\nattach 2 { }"), child(host, "", 0x1001)
    {
        // Done before any unit is built, since each unit is constructed on this compiler.
        compiler.replacePrototype(std::make_unique<CGameObjExternFunc>(nullptr, SHashedName()));
        vm.setLogPath(testing::TempDir() + "body_script_exp.log");
        parent.body.attachChild(&child.body, 1);
    }
    // Arguments are pushed last to first, so the first one ends on top. The C++ type selects the
    // load instruction: 0 is pushed as an integer and 0.0f as a float.
    void pushArgs(CTestAssembler& a, const std::vector<TArg>& args)
    {
        for (auto it = args.rbegin(); it != args.rend(); ++it)
        {
            if (std::holds_alternative<int32_t>(*it))
                a.ldi(std::get<int32_t>(*it));
            else
                a.ldf(std::get<float>(*it));
            a.emit(OP_PUSH_ARG);
        }
    }
    // The argument count travels in the operand, shifted by kArgCountShift. The caller takes its
    // arguments off the stack afterwards, and with no arguments that step is left out.
    void callEnd(CTestAssembler& a, size_t count)
    {
        a.emit(OP_FUNC_CALL, static_cast<uint64_t>(count) << ExpOperand::kArgCountShift);
        if (count)
            a.emit(OP_ADD_SP, count);
        a.finish();
    }
    // Returns what evaluate returns, so false stands for a failed call, such as one with the wrong
    // number of arguments. The value of the call itself arrives in result.
    bool function(CPhysicsBody& body, const char* name, const std::vector<TArg>& args, ScriptValue& result)
    {
        // Bindings are cached per unit: every call gets a unit of its own.
        CECodeUnit& unit = *units.emplace_back(std::make_unique<CECodeUnit>(&compiler));
        unit.m_includes.push_back({"scripts\\body.scr", 0, 0});
        CTestAssembler a(unit);
        a.ref(REF_EXTERN_FUNC, name);
        pushArgs(a, args);
        callEnd(a, args.size());
        CGameObjectExeInst instance(&unit, &body);
        return vm.evaluate(&unit, &instance, &result);
    }
    // GetParentBody runs first, on the child. Its result and the member name are joined by
    // OP_PTR_ACCESS before the arguments are pushed, so this order has to be kept.
    bool method(const char* name, const std::vector<TArg>& args, ScriptValue& result)
    {
        // Bindings are cached per unit: every call gets a unit of its own.
        CECodeUnit& unit = *units.emplace_back(std::make_unique<CECodeUnit>(&compiler));
        unit.m_includes.push_back({"scripts\\body.scr", 0, 0});
        CTestAssembler a(unit);
        a.ref(REF_EXTERN_FUNC, "GetParentBody");
        a.emit(OP_FUNC_CALL, 0);
        a.ref(REF_MEMBER, name);
        a.emit(OP_PTR_ACCESS, 1);
        pushArgs(a, args);
        callEnd(a, args.size());
        CGameObjectExeInst instance(&unit, &child.body);
        return vm.evaluate(&unit, &instance, &result);
    }

    CBodyTestHost host;
    STextBody parent;
    STextBody child;
    CReferenceCreator compiler;
    CExpVM vm;
    std::vector<std::unique_ptr<CECodeUnit>> units;
};
} // namespace

TEST_F(BodyScriptTest, TypeNamesAndIdentity)
{
    EXPECT_EQ(getPhysicsBodyType()->getName(), makeHashedName("CPhysicsBody"));
    // The comparison is one-sided: the game object type accepts a body, but the body type does not
    // accept a general game object.
    EXPECT_TRUE(getPhysicsBodyType()->isSameType(getPhysicsBodyType().get()));
    EXPECT_FALSE(getPhysicsBodyType()->isSameType(getGameObjectType().get()));
    EXPECT_TRUE(getGameObjectType()->isSameType(getPhysicsBodyType().get()));
    EXPECT_EQ(parent.body.getThisType(), getPhysicsBodyPointerType().get());
    EXPECT_EQ(getAttachInfoType()->getName(), makeHashedName("SAttachInfo"));
    static_assert(sizeof(SAttachInfo) == 16);

    const char* order[] = {"SetCommand", "SetCommandI", "Unfroze", "ArgVal", "AddArgVal", "GetChildren",
                           "GetAbsVelocity", "GetVelocity", "GetPosition", "GetWorldMatrix", "IsEnabled",
                           "GetParentBody", "GetInfoFlags", "GetLocalFlags", "GetArgVal", "GetCommand", "GetCommandI"};
    // Each name has to be present in the table; its position there is not compared.
    for (const char* name : order)
    {
        bool found = false;
        for (const auto& entry : parent.body.getFunctions())
            found = found || entry.name.text() == std::string_view(name);
        EXPECT_TRUE(found) << name;
    }
}

TEST_F(BodyScriptTest, CommandsThroughTheFunctionsAndTheMethods)
{
    ScriptValue r{};
    // SetCommandI stores the bits of the integer unchanged. 1065353216 is 0x3F800000, the bit
    // pattern of 1.0f, so GetCommand reads the same entry as 1.0 and GetCommandI gives the integer
    // back.
    ASSERT_TRUE(function(parent.body, "SetCommandI", {15000, 1065353216, 0}, r));
    EXPECT_EQ(r.m_uPayload, 1u);
    ASSERT_TRUE(function(parent.body, "GetCommand", {15000, 0.0f}, r));
    EXPECT_EQ(r.kind(), VK_FLOAT);
    EXPECT_EQ(r.getFloat(), 1.0f);
    ASSERT_TRUE(function(parent.body, "GetCommandI", {15000, 7}, r));
    EXPECT_EQ(r.m_uKind, VK_INT | VK_UNSIGNED);
    EXPECT_EQ(r.m_uPayload, 1065353216u);
    // No command 15001 was set, so the second argument comes back as the default. Leaving the
    // default out makes the call fail.
    ASSERT_TRUE(function(parent.body, "GetCommandI", {15001, 7}, r));
    EXPECT_EQ(r.m_uPayload, 7u);
    EXPECT_FALSE(function(parent.body, "GetCommand", {15000}, r));

    ASSERT_TRUE(function(parent.body, "SetCommand", {5020, 0.8f, 0x100}, r));
    ASSERT_EQ(parent.body.getCommandTable().value(parent.body.getCommandTable().findIndex(5020)).m_uFlags, 0x100);

    // The method route reads the same command table that the functions wrote to.
    ASSERT_TRUE(method("GetCommand", {15000, 0.0f}, r));
    EXPECT_EQ(r.getFloat(), 1.0f);
    ASSERT_TRUE(method("GetCommandI", {99, 7}, r));
    EXPECT_EQ(r.m_uPayload, 7u);
}

TEST_F(BodyScriptTest, ArgumentsFromTheFunctionsAndTheMethod)
{
    ScriptValue r{};
    // For a missing argument the method without a default yields -1, whereas ArgVal insists on a
    // default and returns it.
    ASSERT_TRUE(method("GetArgVal", {5}, r));
    EXPECT_EQ(r.getFloat(), -1.0f);
    EXPECT_FALSE(function(parent.body, "ArgVal", {5}, r));
    ASSERT_TRUE(function(parent.body, "ArgVal", {5, 0.0f}, r));
    EXPECT_EQ(r.getFloat(), 0.0f);

    // A new argument waits in the pending list, with flags 0 unless a third value is given. The
    // simulate call moves it to the write record, and rotateRenderRecords then makes it readable,
    // so the reads below must follow both steps.
    ASSERT_TRUE(function(parent.body, "AddArgVal", {30, 0.5f}, r));
    ASSERT_EQ(parent.body.getPendingArgs().size(), 1);
    EXPECT_EQ(parent.body.getPendingArgs()[0].m_uFlags, 0);
    ASSERT_TRUE(function(parent.body, "AddArgVal", {31, 0.25f, 4}, r));
    EXPECT_EQ(parent.body.getPendingArgs()[1].m_uFlags, 4);
    EXPECT_FALSE(function(parent.body, "AddArgVal", {31}, r));
    parent.body.simulate(0.02f);
    EXPECT_TRUE(parent.body.getPendingArgs().empty());
    // Two entries, not three: the failed call with a single value added nothing.
    EXPECT_EQ(parent.body.getWriteRecord().m_Args.size(), 2);
    parent.body.rotateRenderRecords();
    ASSERT_TRUE(method("GetArgVal", {30}, r));
    EXPECT_EQ(r.getFloat(), 0.5f);
    ASSERT_TRUE(function(parent.body, "GetArgVal", {31, 9.0f}, r));
    EXPECT_EQ(r.getFloat(), 0.25f);
}

TEST_F(BodyScriptTest, FlagsEnabledAndParent)
{
    ScriptValue r{};
    parent.body.setInfoFlags(0x55);
    parent.body.setLocalFlags(0x66);
    ASSERT_TRUE(method("GetInfoFlags", {}, r));
    EXPECT_EQ(r.m_uPayload, 0x55u);
    ASSERT_TRUE(method("GetLocalFlags", {}, r));
    EXPECT_EQ(r.m_uPayload, 0x66u);
    ASSERT_TRUE(method("IsEnabled", {}, r));
    // Only the low byte is compared, as it alone carries the boolean.
    EXPECT_EQ(r.m_uPayload & 0xFF, 1u);
    EXPECT_FALSE(method("IsEnabled", {1}, r));
    ASSERT_TRUE(function(child.body, "GetParentBody", {}, r));
    EXPECT_EQ(r.kind(), VK_TYPED);
    EXPECT_EQ(r.address<void>(), parent.body.getThisPointer());
    // Having no parent is not an error: the call succeeds and yields a null value.
    ASSERT_TRUE(function(parent.body, "GetParentBody", {}, r));
    EXPECT_EQ(r.kind(), VK_NULL);
    // The result is the address of the body's own position, not of a copy.
    ASSERT_TRUE(function(parent.body, "GetPosition", {}, r));
    EXPECT_EQ(r.address<const double>(), parent.body.getPosition());
}

namespace
{
ScriptValue typedValue(void* address, CCBaseType* type)
{
    ScriptValue v{};
    v.setAddress(address);
    v.m_uKind = VK_TYPED;
    v.m_pType = type;
    return v;
}
// Widening through int64_t keeps the sign: -1 fills all 64 bits of the payload instead of becoming
// 0x00000000FFFFFFFF.
ScriptValue intArg(int32_t i)
{
    ScriptValue v{};
    v.m_uPayload = static_cast<uint64_t>(static_cast<int64_t>(i));
    v.m_uKind = VK_INT;
    return v;
}
} // namespace

// The binding is called without the VM so that the test can pass a C++ array as the target. The
// parent then has three children, two on site 1 and one on site 2.
TEST_F(BodyScriptTest, GetChildrenCopiesInMapOrderBySite)
{
    STextBody second(host, "", 0x1002);
    STextBody third(host, "", 0x1003);
    ASSERT_TRUE(parent.body.attachChild(&second.body, 2));
    ASSERT_TRUE(parent.body.attachChild(&third.body, 1));
    CExpDataContext::CFuncCaller* getChildren = nullptr;
    for (const auto& entry : child.body.getFunctions())
        if (entry.name.text() == "GetChildren")
            getChildren = entry.binding.get();
    ASSERT_NE(getChildren, nullptr);

    SAttachInfo infos[3] = {};
    // The binding comes from the child's table, but the body it works on is the first argument,
    // here the parent.
    auto run = [&](int32_t site, int32_t max, void* array, ScriptValue& result) {
        ScriptValue args[4] = {typedValue(parent.body.getThisPointer(), getPhysicsBodyPointerType().get()), intArg(site),
                               typedValue(array, getAttachInfoPointerType().get()), intArg(max)};
        return getChildren->call(args, 4, &result, nullptr);
    };
    ScriptValue r{};
    // Site -1 means any site. With room for two of the three children, two are written and the
    // third element stays untouched.
    ASSERT_TRUE(run(-1, 2, infos, r));
    EXPECT_EQ(r.m_uPayload, 2u);
    // The expected order is taken from the map itself, not from the order of attaching.
    auto it = parent.body.getChildren().begin();
    EXPECT_EQ(infos[0].m_pObject, it->first);
    EXPECT_EQ(infos[1].m_pObject, (++it)->first);
    EXPECT_EQ(infos[2].m_pObject, nullptr);

    ASSERT_TRUE(run(1, 3, infos, r));
    EXPECT_EQ(r.m_uPayload, 2u);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(infos[i].m_iAttachSiteID, 1);
    ASSERT_TRUE(run(2, 3, infos, r));
    EXPECT_EQ(r.m_uPayload, 1u);
    EXPECT_EQ(infos[0].m_pObject, &second.body);
    // A null array is accepted and gives a count of 0 with nothing written.
    ASSERT_TRUE(run(-1, 3, nullptr, r));
    EXPECT_EQ(r.m_uPayload, 0u);

    // Wrong kinds and counts fail the call.
    ScriptValue wrong[4] = {intArg(5), intArg(-1), typedValue(infos, getAttachInfoPointerType().get()), intArg(3)};
    EXPECT_FALSE(getChildren->call(wrong, 4, &r, nullptr));
    // Each step mends the fault before it and brings in another: an integer for the body, then
    // three arguments instead of four, then a pointer of the wrong type for the array.
    wrong[0] = typedValue(parent.body.getThisPointer(), getPhysicsBodyPointerType().get());
    EXPECT_FALSE(getChildren->call(wrong, 3, &r, nullptr));
    wrong[2] = typedValue(infos, getPhysicsBodyPointerType().get());
    EXPECT_FALSE(getChildren->call(wrong, 4, &r, nullptr));
    // Both children are locals and die before the fixture's parent, so they are detached while
    // they still exist.
    parent.body.detachChild(&second.body);
    parent.body.detachChild(&third.body);
}

TEST_F(BodyScriptTest, UpdateCountAndIsNetworkVariables)
{
    // The addresses are fetched once, before anything changes, so the later reads show that they
    // lead to the live values: a 32-bit count and a one-byte flag.
    const void* count = nullptr;
    const void* network = nullptr;
    for (const auto& entry : parent.body.getVariables())
    {
        if (entry.name.text() == "UpdateCount")
            count = entry.address;
        if (entry.name.text() == "IsNetwork")
            network = entry.address;
    }
    ASSERT_NE(count, nullptr);
    ASSERT_NE(network, nullptr);
    parent.body.simulate(0.02f);
    parent.body.simulate(0.02f);
    EXPECT_EQ(*static_cast<const int32_t*>(count), 2);
    EXPECT_EQ(*static_cast<const uint8_t*>(network), 0);
    parent.body.setNetReplica();
    EXPECT_EQ(*static_cast<const uint8_t*>(network), 1);
}

TEST_F(BodyScriptTest, GetAbsVelocityIsTheVelocityAtTheWorldPosition)
{
    // Turning about its centre of mass, 1 m above the body's origin: the
    // origin moves with the spin as well.
    CPosedBody spinning(host, "", 0x1400);
    spinning.centreOfMass[1] = 1;
    spinning.spin[2] = 2;
    spinning.velocity[0] = 1;
    // The pose fields set above reach the velocity that scripts read through this step.
    stepBodies({&spinning});
    ScriptValue r{};
    ASSERT_TRUE(function(spinning, "GetAbsVelocity", {}, r));
    const float* v = r.address<const float>();
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v[0], 3); // 1 + (0, 0, 2) x (0, -1, 0)
    EXPECT_FLOAT_EQ(v[1], 0);
    EXPECT_FLOAT_EQ(v[2], 0);
    // GetVelocity gives the velocity of the centre of mass, so the 2 that the spin adds at the
    // origin is absent.
    ASSERT_TRUE(function(spinning, "GetVelocity", {}, r));
    EXPECT_FLOAT_EQ(r.address<const float>()[0], 1);
}
