#include "script/Struct.h"
#include "script/TypesTypedef.h"

#include <gtest/gtest.h>

#include "ScriptValues.h"

namespace
{
std::shared_ptr<CCTypedef> arrayOf(std::shared_ptr<CCBaseType> element, int32_t count, uint8_t constFlag = 0)
{
    return std::make_shared<CCTypedef>(std::move(element), count, constFlag);
}

std::shared_ptr<CCTypedef> pointerTo(std::shared_ptr<CCBaseType> base, uint8_t constFlag = 0)
{
    return std::make_shared<CCTypedef>(std::move(base), CCTypedef::kPointerCount, constFlag);
}

using native_test::cell;
} // namespace

TEST(TypesTypedef, FullNamesOfPointerAndArrayChains)
{
    auto integer = makeSharedCCint();
    struct Case
    {
        std::shared_ptr<CCTypedef> type;
        const char* fullName;
    };
    const Case cases[] = {
        {pointerTo(makeCharType()), "char * "},
        {pointerTo(makeCharType(1)), "const char * "},
        {arrayOf(integer, 3), "int [3]"},
        {pointerTo(arrayOf(integer, 3)), "int  (* ) [3]"},
        {pointerTo(integer, 1), "int * const "},
        {pointerTo(pointerTo(integer)), "int * * "},
        {arrayOf(arrayOf(integer, 3), 2), "int [2][3]"},
        {arrayOf(pointerTo(integer), 4), "int * [4]"},
        {arrayOf(integer, 5, 1), "int const [5]"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.type->getFullName(), c.fullName);
        // Kept as the typedef's name, with its hash.
        EXPECT_EQ(c.type->getName().text(), c.fullName);
        EXPECT_EQ(c.type->getName().hash(), fnv1a64Hash(c.fullName));
        EXPECT_EQ(c.type->getFullName(), c.fullName);
    }
    // Changing the const flag rebuilds the name.
    auto pointer = pointerTo(integer);
    EXPECT_EQ(pointer->getFullName(), "int * ");
    pointer->setConst(1);
    EXPECT_EQ(pointer->getFullName(), "int * const ");
}

TEST(TypesTypedef, SizesAndAlignment)
{
    auto integer = makeSharedCCint();
    auto character = makeCharType();
    struct Case
    {
        std::shared_ptr<CCTypedef> type;
        uint64_t size;
        uint64_t alignment;
    };
    const Case cases[] = {
        {pointerTo(character), 8, 8},
        {arrayOf(integer, 3), 12, 4},
        {arrayOf(character, 5), 5, 1},
        {arrayOf(arrayOf(integer, 3), 2), 24, 4},
        {arrayOf(pointerTo(character), 3), 24, 8},
        {pointerTo(arrayOf(integer, 100)), 8, 8},
        {arrayOf(makeSharedCCdouble(), 0), 0, 8},
        {arrayOf(nullptr, 4), 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type->getFullName());
        EXPECT_EQ(c.type->getSize(), c.size);
        EXPECT_EQ(c.type->getAlignment(), c.alignment);
    }
}

TEST(TypesTypedef, IdentityOfPointersAndArrays)
{
    auto integer = makeSharedCCint();
    // The pointer id hashes the base id with the count nibble 0xF.
    EXPECT_EQ(integer->getTypeId(), 0x2bd4c83eu);
    EXPECT_EQ(pointerTo(integer)->getTypeId(), 0x6df0d57bu);
    EXPECT_EQ(arrayOf(integer, 3)->getTypeId(), 0xef8343efu);

    // Two pointers to int are one type, even over two int objects.
    EXPECT_TRUE(pointerTo(integer)->isSameType(pointerTo(makeSharedCCint()).get()));
    EXPECT_EQ(pointerTo(integer)->getTypeId(), pointerTo(makeSharedCCint())->getTypeId());
    // Two arrays of the same shape have one id but are not the same type.
    EXPECT_EQ(arrayOf(integer, 3)->getTypeId(), arrayOf(integer, 3)->getTypeId());
    EXPECT_FALSE(arrayOf(integer, 3)->isSameType(arrayOf(integer, 3).get()));
    EXPECT_FALSE(pointerTo(integer)->isSameType(arrayOf(integer, 3).get()));
    EXPECT_FALSE(pointerTo(integer)->isSameType(pointerTo(makeSharedCCfloat()).get()));
    EXPECT_FALSE(pointerTo(integer)->isSameType(integer.get()));
    EXPECT_FALSE(pointerTo(integer)->isSameType(nullptr));
    // Deeper chains compare level by level and end types last.
    EXPECT_TRUE(pointerTo(pointerTo(integer))->isSameType(pointerTo(pointerTo(makeSharedCCint())).get()));
    EXPECT_FALSE(pointerTo(pointerTo(integer))->isSameType(pointerTo(pointerTo(makeCharType())).get()));
    EXPECT_FALSE(pointerTo(arrayOf(integer, 3))->isSameType(pointerTo(arrayOf(integer, 3)).get()));
    EXPECT_TRUE(arrayOf(pointerTo(integer), 2)->isSameType(arrayOf(pointerTo(integer), 2).get()));

    // Pointer to const char and pointer to char: one id, two qualified ids,
    // and the same type for the converters.
    auto toChar = pointerTo(makeCharType(0));
    auto toConstChar = pointerTo(makeCharType(1));
    EXPECT_EQ(toChar->getTypeId(), toConstChar->getTypeId());
    EXPECT_NE(toChar->getQualifiedTypeId(), toConstChar->getQualifiedTypeId());
    EXPECT_TRUE(toChar->isSameType(toConstChar.get()));
    // The typedef's own const flag adds 1 to the qualified id.
    EXPECT_EQ(pointerTo(integer, 1)->getQualifiedTypeId(), pointerTo(integer)->getQualifiedTypeId() + 1);
    EXPECT_EQ(pointerTo(integer, 1)->getTypeId(), pointerTo(integer)->getTypeId());

    // A clone keeps base and count and drops the const flag.
    std::unique_ptr<CCBaseType> copy = pointerTo(integer, 1)->clone();
    EXPECT_EQ(copy->getFullName(), "int * ");
    EXPECT_EQ(copy->getQualifiedTypeId(), pointerTo(integer)->getQualifiedTypeId());
}

TEST(TypesTypedef, FetchAssignAndIncrementOfPointers)
{
    auto integer = makeSharedCCint();
    auto pointer = pointerTo(integer);
    int32_t numbers[4] = {10, 20, 30, 40};

    uint64_t storage = reinterpret_cast<uintptr_t>(&numbers[1]);
    ScriptValue value = cell(&storage, pointer.get());
    ASSERT_TRUE(pointer->fetchValue(nullptr, value));
    EXPECT_EQ(value.m_uPayload, reinterpret_cast<uintptr_t>(&numbers[1]));
    EXPECT_EQ(value.m_uKind, VK_TYPED);

    // Moving by +1 and -1 elements.
    ScriptValue destination = cell(&storage, pointer.get());
    ASSERT_TRUE(pointer->increment(destination, 1));
    EXPECT_EQ(storage, reinterpret_cast<uintptr_t>(&numbers[2]));
    ASSERT_TRUE(pointer->increment(destination, -2));
    EXPECT_EQ(storage, reinterpret_cast<uintptr_t>(&numbers[0]));

    // A pointer of the same id, or an integer (NULL, 0) assigns its payload.
    ScriptValue source{};
    source.setAddress(&numbers[3]);
    source.m_uKind = VK_TYPED;
    auto other = pointerTo(makeSharedCCint());
    source.m_pType = other.get();
    ASSERT_TRUE(pointer->assignValue(nullptr, destination, source));
    EXPECT_EQ(storage, reinterpret_cast<uintptr_t>(&numbers[3]));
    ScriptValue zero{};
    zero.m_uKind = VK_INT;
    ASSERT_TRUE(pointer->assignValue(nullptr, destination, zero));
    EXPECT_EQ(storage, 0u);

    // Another pointer type, a float, or an array target fail untouched.
    storage = 77;
    auto toFloat = pointerTo(makeSharedCCfloat());
    source.m_pType = toFloat.get();
    EXPECT_FALSE(pointer->assignValue(nullptr, destination, source));
    ScriptValue real{};
    real.m_uKind = VK_FLOAT;
    EXPECT_FALSE(pointer->assignValue(nullptr, destination, real));
    auto array = arrayOf(integer, 4);
    ScriptValue arrayCell = cell(numbers, array.get());
    source.m_pType = other.get();
    EXPECT_FALSE(array->assignValue(nullptr, arrayCell, source));
    EXPECT_FALSE(array->increment(arrayCell, 1));
    EXPECT_EQ(storage, 77u);
    EXPECT_EQ(numbers[0], 10);

    // An array fetches as the address of its first element.
    ASSERT_TRUE(array->fetchValue(nullptr, arrayCell));
    EXPECT_EQ(arrayCell.m_uPayload, reinterpret_cast<uintptr_t>(numbers));
    EXPECT_EQ(arrayCell.m_uKind, VK_TYPED | VK_ADDRESS);
}

TEST(TypesTypedef, ElementAccess)
{
    auto integer = makeSharedCCint();
    int32_t numbers[4] = {10, 20, 30, 40};

    // Array: the payload is the first element's address.
    auto array = arrayOf(integer, 4);
    ScriptValue element = cell(numbers, array.get());
    EXPECT_EQ(array->getMemberByIndex(element, 2), integer.get());
    EXPECT_EQ(element.address<int32_t>(), &numbers[2]);

    // Pointer held in a cell: the stored pointer is loaded first.
    auto pointer = pointerTo(integer);
    uint64_t storage = reinterpret_cast<uintptr_t>(&numbers[1]);
    ScriptValue throughCell = cell(&storage, pointer.get());
    EXPECT_EQ(pointer->getMemberByIndex(throughCell, 2), integer.get());
    EXPECT_EQ(throughCell.address<int32_t>(), &numbers[3]);

    // A fetched pointer indexes from its payload, negative indices too.
    ScriptValue fetched{};
    fetched.setAddress(&numbers[3]);
    fetched.m_uKind = VK_TYPED;
    EXPECT_EQ(pointer->getMemberByIndex(fetched, -3), integer.get());
    EXPECT_EQ(fetched.address<int32_t>(), &numbers[0]);

    // Null arrays, null pointers and null cells have no elements.
    ScriptValue null{};
    null.m_uKind = VK_TYPED;
    EXPECT_EQ(array->getMemberByIndex(null, 0), nullptr);
    EXPECT_EQ(pointer->getMemberByIndex(null, 1), nullptr);
    storage = 0;
    ScriptValue nullInCell = cell(&storage, pointer.get());
    EXPECT_EQ(pointer->getMemberByIndex(nullInCell, 1), nullptr);
    ScriptValue noCell = cell(nullptr, pointer.get());
    EXPECT_EQ(pointer->getMemberByIndex(noCell, 1), nullptr);
    EXPECT_FALSE(pointer->resolveMember(nullptr, fetched, makeHashedName("x")));
}

TEST(TypesTypedef, SharedStringTypes)
{
    const auto& constText = getConstCharPointerType();
    const auto& text = getCharPointerType();
    EXPECT_EQ(constText, getConstCharPointerType()); // made once
    EXPECT_EQ(constText->getFullName(), "const char * ");
    EXPECT_EQ(text->getFullName(), "char * ");
    EXPECT_EQ(constText->getTypeId(), text->getTypeId());
    EXPECT_NE(constText->getQualifiedTypeId(), text->getQualifiedTypeId());
}
