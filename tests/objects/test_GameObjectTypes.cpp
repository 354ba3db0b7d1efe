/*
 * Checks the type descriptions through which scripts see native records, and then runs small
 * programs against a configuration reader. The first tests compare member names, offsets and sizes
 * with the C++ structs, and check type identity and assignment on the descriptions alone.
 * ReaderMethodsTest goes the whole way: it assembles bytecode for GetConfig()->method(args), runs
 * it in the VM for an initialised object and compares the result with the reader's own answer. A
 * change to a native record or to a method's default argument shows up here.
 */
#include "objects/GameObject.h"
#include "objects/GameObjectTypes.h"
#include "objects/GameScript.h"

#include "TestHost.h"
#include "tests/script/Assembler.h"

#include "platform/common/CfgReader.h"

#include "script/ReferenceCreator.h"
#include "script/VM.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

using namespace SimulationSystem;

namespace
{
// One expected member: the name scripts use and the native offset of the field.
struct SLayout
{
    const char* member;
    size_t offset;
};

// Compares a described type with its native record, member by member and in order, so the list
// must follow the order of the description. A wrong size is reported under the type's name.
void expectLayout(const CCStruct& type, std::initializer_list<SLayout> members, size_t size)
{
    // Has to stop here on a mismatch, as the loop indexes the type's members by the length of the
    // expected list.
    ASSERT_EQ(type.getMembers().size(), members.size()) << type.getName().text();
    size_t i = 0;
    for (const SLayout& m : members)
    {
        const auto& member = *type.getMembers()[i++];
        EXPECT_EQ(member.m_name.text(), m.member);
        EXPECT_EQ(static_cast<size_t>(member.m_iOffset), m.offset) << m.member;
    }
    EXPECT_EQ(type.getSize(), size) << type.getName().text();
}
} // namespace

TEST(GameObjectTypes, RecordsAreSeenAtTheirNativeOffsets)
{
    // The size expected here is not sizeof but the next multiple of 8 above the offset of AllVals.
    // With an offset of 40 it is 40 + 8 - 0 = 48, and with 44 it is 44 + 8 - 4 = 48.
    expectLayout(*getCfgVariableType(),
                 {{"Name", offsetof(CFGVARIABLE, Name)},
                  {"apVal", offsetof(CFGVARIABLE, apVal)},
                  {"uSrcLine", offsetof(CFGVARIABLE, uSrcLine)},
                  {"AllVals", offsetof(CFGVARIABLE, AllVals)}},
                 offsetof(CFGVARIABLE, AllVals) + 8 - offsetof(CFGVARIABLE, AllVals) % 8);
    expectLayout(*getCfgValueType(),
                 {{"Text", offsetof(SCFGValue, Text)},
                  {"Source", offsetof(SCFGValue, Source)},
                  {"I", offsetof(SCFGValue, I)},
                  {"F", offsetof(SCFGValue, F)},
                  {"B", offsetof(SCFGValue, B)},
                  {"Type", offsetof(SCFGValue, Type)}},
                 sizeof(SCFGValue));
    expectLayout(*getMissionTimeType(),
                 {{"uYear", offsetof(SMissionTime, uYear)},
                  {"uMonth", offsetof(SMissionTime, uMonth)},
                  {"uDay", offsetof(SMissionTime, uDay)},
                  {"uHour", offsetof(SMissionTime, uHour)},
                  {"uMin", offsetof(SMissionTime, uMin)},
                  {"uSec", offsetof(SMissionTime, uSec)}},
                 sizeof(SMissionTime));
    expectLayout(*getObjectAttrType(),
                 {{"m_CountryID", offsetof(SObjectAttr, m_CountryID)},
                  {"m_BelongsToID", offsetof(SObjectAttr, m_BelongsToID)},
                  {"m_Flags0", offsetof(SObjectAttr, m_Flags0)},
                  {"m_Flags1", offsetof(SObjectAttr, m_Flags1)},
                  {"m_CustomData", offsetof(SObjectAttr, m_CustomData)}},
                 sizeof(SObjectAttr));
}

TEST(GameObjectTypes, NamesConstnessAndGameObjectIdentity)
{
    EXPECT_EQ(getGameObjectType()->getName().text(), "CGameObject");
    EXPECT_EQ(getGameObjectType()->getConst(), 1);
    EXPECT_EQ(getCfgReaderType()->getName().text(), "CFGREADER");
    EXPECT_EQ(getCfgReaderPointerType()->getConst(), 1);
    EXPECT_EQ(getGameObjectPointerType()->getConst(), 1);
    EXPECT_EQ(getObjectAttrPointerType()->getConst(), 0);
    EXPECT_EQ(getCfgVariablePointerType()->getConst(), 0);
    EXPECT_EQ(getMissionTimePointerType()->getConst(), 0);
    EXPECT_NE(getGameObjectType()->findMember(makeHashedName("GetAttr")), nullptr);

    // Every game-object type is the same type as every other; others are not.
    class CCDerived : public CCGameObject
    {
    public:
        // Takes another type name on purpose, so that equal names cannot be what makes the types
        // the same.
        CCDerived() : CCGameObject("CPhysicsBody") {}
    };
    CCDerived derived;
    auto clone = getGameObjectType()->clone();
    // Asked from both sides, since each type answers with its own isSameType: base against
    // derived, then derived against a clone of the base.
    EXPECT_TRUE(getGameObjectType()->isSameType(&derived));
    EXPECT_TRUE(derived.isSameType(clone.get()));
    EXPECT_FALSE(getGameObjectType()->isSameType(getCfgReaderType().get()));
    EXPECT_EQ(clone->getName().text(), "CGameObject");
}

TEST(GameObjectTypes, BoolMemberStoresTheLowByteAndRefusesPointers)
{
    const auto* member = getCfgValueType()->findMember(makeHashedName("B"));
    ASSERT_NE(member, nullptr);
    uint8_t storage = 0;
    ScriptValue destination{};
    // Builds by hand a reference to the one-byte variable: the payload is its address, the kind
    // marks it as typed and as an address, and the type is that of the member.
    destination.setAddress(&storage);
    destination.m_uKind = VK_TYPED | VK_ADDRESS;
    destination.m_pType = member->m_pType.get();
    ScriptValue source{};
    // 2.7 is cut to 2 and its low byte stored as it is. The value is not turned into 1, so a bool
    // written by a script can hold a number above 1.
    source.setDouble(2.7);
    source.m_uKind = VK_DOUBLE;
    EXPECT_TRUE(member->m_pType->assignValue(nullptr, destination, source));
    EXPECT_EQ(storage, 2);
    ScriptValue pointer{};
    pointer.setAddress(&storage);
    pointer.m_uKind = VK_TYPED;
    pointer.m_pType = getCharPointerType().get();
    // Refused before anything is written: the byte still holds the 2 from above.
    EXPECT_FALSE(member->m_pType->assignValue(nullptr, destination, pointer));
    EXPECT_EQ(storage, 2);
}

namespace
{
using Arg = std::variant<int32_t, std::string>;

// One row of the table: the method, its arguments in written order, and the expected result. The
// alternative held by expected decides how the result is compared: number, text or address.
struct SReaderCall
{
    const char* method;
    std::vector<Arg> args;
    uint8_t kind;
    // For texts the expected text; for numbers the payload.
    std::variant<uint64_t, std::string, const void*> expected;
};

// GetConfig()->method(args...) evaluated for an object whose reader is the fixture.
class ReaderMethodsTest : public ::testing::Test
{
protected:
    // The members are made in the order of their declaration, host, reader, object, and destroyed
    // in reverse, so the object never outlives the reader and host it points to.
    ReaderMethodsTest() : reader((std::string(GAME_TEST_DATA) + "/objects/reader.txt").c_str()), object(1, &host, 2)
    {
        // Has to be in place before a unit is assembled, because references to extern functions
        // such as GetConfig are made from this prototype.
        compiler.replacePrototype(std::make_unique<CGameObjExternFunc>(nullptr, SHashedName()));
        vm.setLogPath(testing::TempDir() + "reader_test_exp.log");
        // Gives the object its reader, which GetConfig returns to the assembled program.
        object.init(&reader, SObjectAttr{});
    }
    // Assembles one expression, runs it and returns whether the VM succeeded. The code calls
    // GetConfig, applies the method to the pointer it returned, pushes the arguments, makes the
    // call and clears the stack.
    bool call(const SReaderCall& c, ScriptValue& result)
    {
        // The unit outlives the call: a text result may point into its
        // constants (a default argument given back).
        m_pUnit = std::make_unique<CECodeUnit>(&compiler);
        CECodeUnit& unit = *m_pUnit;
        unit.m_includes.push_back({"scripts\\reader.scr", 0, 0});
        CTestAssembler a(unit);
        a.ref(REF_EXTERN_FUNC, "GetConfig");
        a.emit(OP_FUNC_CALL, 0);
        a.ref(REF_MEMBER, c.method);
        a.emit(OP_PTR_ACCESS, 1);
        // Arguments are pushed from last to first: for GetVarInt("missing", 4) the 4 goes first
        // and the text second.
        for (auto it = c.args.rbegin(); it != c.args.rend(); ++it)
        {
            if (std::holds_alternative<int32_t>(*it))
                a.ldi(std::get<int32_t>(*it));
            else
                a.text(std::get<std::string>(*it));
            a.emit(OP_PUSH_ARG);
        }
        // The argument count travels inside the operand, shifted to its own bits.
        a.emit(OP_FUNC_CALL, static_cast<uint64_t>(c.args.size()) << ExpOperand::kArgCountShift);
        // The caller takes its arguments off the stack again, one slot for each push. With none
        // pushed there is nothing to undo.
        if (!c.args.empty())
            a.emit(OP_ADD_SP, c.args.size());
        a.finish();
        // Ties the unit to the object, so that the extern name GetConfig is looked up on that
        // object.
        CGameObjectExeInst instance(&unit, &object);
        return vm.evaluate(&unit, &instance, &result);
    }

    CTestHost host;
    CFGREADER reader;
    CGameObject object;
    CReferenceCreator compiler;
    CExpVM vm;
    std::unique_ptr<CECodeUnit> m_pUnit;
};
} // namespace

TEST_F(ReaderMethodsTest, ScriptsReadTheConfigurationWithDefaults)
{
    // Rows with a missing name test the defaults: 0, an empty text, or the value given as the last
    // argument. FindVar without a number must give the same variable as number 1, and number 2
    // gives null. A float is compared by its bits, so 2.5 is expected as 0x40200000. The value
    // with all 64 bits set is -1 extended over the whole payload.
    const SReaderCall cases[] = {
        {"GetAllVars", {}, VK_INT, uint64_t(5)},
        {"GetAllBlocks", {}, VK_INT, uint64_t(1)},
        {"GetVarInt", {std::string("count")}, VK_INT, uint64_t(7)},
        {"GetVarInt", {std::string("missing"), 4}, VK_INT, uint64_t(4)},
        {"GetVarFloat", {std::string("speed")}, VK_FLOAT, uint64_t(std::bit_cast<uint32_t>(2.5f))},
        {"GetVarFloat", {std::string("missing")}, VK_FLOAT, uint64_t(0)},
        {"GetVarBoolean", {std::string("visible")}, VK_CHAR | VK_UNSIGNED, uint64_t(1)},
        {"GetVarBoolean", {std::string("missing")}, VK_CHAR | VK_UNSIGNED, uint64_t(0)},
        {"GetVarString", {std::string("label")}, VK_TYPED, std::string("Hello")},
        {"GetVarString", {std::string("missing")}, VK_TYPED, std::string("")},
        {"GetVarString", {std::string("missing"), std::string("dflt")}, VK_TYPED, std::string("dflt")},
        {"GetName", {}, VK_TYPED, std::string("")},
        {"GetVarID", {1, std::string("speed")}, VK_CHAR, uint64_t(0)},
        {"GetVarID", {1, std::string("count")}, VK_CHAR, uint64_t(0xFFFFFFFFFFFFFFFFull)},
        {"GetBlockID", {0, std::string("engine")}, VK_CHAR, uint64_t(0)},
        {"FindVar", {std::string("count")}, VK_TYPED, static_cast<const void*>(reader.GetVar("count", 1))},
        {"FindVar", {std::string("count"), 2}, VK_TYPED, static_cast<const void*>(nullptr)},
        {"GetVar", {2}, VK_TYPED, static_cast<const void*>(reader.GetVar(2))},
        {"FindBlock", {std::string("engine")}, VK_TYPED, static_cast<const void*>(reader.GetBlock("engine"))},
        {"GetBlock", {0}, VK_TYPED, static_cast<const void*>(reader.GetBlock(0))},
    };
    for (const SReaderCall& c : cases)
    {
        ScriptValue result{};
        ASSERT_TRUE(call(c, result)) << c.method;
        // Compares the basic kind for all rows. The full kind, with flags such as VK_UNSIGNED, is
        // compared for numbers only.
        EXPECT_EQ(result.kind(), c.kind & VK_KIND_MASK) << c.method;
        if (const auto* number = std::get_if<uint64_t>(&c.expected))
        {
            EXPECT_EQ(result.m_uKind, c.kind) << c.method;
            EXPECT_EQ(result.m_uPayload, *number) << c.method;
        }
        else if (const auto* text = std::get_if<std::string>(&c.expected))
        {
            const char* got = nullptr;
            // Texts are compared by content, because the pointer may lead into the reader or into
            // the unit's constants.
            ASSERT_TRUE(scriptValueToCString(result, got)) << c.method;
            EXPECT_STREQ(got, text->c_str()) << c.method;
        }
        else
            EXPECT_EQ(result.address<const void>(), std::get<const void*>(c.expected)) << c.method;
    }
}
