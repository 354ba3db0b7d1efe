/*
 * Checks how tagged script values turn into C++ numbers and texts and back. Small builders pack a
 * C++ number into a kind and a 64-bit payload, and a table then sends each value through all five
 * number readers. The text tests follow one pointer into a value and out again, comparing
 * addresses, not characters, and then swap only the type to see which types are refused.
 */
#include "script/Converters.h"
#include "script/TypesTypedef.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace
{
ScriptValue make(uint8_t kind, uint64_t payload)
{
    ScriptValue value{};
    value.m_uKind = kind;
    value.m_uPayload = payload;
    return value;
}
// The float's bit pattern fills the low 32 bits of the payload and the upper half stays zero.
ScriptValue f(float x) { return make(VK_FLOAT, std::bit_cast<uint32_t>(x)); }
ScriptValue d(double x) { return make(VK_DOUBLE, std::bit_cast<uint64_t>(x)); }
// A negative number is sign-extended over all 64 bits, so -1 becomes a payload of all ones, also
// for VK_CHAR.
ScriptValue i(int64_t x, uint8_t kind = VK_INT) { return make(kind, static_cast<uint64_t>(x)); }
} // namespace

TEST(Converters, NumberReaders)
{
    struct Case
    {
        const char* what;
        ScriptValue value;
        bool asBool;
        int32_t asInt;
        // Floats and doubles are truncated to an int here, while the integer kinds keep only their
        // low 16 bits: int 70000 gives 70000 - 65536 = 4464 and -1 gives 65535, but double 70000.9
        // gives 70000.
        int32_t asFloatOrShort;
        double asDouble;
        float asFloat;
    };
    const Case cases[] = {
        {"float -2.7", f(-2.7f), true, -2, -2, static_cast<double>(-2.7f), -2.7f},
        {"float -0.0", f(-0.0f), true, 0, 0, -0.0, -0.0f}, // its bits are not 0
        {"float 0.0", f(0.0f), false, 0, 0, 0.0, 0.0f},
        {"unsigned int 4000000000", i(4000000000, VK_INT | VK_UNSIGNED), true, -294967296, 4000000000 & 0xFFFF, 4e9, 4e9f},
        {"int 70000", i(70000), true, 70000, 4464, 70000.0, 70000.0f},
        {"int -1", i(-1), true, -1, 65535, -1.0, -1.0f},
        {"double 70000.9", d(70000.9), true, 70000, 70000, 70000.9, static_cast<float>(70000.9)},
        {"double 1e20", d(1e20), true, INT32_MIN, INT32_MIN, 1e20, 1e20f},
        {"char -3", i(-3, VK_CHAR), true, -3, 0xFFFD, -3.0, -3.0f},
        {"null", make(VK_NULL, 0), false, 0, 0, 0.0, 0.0f},
        // Flags are ignored: the low 4 bits decide.
        {"addressed float", make(VK_FLOAT | VK_ADDRESS, std::bit_cast<uint32_t>(1.5f)), true, 1, 1, 1.5, 1.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scriptValueToBool(c.value), c.asBool);
        EXPECT_EQ(scriptValueToInt(c.value), c.asInt);
        EXPECT_EQ(scriptValueToFloatOrShort(c.value), c.asFloatOrShort);
        EXPECT_EQ(scriptValueToDouble(c.value), c.asDouble);
        EXPECT_EQ(scriptValueToFloat(c.value), c.asFloat);
    }
    // NaN stands outside the table because it never equals itself, so the float and double columns
    // could not be compared.
    EXPECT_EQ(scriptValueToInt(f(std::numeric_limits<float>::quiet_NaN())), INT32_MIN);
}

// A typed pointer replaces the whole kind byte (flags included), the
// payload and the type, whatever the value held before.
TEST(Converters, TypedPointerReplacesKindFlagsAndType)
{
    static const char text[] = "x";
    // Must differ from the type set below, otherwise a type left in place would go unnoticed.
    CCBaseType* stale = getConstCharPointerType().get();
    CCBaseType* type = getCharPointerType().get();
    ScriptValue value = i(7);
    value.m_uKind = VK_INT | VK_ADDRESS | VK_UNSIGNED;
    value.m_pType = stale;
    value.setTypedPointer(text, type);
    EXPECT_EQ(value.m_uKind, VK_TYPED);
    EXPECT_EQ(value.m_pType, type);
    EXPECT_EQ(value.address<const char>(), text);
}

TEST(Converters, TextsInAndOut)
{
    static const char text[] = "hello";
    ScriptValue value = i(99);
    CCBaseType* type = scriptValueFromCString(text, value);
    EXPECT_EQ(type, getConstCharPointerType().get());
    EXPECT_EQ(value.m_uKind, VK_TYPED);
    EXPECT_EQ(value.m_pType, type);
    EXPECT_EQ(value.address<const char>(), text); // not copied
    EXPECT_EQ(type->getFullName(), "const char * ");

    const char* out = "stale";
    ASSERT_TRUE(scriptValueToCString(value, out));
    EXPECT_EQ(out, text);

    // A pointer to char is accepted as well.
    ScriptValue writable = value;
    writable.m_pType = getCharPointerType().get();
    ASSERT_TRUE(scriptValueToCString(writable, out));
    EXPECT_EQ(out, text);

    // An int, a char array, a reference or a missing type are not texts.
    out = "stale";
    // A refused value must also clear the output, so out starts as "stale" and has to be null
    // afterwards.
    EXPECT_FALSE(scriptValueToCString(i(5), out));
    EXPECT_EQ(out, nullptr);
    // Six chars would hold "hello" with its terminator, yet an array type is refused: only the
    // type is changed, the address is still that of the text.
    auto array = std::make_shared<CCTypedef>(makeCharType(), 6);
    ScriptValue chars = value;
    chars.m_pType = array.get();
    EXPECT_FALSE(scriptValueToCString(chars, out));
    EXPECT_FALSE(scriptValueToCString(make(VK_REF, 0), out));
    ScriptValue untyped = value;
    untyped.m_pType = nullptr;
    EXPECT_FALSE(scriptValueToCString(untyped, out));
    auto toInt = makePointerType(makeSharedCCint());
    ScriptValue ints = value;
    ints.m_pType = toInt.get();
    EXPECT_FALSE(scriptValueToCString(ints, out));
    EXPECT_EQ(out, nullptr);
}
