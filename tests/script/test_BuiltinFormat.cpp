/*
 * Checks formatScriptText, which turns a printf-style text and an array of script values into a
 * string or refuses the whole text. The helper format folds a refusal into a marker text, so the
 * table of accepted cases can compare plain strings, while the tests that expect a refusal read
 * the flag instead. One table pairs conversions with value kinds they take, the next with kinds
 * and forms they refuse, and the last test covers pointers.
 */
#include "NativeTestSupport.h"

#include "script/BuiltinFormat.h"

using namespace native_test;

namespace
{
std::string format(const char* text, std::vector<ScriptValue> args, bool* ok = nullptr)
{
    // Text written before a refusal is dropped in favour of the marker, so a partial result cannot
    // match an expected string.
    std::string out;
    const bool done = formatScriptText(text, args.data(), static_cast<int32_t>(args.size()), out);
    if (ok)
        *ok = done;
    return done ? out : std::string("<refused>");
}

ScriptValue charValue(int8_t c, bool isUnsigned = false)
{
    ScriptValue v{};
    // The signed form is sign-extended to 64 bits and the unsigned one zero-extended: -3 is stored
    // as 0xFFFFFFFFFFFFFFFD or as 253.
    v.m_uPayload = isUnsigned ? static_cast<uint8_t>(c) : static_cast<uint64_t>(static_cast<int64_t>(c));
    v.m_uKind = VK_CHAR | (isUnsigned ? VK_UNSIGNED : 0);
    return v;
}
} // namespace

TEST(BuiltinFormat, ConversionsTakeTheirOwnKinds)
{
    // typedValue stores a raw type pointer, so the shared type has to outlive the values built on
    // it.
    static const auto byteArray = std::make_shared<CCTypedef>(makeCharType(), 8);
    char array[8] = "arr";
    struct SCase
    {
        const char* m_szFormat;
        std::vector<ScriptValue> m_args;
        const char* m_szExpected;
    };
    // Integer conversions cut the payload to their own width: 0x18001 under %hd keeps 0x8001,
    // which is -32767, and 0x1FF under %hhd keeps 0xFF, which is -1. A negative width from an
    // argument means left alignment, so -3 gives "1  ".
    const SCase cases[] = {
        {"plain text", {}, "plain text"},
        {"100%%", {}, "100%"},
        {"%d|%i|%5d|%-4d|%+d", {intValue(-7), intValue(8), intValue(42), intValue(1), intValue(3)}, "-7|8|   42|1   |+3"},
        {"%u %x %X %o %#x", {intValue(-1), intValue(255), intValue(255), intValue(8), intValue(16)}, "4294967295 ff FF 10 0x10"},
        {"%hd %hhd %hu", {intValue(0x18001), intValue(0x1FF), intValue(-1)}, "-32767 -1 65535"},
        {"%lld %I64x", {intValue(-5), intValue(-1)}, "-5 ffffffffffffffff"},
        {"%ld %lu", {intValue(-5), unsignedValue(4000000000u)}, "-5 4000000000"},
        {"%d %d", {charValue(-3), charValue(-3, true)}, "-3 253"},
        {"%c%c", {intValue('o'), charValue('k')}, "ok"},
        {"%f %.1f %e", {floatValue(1.5f), doubleValue(2.25), doubleValue(1000.0)}, "1.500000 2.2 1.000000e+03"},
        {"%lf %g", {doubleValue(0.5), floatValue(0.25f)}, "0.500000 0.25"},
        {"%s|%-5s|%.2s", {constText("ab"), constText("x"), charBuffer(array)}, "ab|x    |ar"},
        {"%s", {typedValue(array, byteArray.get())}, "arr"},
        {"%*d|%.*f", {intValue(4), intValue(7), intValue(2), doubleValue(3.14159)}, "   7|3.14"},
        {"%*d", {intValue(-3), intValue(1)}, "1  "},
        {"%d", {ScriptValue{}}, "0"}, // NULL is the integer 0
        {"%d", {intValue(1), intValue(2)}, "1"}, // extra arguments are ignored
    };
    for (const SCase& c : cases)
        EXPECT_EQ(format(c.m_szFormat, c.m_args), c.m_szExpected) << c.m_szFormat;
}

TEST(BuiltinFormat, RefusesWhatItCannotConvertSafely)
{
    char buffer[8] = "x";
    static const auto intType = makeSharedCCint();
    ScriptValue ref{};
    ref.m_uKind = VK_REF;
    // The type is int, but the address flag marks a cell that has not been loaded, so %d must not
    // print the address as a number.
    ScriptValue structure = typedValue(buffer, intType.get(), VK_ADDRESS);
    static const auto intPointer = makePointerType(intType);
    struct SCase
    {
        const char* m_szFormat;
        std::vector<ScriptValue> m_args;
    };
    const SCase cases[] = {
        {"%d", {}},                          // missing argument
        {"%d", {floatValue(1.0f)}},          // a float is not an integer
        {"%x", {doubleValue(1.0)}},
        {"%c", {doubleValue(65.0)}},
        {"%f", {intValue(1)}},               // an integer is not a double
        {"%f", {constText("1")}},
        {"%s", {intValue(0x1234)}},          // a number is not a text
        {"%s", {constText(nullptr)}},        // a null text
        {"%s", {typedValue(buffer, intPointer.get())}},
        {"%s", {ref}},
        {"%d", {structure}},
        {"%n", {charBuffer(buffer)}},        // would write through the argument
        {"%hn", {charBuffer(buffer)}},
        {"%q", {intValue(1)}},               // unknown conversion
        {"%", {}},                           // unfinished
        {"%5", {intValue(1)}},
        {"%99999d", {intValue(1)}},          // wider than any buffer
        {"%.99999f", {doubleValue(1.0)}},
        {"%*d", {intValue(100000), intValue(1)}},
        {"%*d", {doubleValue(3.0), intValue(1)}},
    };
    for (const SCase& c : cases)
    {
        // Starts true, so the check fails unless the helper really reports a refusal.
        bool ok = true;
        format(c.m_szFormat, c.m_args, &ok);
        EXPECT_FALSE(ok) << c.m_szFormat;
    }
    std::string out;
    EXPECT_FALSE(formatScriptText(nullptr, nullptr, 0, out));
}

TEST(BuiltinFormat, PointersPrintAsAddresses)
{
    static const auto intType = makeSharedCCint();
    // The address is printed and not read, so it need not exist. The output is upper-case hex
    // without prefix or padding.
    EXPECT_EQ(format("%p", {typedValue(reinterpret_cast<void*>(0xABCD), makePointerType(intType).get())}), "ABCD");
    EXPECT_EQ(format("%p", {ScriptValue{}}), "0");
    // A nonzero int is not taken for an address, although the empty record above prints as 0.
    bool ok = true;
    format("%p", {intValue(1)}, &ok);
    EXPECT_FALSE(ok);
}
