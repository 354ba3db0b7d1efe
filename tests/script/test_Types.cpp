#include "script/Builtins.h"
#include "script/Types.h"
#include "script/TypesTypedef.h"
#include "script/VMContext.h"

#include <gtest/gtest.h>

#include "ScriptValues.h"

#include <bit>
#include <cstring>
#include <limits>

namespace
{
using native_test::cell;
using native_test::doubleValue;
using native_test::floatValue;
using native_test::intValue;
} // namespace

TEST(TypesHash, Fnv1a64KnownVectorsAndNameRecords)
{
    EXPECT_EQ(fnv1a64Hash(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(fnv1a64Hash("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(fnv1a64Hash("foobar"), 0x85944171f73967e8ull);

    SHashedName name = makeHashedName("foobar");
    EXPECT_EQ(name.hash(), 0x85944171f73967e8ull);
    name = "a"; // assigning a new text recomputes the hash
    EXPECT_EQ(name.hash(), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(makeHashedName(nullptr), SHashedName());
}

TEST(Types, PrimitiveCodesNamesSizesAndAlignment)
{
    struct Case
    {
        std::shared_ptr<CCBaseType> type;
        uint8_t code;
        const char* name;
        uint64_t size;
        uint64_t alignment;
    };
    const Case cases[] = {
        {makeSharedCCvoid(), TC_VOID, "void", 0, 1},
        {makeSharedCCnullptr(), TC_VOID, "NULL", 8, 8},
        {makeSharedCCbool(), TC_BYTE, "bool", 1, 1},
        {makeSharedCCbyte(), TC_BYTE, "unsigned char", 1, 1},
        {makeCharType(), TC_CHAR, "char", 1, 1},
        {makeSharedCCword(), TC_WORD, "unsigned short", 2, 2},
        {makeSharedCCshort(), TC_SHORT, "short", 2, 2},
        {makeSharedCCdword(), TC_DWORD, "unsigned int", 4, 4},
        {makeSharedCCint(), TC_INT, "int", 4, 4},
        {makeSharedCCfloat(), TC_FLOAT, "float", 4, 4},
        {makeSharedCCdouble(), TC_DOUBLE, "double", 8, 8},
        {makeSharedCCfuncptr(), TC_FUNCPTR, "FUNCPTR", 8, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.type->getTypeCode(), c.code);
        EXPECT_EQ(c.type->getFullName(), c.name);
        EXPECT_EQ(c.type->getSize(), c.size);
        EXPECT_EQ(c.type->getAlignment(), c.alignment);
        EXPECT_EQ(c.type->getTypeId(), static_cast<uint32_t>(fnv1a64Hash(c.name)));
        EXPECT_EQ(c.type->getConst(), 0);
        // A clone is a fresh object of the same class, same identity, not const.
        std::unique_ptr<CCBaseType> copy = c.type->clone();
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.get(), c.type.get());
        EXPECT_EQ(copy->getFullName(), c.name);
        EXPECT_EQ(copy->getTypeCode(), c.code);
        EXPECT_TRUE(copy->isSameType(c.type.get()));
    }
}

TEST(Types, IdentityOfCharConstCharUnsignedCharAndBool)
{
    auto plain = makeCharType(0);
    auto constant = makeCharType(1);
    EXPECT_EQ(constant->getFullName(), "const char");
    EXPECT_EQ(plain->getTypeId(), 0x0b5b3ebdu);
    EXPECT_EQ(plain->getTypeId(), constant->getTypeId());
    EXPECT_EQ(constant->getQualifiedTypeId(), plain->getQualifiedTypeId() + 256);
    EXPECT_TRUE(plain->isSameType(constant.get()));

    auto byte = makeSharedCCbyte();
    auto boolean = makeSharedCCbool();
    EXPECT_EQ(byte->getTypeCode(), boolean->getTypeCode());
    EXPECT_NE(byte->getTypeId(), boolean->getTypeId());
    EXPECT_FALSE(byte->isSameType(boolean.get()));
    EXPECT_FALSE(byte->isSameType(nullptr));

    // The const flag renames the type and moves only the qualified id.
    plain->setConst(1);
    EXPECT_EQ(plain->getFullName(), "const char");
    EXPECT_EQ(plain->getQualifiedTypeId(), constant->getQualifiedTypeId());
}

TEST(Types, FetchExtendsAndSetsExactKind)
{
    struct Case
    {
        std::shared_ptr<CCBaseType> type;
        uint64_t stored; // bytes in storage (little-endian)
        uint64_t payload;
        uint8_t kind;
    };
    const Case cases[] = {
        {makeSharedCCbyte(), 0xFF, 0xFF, VK_CHAR | VK_UNSIGNED},
        {makeSharedCCbool(), 0x01, 0x01, VK_CHAR | VK_UNSIGNED},
        {makeCharType(), 0xFF, ~0ull, VK_CHAR},
        {makeSharedCCword(), 0xFFFF, 0xFFFF, VK_SHORT | VK_UNSIGNED},
        {makeSharedCCshort(), 0x8000, 0xFFFFFFFFFFFF8000ull, VK_SHORT},
        {makeSharedCCdword(), 0xFFFFFFFF, 0xFFFFFFFF, VK_INT | VK_UNSIGNED},
        {makeSharedCCint(), 0xFFFFFFFE, 0xFFFFFFFFFFFFFFFEull, VK_INT},
        {makeSharedCCfloat(), std::bit_cast<uint32_t>(1.5f), std::bit_cast<uint32_t>(1.5f), VK_FLOAT},
        {makeSharedCCdouble(), std::bit_cast<uint64_t>(-2.25), std::bit_cast<uint64_t>(-2.25), VK_DOUBLE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type->getFullName());
        // Storage holds garbage beyond the type's width: it must not leak in.
        uint64_t storage = c.stored | (c.type->getSize() < 8 ? ~0ull << (8 * c.type->getSize()) : 0);
        ScriptValue addressed = cell(&storage, c.type.get());
        ASSERT_TRUE(c.type->fetchValue(nullptr, addressed));
        EXPECT_EQ(addressed.m_uPayload, c.payload);
        EXPECT_EQ(addressed.m_uKind, c.kind);

        // Without the address flag the payload itself is the data.
        ScriptValue direct{};
        direct.m_uPayload = storage;
        direct.m_uKind = VK_TYPED;
        ASSERT_TRUE(c.type->fetchValue(nullptr, direct));
        EXPECT_EQ(direct.m_uPayload, c.payload);
        EXPECT_EQ(direct.m_uKind, c.kind);

        // A null cell does not fetch and leaves the value as it was.
        ScriptValue null = cell(nullptr, c.type.get());
        EXPECT_FALSE(c.type->fetchValue(nullptr, null));
        EXPECT_EQ(null.m_uKind, VK_TYPED | VK_ADDRESS);
    }

    ScriptValue v = intValue(5);
    EXPECT_TRUE(makeSharedCCnullptr()->fetchValue(nullptr, v));
    EXPECT_EQ(v.m_uPayload, 0u);
    EXPECT_EQ(v.m_uKind, VK_NULL);
    EXPECT_FALSE(makeSharedCCvoid()->fetchValue(nullptr, v));

    uint64_t index = 7;
    auto funcptr = makeSharedCCfuncptr();
    ScriptValue f = cell(&index, funcptr.get());
    ASSERT_TRUE(funcptr->fetchValue(nullptr, f));
    EXPECT_EQ(f.m_uPayload, 7u);
    EXPECT_EQ(f.m_uKind, VK_TYPED); // the address flag is cleared, the kind stays
}

TEST(Types, AssignConvertsToTheStorageWidth)
{
    struct Case
    {
        std::shared_ptr<CCBaseType> type;
        ScriptValue source;
        uint64_t stored;
    };
    const Case cases[] = {
        {makeSharedCCint(), doubleValue(-3.99), static_cast<uint32_t>(-3)}, // truncates
        {makeSharedCCint(), floatValue(2.7f), 2},
        {makeSharedCCint(), doubleValue(1e20), 0x80000000u}, // out of range
        {makeSharedCCbyte(), intValue(0x1234), 0x34},
        {makeCharType(), intValue(-1), 0xFF},
        {makeSharedCCshort(), intValue(70000), 70000 & 0xFFFF},
        {makeSharedCCword(), floatValue(65537.5f), 1},
        {makeSharedCCdword(), intValue(-1, VK_INT | VK_UNSIGNED), 0xFFFFFFFF},
        {makeSharedCCbool(), intValue(0x102), 0x02}, // the low byte, not 0 or 1
        {makeSharedCCfloat(), intValue(-5), std::bit_cast<uint32_t>(-5.0f)},
        {makeSharedCCfloat(), doubleValue(0.1), std::bit_cast<uint32_t>(0.1f)},
        {makeSharedCCdouble(), floatValue(0.5f), std::bit_cast<uint64_t>(0.5)},
        {makeSharedCCdouble(), intValue(-7), std::bit_cast<uint64_t>(-7.0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type->getFullName() + " from " + getValueKindName(c.source));
        uint64_t storage = 0;
        ScriptValue destination = cell(&storage, c.type.get());
        ASSERT_TRUE(c.type->assignValue(nullptr, destination, c.source));
        EXPECT_EQ(storage, c.stored);
    }

    // Kinds above double do not assign to numbers, and nothing is written.
    ScriptValue reference{};
    reference.m_uKind = VK_REF;
    ScriptValue typed = cell(nullptr);
    for (auto type : {std::shared_ptr<CCBaseType>(makeSharedCCint()), std::shared_ptr<CCBaseType>(makeSharedCCbool()),
                      std::shared_ptr<CCBaseType>(makeSharedCCfloat()), std::shared_ptr<CCBaseType>(makeSharedCCdouble())})
    {
        uint64_t storage = 0x5555;
        ScriptValue destination = cell(&storage, type.get());
        EXPECT_FALSE(type->assignValue(nullptr, destination, reference));
        EXPECT_FALSE(type->assignValue(nullptr, destination, typed));
        EXPECT_EQ(storage, 0x5555u);
        ScriptValue nowhere = cell(nullptr, type.get());
        EXPECT_FALSE(type->assignValue(nullptr, nowhere, intValue(1)));
    }
    uint64_t storage = 0;
    ScriptValue destination = cell(&storage);
    EXPECT_FALSE(makeSharedCCvoid()->assignValue(nullptr, destination, intValue(1)));
}

TEST(Types, IncrementWrapsAtTheStorageWidth)
{
    uint8_t byte = 0xFF;
    ScriptValue b = cell(&byte);
    EXPECT_TRUE(makeSharedCCbyte()->increment(b, 1));
    EXPECT_EQ(byte, 0);
    EXPECT_TRUE(makeCharType()->increment(b, -1));
    EXPECT_EQ(byte, 0xFF);

    int16_t s = INT16_MAX;
    ScriptValue sv = cell(&s);
    EXPECT_TRUE(makeSharedCCshort()->increment(sv, 1));
    EXPECT_EQ(s, INT16_MIN);

    int32_t i = INT32_MAX;
    ScriptValue iv = cell(&i);
    EXPECT_TRUE(makeSharedCCint()->increment(iv, 1));
    EXPECT_EQ(i, INT32_MIN);

    float f = 1.5f;
    ScriptValue fv = cell(&f);
    EXPECT_TRUE(makeSharedCCfloat()->increment(fv, -1));
    EXPECT_EQ(f, 0.5f);

    double d = 2.0;
    ScriptValue dv = cell(&d);
    EXPECT_TRUE(makeSharedCCdouble()->increment(dv, 1));
    EXPECT_EQ(d, 3.0);

    EXPECT_FALSE(makeSharedCCfuncptr()->increment(dv, 1));
    EXPECT_FALSE(makeSharedCCvoid()->increment(dv, 1));
    ScriptValue nowhere = cell(nullptr);
    EXPECT_FALSE(makeSharedCCint()->increment(nowhere, 1));
}

TEST(Types, FunctionPointerStoresTheIndexBeforeTheTypeCheck)
{
    auto funcptr = makeSharedCCfuncptr();
    uint64_t storage = 0xAAAAAAAAAAAAAAAAull;
    ScriptValue destination = cell(&storage, funcptr.get());

    ScriptValue function{};
    function.m_uPayload = 0x1234500000042ull;
    function.m_uKind = VK_TYPED;
    auto other = makeSharedCCfuncptr(); // another object, same identity
    function.m_pType = other.get();
    EXPECT_TRUE(funcptr->assignValue(nullptr, destination, function));
    EXPECT_EQ(storage, 0xAAAAAAAA00000042ull); // only the first 4 bytes

    // A typed source of another type fails, but the index is already stored.
    auto integer = makeSharedCCint();
    function.m_pType = integer.get();
    function.m_uPayload = 9;
    EXPECT_FALSE(funcptr->assignValue(nullptr, destination, function));
    EXPECT_EQ(storage & 0xFFFFFFFF, 9u);

    // The null constant (type code 0) passes.
    EXPECT_TRUE(funcptr->assignValue(nullptr, destination, intValue(0, VK_NULL)));
}

TEST(Types, NullVariableTakesTheTypeOfTheFirstPointerAssigned)
{
    CExpVMContext context;
    auto nullType = makeSharedCCnullptr();
    ScriptValue record{}; // the variable's own value record
    record.m_uKind = VK_TYPED | VK_ADDRESS;
    record.m_pType = nullType.get();
    uint64_t storage = reinterpret_cast<uintptr_t>(&record);
    ScriptValue destination = cell(&storage, nullType.get());

    // NULL leaves everything as it is.
    EXPECT_TRUE(nullType->assignValue(&context, destination, intValue(0, VK_NULL)));
    EXPECT_EQ(storage, reinterpret_cast<uintptr_t>(&record));
    // Numbers do not give the variable a type.
    EXPECT_FALSE(nullType->assignValue(&context, destination, intValue(3)));

    // A pointer to const char: the variable becomes a pointer to the
    // non-const variant and receives the pointer.
    static const char text[] = "abc";
    ScriptValue pointer{};
    pointer.setAddress(text);
    pointer.m_uKind = VK_TYPED;
    auto constPointer = makePointerType(makeCharType(1));
    constPointer->setConst(1);
    pointer.m_pType = constPointer.get();
    ASSERT_TRUE(nullType->assignValue(&context, destination, pointer));
    EXPECT_EQ(storage, reinterpret_cast<uintptr_t>(text));
    ASSERT_NE(record.m_pType, nullptr);
    EXPECT_EQ(record.m_pType, destination.m_pType);
    EXPECT_EQ(record.m_pType->getConst(), 0);
    EXPECT_EQ(record.m_pType->getFullName(), "const char * ");
    EXPECT_TRUE(record.m_pType->isSameType(constPointer.get()));

    // An array is not a pointer; without a context nothing can be derived.
    auto array = std::make_shared<CCTypedef>(makeSharedCCint(), 3);
    pointer.m_pType = array.get();
    EXPECT_FALSE(nullType->assignValue(&context, destination, pointer));
    pointer.m_pType = constPointer.get();
    EXPECT_FALSE(nullType->assignValue(nullptr, destination, pointer));
}

TEST(Types, ValueTypesAndKindNames)
{
    struct Case
    {
        uint8_t kind;
        const char* typeName; // null: no type
        const char* kindName;
    };
    const Case cases[] = {
        {0x00, "NULL", "NULL"},
        {0x01, "char", "char"},
        {0x21, "unsigned char", "unsigned char"},
        {0x02, "short", "short"},
        {0x22, "unsigned short", "unsigned short"},
        {0x03, "int", "int"},
        {0x23, "unsigned int", "unsigned int"},
        {0x13, "int", "int"}, // the address flag does not change the kind
        {0x04, "float", "float"},
        {0x05, "double", "double"},
        {0x06, nullptr, "ref"},
        {0x16, nullptr, "ref"},
        {0x07, nullptr, "CType"},
        {0x08, nullptr, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.kind));
        ScriptValue value{};
        value.m_uKind = c.kind;
        CCBaseType* type = getValueType(value);
        if (c.typeName)
        {
            ASSERT_NE(type, nullptr);
            EXPECT_EQ(type->getFullName(), c.typeName);
            EXPECT_EQ(type, getValueType(value)); // one shared object per kind
        }
        else
            EXPECT_EQ(type, nullptr);
        EXPECT_EQ(getValueKindName(value), c.kindName);
    }

    auto pointer = makePointerType(makeSharedCCint());
    ScriptValue typed{};
    typed.m_uKind = VK_TYPED | VK_ADDRESS;
    typed.m_pType = pointer.get();
    EXPECT_EQ(getValueType(typed), pointer.get());
    EXPECT_EQ(getValueKindName(typed), "int * ");
}

TEST(Types, ConvertValueToKind)
{
    struct Case
    {
        ScriptValue source;
        uint8_t kind;
        uint64_t payload;
    };
    const Case cases[] = {
        {floatValue(300.7f), 0x21, 44}, // 300 truncated, low 8 bits
        {floatValue(300.7f), 0x01, 44},
        {intValue(-1), 0x22, 65535},
        {intValue(-1), 0x23, 0xFFFFFFFF},
        {intValue(-1), 0x02, ~0ull},
        {intValue(200), 0x01, static_cast<uint64_t>(int64_t(-56))},
        {doubleValue(-2.9), 0x03, static_cast<uint64_t>(int64_t(-2))},
        {intValue(7), 0x04, std::bit_cast<uint32_t>(7.0f)},
        {doubleValue(0.25), 0x04, std::bit_cast<uint32_t>(0.25f)},
        {floatValue(0.5f), 0x05, std::bit_cast<uint64_t>(0.5)},
        {intValue(-3), 0x05, std::bit_cast<uint64_t>(-3.0)},
        {intValue(12), 0x07, 0},
        {intValue(12), 0x00, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(getValueKindName(c.source) + " to " + std::to_string(c.kind));
        ScriptValue value = c.source;
        convertValueToKind(value, c.kind);
        EXPECT_EQ(value.m_uPayload, c.payload);
        EXPECT_EQ(value.m_uKind, c.kind);
    }
}

TEST(Types, TruncationToIntIsDefinedOutsideTheIntRange)
{
    EXPECT_EQ(truncateToInt32(-2.7), -2);
    EXPECT_EQ(truncateToInt32(2147483647.9), INT32_MAX);
    EXPECT_EQ(truncateToInt32(-2147483648.9), INT32_MIN);
    EXPECT_EQ(truncateToInt32(2147483648.0), INT32_MIN);
    EXPECT_EQ(truncateToInt32(std::numeric_limits<double>::quiet_NaN()), INT32_MIN);
    EXPECT_EQ(truncateToInt32(std::numeric_limits<double>::infinity()), INT32_MIN);
}

TEST(Types, TypeNamesAreGlobalVariablesOfTheBuiltInRegistry)
{
    const CExpBuiltins& registry = CExpBuiltins::global();
    struct Case
    {
        const char* name;
        const char* fullName;
        uint8_t code;
    };
    const Case cases[] = {
        {"TBYTE", "unsigned char", TC_BYTE}, {"TCHAR", "char", TC_CHAR},     {"TWORD", "unsigned short", TC_WORD},
        {"TSHORT", "short", TC_SHORT},       {"TDWORD", "unsigned int", TC_DWORD}, {"TINT", "int", TC_INT},
        {"TFLOAT", "float", TC_FLOAT},       {"TDOUBLE", "double", TC_DOUBLE}, {"STR_SZ", "int", TC_INT},
        {"TFUNCPTR", "const FUNCPTR", TC_FUNCPTR},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int32_t index = registry.findVariable(c.name);
        ASSERT_GE(index, 0);
        ScriptValue* record = registry.getVariableTable()[index];
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_uKind, VK_TYPED | VK_ADDRESS);
        ASSERT_NE(record->m_pType, nullptr);
        EXPECT_EQ(record->m_pType->getFullName(), c.fullName);
        EXPECT_EQ(record->m_pType->getTypeCode(), c.code);
        EXPECT_NE(record->m_uPayload, 0u);
        // Fetching the cell gives a value of the type.
        ScriptValue value = *record;
        EXPECT_TRUE(record->m_pType->fetchValue(nullptr, value));
    }
    ScriptValue size = *registry.getVariableTable()[registry.findVariable("STR_SZ")];
    ASSERT_TRUE(size.m_pType->fetchValue(nullptr, size));
    EXPECT_EQ(size.m_uPayload, 256u);
    EXPECT_EQ(size.m_uKind, VK_INT);
}
