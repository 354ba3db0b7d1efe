// Execution instances (storage size classes, value blocks, heap blocks,
// structure types) and the code-unit manager.
#include "script/CodeMan.h"
#include "script/ExeInst.h"
#include "script/TypesTypedef.h"
#include "script/VM.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Builds the sample that allocValue takes type and kind from. Only the raw type pointer is stored,
// so the caller has to keep the shared pointer alive for as long as the type is used.
ScriptValue sampleOf(const std::shared_ptr<CCBaseType>& type, uint8_t kind = VK_TYPED | VK_ADDRESS)
{
    ScriptValue v{};
    v.m_uKind = kind;
    v.m_pType = type.get();
    return v;
}

// An array of count chars, so the size of the type in bytes is exactly count.
std::shared_ptr<CCBaseType> bytes(int32_t count) { return std::make_shared<CCTypedef>(makeCharType(), count); }
} // namespace

// Members are destroyed in reverse order, so the instance goes before the VM whose context its
// allocations were given. Each test gets a fresh fixture, and segment and block counts therefore
// start at nothing.
class ExeInstTest : public testing::Test
{
protected:
    CExpVM vm;
    CExeInst instance{nullptr};
    CExpVMContext* context() { return vm.getContext(); }
};

TEST_F(ExeInstTest, SizeClassesByValueSize)
{
    // The sizes sit on both sides of the limits 64, 256, 1024 and 4096: 64 bytes still belong to
    // class 0, 65 already to class 1.
    struct
    {
        int32_t m_iSize;
        int m_iClass;
    } cases[] = {{1, 0}, {64, 0}, {65, 1}, {256, 1}, {257, 2}, {1024, 2}, {4096, 3}, {4097, 4}, {65536, 4}};
    for (const auto& c : cases)
    {
        // A new instance for each size, so that exactly one class can own a segment when the
        // classes are counted.
        CExeInst fresh(nullptr);
        auto type = bytes(c.m_iSize);
        const ScriptValue* value = fresh.allocValue(sampleOf(type), 0, context());
        ASSERT_NE(value, nullptr);
        ASSERT_NE(value->m_uPayload, 0u) << c.m_iSize;
        EXPECT_EQ(value->m_uKind, VK_TYPED | VK_ADDRESS);
        EXPECT_EQ(value->m_pType, type.get());
        for (int k = 0; k < CExeInst::kSizeClassCount; ++k)
            EXPECT_EQ(fresh.getSegments(k).size(), k == c.m_iClass ? 1u : 0u) << c.m_iSize << " class " << k;
        // The first value in a segment uses exactly its own size, without rounding: 65 bytes count
        // as 65.
        EXPECT_EQ(fresh.getSegments(c.m_iClass)[0].m_uUsed, static_cast<uint32_t>(c.m_iSize));
    }
    // Two values of 65536 bytes take a segment each; a larger one gets none.
    auto full = bytes(65536);
    instance.allocValue(sampleOf(full), 0, context());
    instance.allocValue(sampleOf(full), 0, context());
    EXPECT_EQ(instance.getSegments(4).size(), 2u);
    // A value record still comes back for 65537 bytes, but with a null payload and no new segment,
    // so a caller has to test the payload as well as the pointer. The temporary type lives only
    // until the end of this statement; the checks below read the payload and not the type.
    const ScriptValue* tooLarge = instance.allocValue(sampleOf(bytes(65537)), 0, context());
    ASSERT_NE(tooLarge, nullptr);
    EXPECT_EQ(tooLarge->m_uPayload, 0u);
    EXPECT_EQ(instance.getSegments(4).size(), 2u);
}

TEST_F(ExeInstTest, AlignmentAndZeroedStorage)
{
    // The distances below are meaningful because all five values are small enough for class 0 and
    // share one segment. From the first byte they lie at 0, 1, 2 to 3, 4 to 6, and 8 to 15; the
    // byte at 7 is padding.
    auto one = bytes(1), three = bytes(3);
    auto shortType = std::shared_ptr<CCBaseType>(makeSharedCCshort());
    auto doubleType = std::shared_ptr<CCBaseType>(makeSharedCCdouble());
    const uint8_t* a = instance.allocValue(sampleOf(one), 0, context())->address<uint8_t>();
    const uint8_t* b = instance.allocValue(sampleOf(one), 0, context())->address<uint8_t>();
    const uint8_t* s = instance.allocValue(sampleOf(shortType), 0, context())->address<uint8_t>();
    const uint8_t* t = instance.allocValue(sampleOf(three), 0, context())->address<uint8_t>();
    const uint8_t* d = instance.allocValue(sampleOf(doubleType), 0, context())->address<uint8_t>();
    EXPECT_EQ(b - a, 1);  // 1 byte: not aligned
    EXPECT_EQ(s - a, 2);  // 2 bytes: 2-aligned
    EXPECT_EQ(t - a, 4);  // 3 bytes: 4-aligned
    EXPECT_EQ(d - a, 8);  // 8 bytes: 4-aligned, never 8
    // Sixteen bytes reach from the first value to the end of the double, padding included.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a[i], 0);
}

TEST_F(ExeInstTest, SeventeenthValueOpensASecondBlockAndNullGetsABackPointer)
{
    auto intType = std::shared_ptr<CCBaseType>(makeSharedCCint());
    // Sixteen values fill one block exactly, so the next allocation has to open the second.
    for (int i = 0; i < 16; ++i)
        instance.allocValue(sampleOf(intType), 0, context());
    EXPECT_EQ(instance.getValueBlocks().size(), 1u);
    ScriptValue null{};
    // A null sample still yields a value: its type is void and its storage holds the address of
    // the value record itself.
    const ScriptValue* fromNull = instance.allocValue(null, 0, context());
    EXPECT_EQ(instance.getValueBlocks().size(), 2u);
    ASSERT_NE(fromNull, nullptr);
    EXPECT_EQ(fromNull->m_pType->getTypeCode(), TC_VOID);
    const ScriptValue* back = nullptr;
    // Copied as bytes because storage is aligned to 4 at most, which may be too little for reading
    // a pointer directly.
    std::memcpy(&back, fromNull->address<void>(), sizeof(back));
    EXPECT_EQ(back, fromNull);

    // A const request gives the type's const variant.
    const ScriptValue* constant = instance.allocValue(sampleOf(intType), 1, context());
    EXPECT_EQ(constant->m_pType->getFullName(), "const int");
    // A reference has no type and gets nothing.
    ScriptValue reference{};
    reference.m_uKind = VK_REF;
    EXPECT_EQ(instance.allocValue(reference, 0, context()), nullptr);
}

TEST_F(ExeInstTest, HeapBlocksAndStructTypes)
{
    void* block = instance.heapAlloc(16);
    ASSERT_NE(block, nullptr);
    int outside = 0;
    // An address that the instance did not hand out is refused by heapFree and by heapRealloc,
    // which returns null.
    EXPECT_FALSE(instance.heapFree(&outside));
    EXPECT_EQ(instance.heapRealloc(&outside, 8), nullptr);
    // The block may move, so only the returned pointer is used from here on.
    void* grown = instance.heapRealloc(block, 4096);
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(instance.heapFree(nullptr));
    EXPECT_TRUE(instance.heapFree(grown));
    // A block is forgotten once freed, so the second attempt returns false; freeing null, in
    // contrast, counts as success.
    EXPECT_FALSE(instance.heapFree(grown));
    instance.heapAlloc(32); // freed by the destructor

    EXPECT_TRUE(instance.beginStruct("S"));
    EXPECT_EQ(instance.getCurrentStruct()->getFullName(), "S");
    // A name can be begun once per instance; a new name then becomes the current structure.
    EXPECT_FALSE(instance.beginStruct("S"));
    EXPECT_TRUE(instance.beginStruct("T"));
    EXPECT_EQ(instance.getCurrentStruct(), instance.findStructType("T"));
    EXPECT_EQ(instance.getCurrentStruct()->getPacking(), 8);
}

TEST(CodeMan, UnitsAreSharedByNormalisedPath)
{
    CReferenceCreator compiler;
    CECodeMan manager(&compiler, LF_COMPILE | LF_READ_CACHE | LF_WRITE_CACHE);
    bool created = false;
    CECodeUnit* first = manager.acquireUnit("LuaScripts/WorldObjects/A.txt", &created);
    EXPECT_TRUE(created);
    // Case, slash direction and doubled separators do not distinguish units, so this returns the
    // same pointer and reports created as false. The lookup below shows that a leading separator
    // is dropped too.
    EXPECT_EQ(manager.acquireUnit("luascripts\\\\worldobjects\\a.txt", &created), first);
    EXPECT_FALSE(created);
    EXPECT_EQ(manager.findUnit("\\LUASCRIPTS/worldobjects//A.TXT"), first);
    EXPECT_EQ(first->m_pCompiler, &compiler);
    EXPECT_EQ(first->m_uValid, 0);
    EXPECT_EQ(CECodeMan::normalizePath("/A//b\\\\\\C.txt"), "a\\b\\c.txt");

    // The folder gets backslashes and one closing separator but keeps its case, unlike a unit
    // path. Setting the finished form again must not add a second separator.
    manager.setUnitFolder("LuaScripts/scb");
    EXPECT_EQ(manager.getUnitFolder(), "LuaScripts\\scb\\");
    manager.setUnitFolder("LuaScripts\\scb\\");
    EXPECT_EQ(manager.getUnitFolder(), "LuaScripts\\scb\\");

    // The pointer in first is not used after this; acquiring the same path again reports a newly
    // created unit.
    manager.unloadAll();
    EXPECT_EQ(manager.getUnitCount(), 0u);
    EXPECT_EQ(manager.findUnit("luascripts\\worldobjects\\a.txt"), nullptr);
    manager.acquireUnit("luascripts\\worldobjects\\a.txt", &created);
    EXPECT_TRUE(created);

    // With a null compiler and only LF_READ_CACHE set, unloadAll leaves the unit in place, so the
    // count stays 1.
    CECodeMan withoutCompiler(nullptr, LF_READ_CACHE);
    withoutCompiler.acquireUnit("x.txt");
    withoutCompiler.unloadAll();
    EXPECT_EQ(withoutCompiler.getUnitCount(), 1u);
}

TEST(CodeUnit, FindFunctionChecksTheArgumentCount)
{
    CECodeUnit unit(nullptr);
    SExpFunction update;
    update.m_sName = "OnUpdate";
    update.m_iEntry = 12;
    unit.m_functions.emplace(makeHashedName("OnUpdate"), update);
    // Has one argument name but is given no entry, so a lookup with the matching count still
    // returns -1.
    SExpFunction declared;
    declared.m_argumentNames = {"a"};
    unit.m_functions.emplace(makeHashedName("Declared"), declared);
    EXPECT_EQ(unit.findFunction("OnUpdate", 0), 12);
    // As an argument count, -1 accepts any number of arguments; as a result, it means that no
    // function was found.
    EXPECT_EQ(unit.findFunction("OnUpdate", -1), 12);
    EXPECT_EQ(unit.findFunction("OnUpdate", 1), -1);
    EXPECT_EQ(unit.findFunction("Declared", 1), -1);
    EXPECT_EQ(unit.findFunction("Missing", -1), -1);
    EXPECT_EQ(unit.getEnvironment(), nullptr);
}
