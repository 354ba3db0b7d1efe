/*
 * Checks the registry of built-in script functions, then the results, result kinds and refusals of
 * the built-ins themselves. The registry test compares indexes, counts and description texts. The
 * other tests call built-ins by name through the native fixture, which lays the arguments on the
 * frame stack and passes the machine's context. They use callOk where the call has to succeed, and
 * call where a refusal or an untouched result matters. Tests about the temporary area or the
 * scopes change the context by hand before calling, because no script is running.
 */
#include "NativeTestSupport.h"

#include "script/Tstruct.h"

#include "platform/win/DebugOutput.h"
#include "platform/win/Rand.h"
#include "platform/win/Time.h"

#include "tests/support/InstalledClock.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

using namespace native_test;

namespace
{
// The 44 function names in byte order: upper case sorts before the underscore and the underscore
// before lower case, so GetTickCount and IF come ahead of __error, and abs follows. A new built-in
// goes in at its sorted place and shifts the constructor indexes checked below.
const char* const kMergedOrder[] = {
    "GetTickCount", "IF", "__error", "abs", "acos", "asin", "atan", "atoi", "char", "clamp", "cos",
    "dir", "double", "float", "floor", "frac", "free", "int", "istype", "malloc", "max", "memcmp",
    "memset", "min", "pow", "print", "random", "realloc", "round", "saturate", "short", "sin", "sprintf",
    "sqrt", "strcat", "strchr", "strcmp", "strcpy", "strcpy_t", "strlen", "strlwr", "strstr", "tstruct", "va_arg",
};
} // namespace

// An index is good only for the registry it came from: sin is 0 in the global registry but 31 in
// the merged one.
TEST(BuiltinRegistry, GlobalOrderIsRegistrationOrderAndMergeSortsByName)
{
    const CExpBuiltins& global = CExpBuiltins::global();
    // Asserted, since the lines below index the tables directly.
    ASSERT_EQ(global.getFunctionTable().size(), 44u);
    EXPECT_EQ(global.findFunction("sin"), 0);
    EXPECT_EQ(global.findFunction("random"), 15);
    EXPECT_EQ(global.findFunction("realloc"), 43);
    EXPECT_EQ(global.getParameterTexts()[28], "sDest, sSrc, nDestMaxSZ");
    // An entry is the name, its parameters and a line feed. The first three take 10, 10 and 11
    // characters, and two characters of the fourth make 33.
    EXPECT_EQ(global.getDescription().substr(0, 33), "sin(fRad)\ncos(fRad)\nasin(fVal)\nac");
    EXPECT_EQ(global.getVariableTable().size(), 10u);
    EXPECT_EQ(global.findVariable("STR_SZ"), 8);

    // A compiler's registry: the functions in byte order of their names,
    // then the math constructors.
    CReferenceCreator compiler;
    compiler.addRegistry(&CExpBuiltins::math());
    const CExpBuiltins& merged = compiler.getRegistry();
    for (int32_t i = 0; i < 44; ++i)
        EXPECT_EQ(merged.getFunctionName(i), kMergedOrder[i]) << i;
    // The constructors follow the 44 sorted functions without being sorted among them, taking
    // indexes 44 to 51, hence 52 in total.
    EXPECT_EQ(merged.findFunction("Matrix3d"), 44);
    EXPECT_EQ(merged.findFunction("Vec4f"), 51);
    EXPECT_EQ(merged.getFunctionTable().size(), 52u);
    EXPECT_TRUE(merged.getDescription().starts_with("GetTickCount()\nIF(cond, ValTrue, ValFalse)\n__error(str)\n"));
    // Operators came along row by row.
    EXPECT_EQ(merged.getOperatorCount(54), 6);
    EXPECT_EQ(merged.getOperatorCount(47), 2);

    // Registering a taken name twice keeps the first registration.
    CExpBuiltins copy;
    copy.merge(global);
    EXPECT_EQ(copy.addFunction("sin", nullptr, "x"), -1);
    // TINT is a variable of the global registry, so a variable's name blocks a function as well.
    EXPECT_EQ(copy.addFunction("TINT", nullptr, "x"), -1);
    // The refused registration passed a null function, so an equal pointer shows that the first
    // entry was not overwritten.
    EXPECT_EQ(copy.getFunctionTable()[copy.findFunction("sin")], global.getFunctionTable()[0]);
}

// Gives these tests a suite name. The test library builds a new fixture for each test, so changes
// to the context do not carry over.
class BuiltinFunctions : public CNativeFixture
{
};

TEST_F(BuiltinFunctions, MathKeepsFloatOnlyForExactFloats)
{
    ScriptValue r = callOk("sin", {floatValue(0.5f)});
    EXPECT_EQ(r.m_uKind, VK_FLOAT);
    // The expected value comes from the float overload, since a sine computed in double and then
    // narrowed may differ in the last bit.
    EXPECT_EQ(r.getFloat(), std::sin(0.5f));
    r = callOk("sin", {intValue(1)});
    EXPECT_EQ(r.m_uKind, VK_DOUBLE);
    EXPECT_EQ(r.getDouble(), std::sin(1.0));
    r = callOk("sqrt", {doubleValue(2.0)});
    EXPECT_EQ(r.getDouble(), std::sqrt(2.0));
    // A float lvalue kind (flags set) is not exactly a float.
    ScriptValue flagged = floatValue(4.0f);
    flagged.m_uKind |= VK_UNSIGNED;
    EXPECT_EQ(callOk("sqrt", {flagged}).m_uKind, VK_DOUBLE);

    // The first argument alone decides the result kind of pow: a float base with a double exponent
    // stays float, while an int base with a float exponent gives a double.
    r = callOk("pow", {floatValue(2.0f), doubleValue(3.0)});
    EXPECT_EQ(r.m_uKind, VK_FLOAT);
    EXPECT_EQ(r.getFloat(), 8.0f);
    r = callOk("pow", {intValue(2), floatValue(0.5f)});
    EXPECT_EQ(r.m_uKind, VK_DOUBLE);
    EXPECT_EQ(r.getDouble(), std::pow(2.0, 0.5));

    ScriptValue untouched = intValue(77);
    // Both calls are one argument short.
    EXPECT_FALSE(call("sin", {}, untouched));
    EXPECT_FALSE(call("pow", {intValue(1)}, untouched));
    EXPECT_EQ(untouched.m_uPayload, 77u); // a failed built-in leaves the result
}

TEST_F(BuiltinFunctions, ConversionsRoundFloorFrac)
{
    // A row fills m_iPayload for integer results or m_dValue for floating ones. The kind picks
    // which is compared, and the other stays 0.
    struct SCase
    {
        const char* m_szName;
        ScriptValue m_arg;
        uint8_t m_uKind;
        int64_t m_iPayload; // integer results
        double m_dValue;    // floating results
    };
    // char and short keep the low bits: 0x1FF becomes 0xFF, which is -1, and 0x18000 becomes
    // 0x8000, which is -32768. round matches floor(x + 0.5), so 2.5 gives 3 but -2.5 gives -2, and
    // a value outside the int range gives INT32_MIN. frac is the distance from the floor: -1.25
    // lies 0.75 above -2. abs leaves INT32_MIN alone, as it has no positive counterpart in 32
    // bits.
    const SCase cases[] = {
        {"char", intValue(0x1FF), VK_CHAR, -1, 0},
        {"char", floatValue(-3.9f), VK_CHAR, -3, 0},
        {"short", intValue(0x18000), VK_SHORT, -32768, 0},
        {"int", doubleValue(-7.9), VK_INT, -7, 0},
        {"int", unsignedValue(0xFFFFFFFFu), VK_INT, -1, 0},
        {"round", doubleValue(2.5), VK_INT, 3, 0},
        {"round", doubleValue(-2.5), VK_INT, -2, 0},
        {"round", doubleValue(1e10), VK_INT, INT32_MIN, 0},
        {"round", doubleValue(1e20), VK_INT, INT32_MIN, 0},
        {"float", intValue(-5), VK_FLOAT, 0, -5.0},
        {"double", floatValue(0.25f), VK_DOUBLE, 0, 0.25},
        {"frac", doubleValue(-1.25), VK_DOUBLE, 0, 0.75},
        {"frac", doubleValue(1e300), VK_DOUBLE, 0, 0.0},
        {"frac", floatValue(2.75f), VK_FLOAT, 0, 0.75},
        {"floor", floatValue(-1.25f), VK_FLOAT, 0, -2.0},
        {"floor", floatValue(-2.0f), VK_FLOAT, 0, -2.0},
        {"floor", intValue(3), VK_DOUBLE, 0, 3.0},
        {"floor", doubleValue(-1e30), VK_DOUBLE, 0, -1e30},
        {"abs", intValue(-5), VK_INT, 5, 0},
        {"abs", intValue(INT32_MIN), VK_INT, INT32_MIN, 0},
        {"abs", floatValue(-1.5f), VK_FLOAT, 0, 1.5},
        {"abs", doubleValue(-0.0), VK_DOUBLE, 0, 0.0},
        {"saturate", floatValue(1.5f), VK_FLOAT, 0, 1.0},
        {"saturate", floatValue(-0.5f), VK_FLOAT, 0, 0.0},
        {"saturate", intValue(0), VK_DOUBLE, 0, 0.0},
        {"saturate", doubleValue(0.25), VK_DOUBLE, 0, 0.25},
    };
    for (const SCase& c : cases)
    {
        const ScriptValue r = callOk(c.m_szName, {c.m_arg});
        EXPECT_EQ(r.m_uKind, c.m_uKind) << c.m_szName;
        // Integer payloads are compared in all 64 bits, so a negative result has to come back
        // sign-extended: 0x00000000FFFFFFFF would not pass for -1.
        if (c.m_uKind == VK_FLOAT)
            EXPECT_EQ(r.getFloat(), static_cast<float>(c.m_dValue)) << c.m_szName;
        else if (c.m_uKind == VK_DOUBLE)
            EXPECT_EQ(r.getDouble(), c.m_dValue) << c.m_szName;
        else
            EXPECT_EQ(static_cast<int64_t>(r.m_uPayload), c.m_iPayload) << c.m_szName;
    }
    // -0.0 compares equal to 0.0, so the table cannot tell whether abs cleared the sign. The sign
    // bit can.
    EXPECT_FALSE(std::signbit(callOk("abs", {doubleValue(-0.0)}).getDouble()));
}

TEST_F(BuiltinFunctions, ChoiceClampMinMax)
{
    // The fixture's own address serves as some non-null pointer that nothing reads.
    ScriptValue b = typedValue(this, getCharPointerType().get());
    // A condition of 0.5 picks the last argument, as it would after a cast to int.
    ScriptValue r = callOk("IF", {floatValue(0.5f), intValue(1), b});
    EXPECT_EQ(std::memcmp(&r, &b, sizeof r), 0); // the whole record, as it was
    EXPECT_EQ(callOk("IF", {intValue(2), intValue(1), intValue(2)}).m_uPayload, 1u);

    // clamp answers in the kind of its first argument and converts the bounds to it: -4.0 with the
    // int bounds -1 and 1 gives the double -1.0.
    r = callOk("clamp", {intValue(5), intValue(0), intValue(3)});
    EXPECT_EQ(r.m_uKind, VK_INT);
    EXPECT_EQ(r.m_uPayload, 3u);
    r = callOk("clamp", {floatValue(0.5f), intValue(0), intValue(1)});
    EXPECT_EQ(r.m_uKind, VK_FLOAT);
    EXPECT_EQ(r.getFloat(), 0.5f);
    r = callOk("clamp", {doubleValue(-4.0), intValue(-1), intValue(1)});
    EXPECT_EQ(r.getDouble(), -1.0);

    // min and max compare in the kind of the argument with the larger kind byte, so the int 1 wins
    // here but comes back as the double 1.0.
    r = callOk("min", {intValue(1), doubleValue(2.5)});
    EXPECT_EQ(r.m_uKind, VK_DOUBLE);
    EXPECT_EQ(r.getDouble(), 1.0);
    // The unsigned flag makes the larger kind byte: an int comparison.
    r = callOk("min", {unsignedValue(3), floatValue(2.5f)});
    // 2.5 is cut to 2 before it is compared with 3, and the result's kind no longer carries the
    // unsigned flag.
    EXPECT_EQ(r.m_uKind, VK_INT);
    EXPECT_EQ(r.m_uPayload, 2u);
    r = callOk("max", {floatValue(1.5f), intValue(-2)});
    EXPECT_EQ(r.m_uKind, VK_FLOAT);
    EXPECT_EQ(r.getFloat(), 1.5f);
    EXPECT_EQ(callOk("max", {intValue(-3), intValue(-9)}).m_uPayload, static_cast<uint64_t>(-3));
}

TEST_F(BuiltinFunctions, RandomUsesTheFifteenBitGenerator)
{
    // Seeding twice with the same number replays the sequence, so the built-in draws the value
    // already held in first.
    win::srand(1);
    const int first = win::rand();
    win::srand(1);
    const ScriptValue r = callOk("random", {intValue(9)}); // arguments are ignored
    EXPECT_EQ(r.m_uKind, VK_FLOAT);
    // The factor is given by its bits because the comparison is exact, and a rounded decimal could
    // miss by one bit.
    EXPECT_EQ(r.getFloat(), static_cast<float>(first) * std::bit_cast<float>(0x38000100u));
    for (int i = 0; i < 200; ++i)
    {
        const float x = callOk("random", {}).getFloat();
        // Both ends belong to the range: a draw of 0 gives 0.0, and the largest draw, 32767, gives
        // exactly 1.0, as the last check shows.
        EXPECT_GE(x, 0.0f);
        EXPECT_LE(x, 1.0f);
    }
    EXPECT_EQ(32767.0f * std::bit_cast<float>(0x38000100u), 1.0f);
}

TEST_F(BuiltinFunctions, TickCountFollowsTheClock)
{
    // The clock stands at 2^32 + 5, and the result keeps the low 32 bits, which are 5.
    test_support::TInstalledClock<win::CManualClock> clock(0x100000005ull);
    const ScriptValue r = callOk("GetTickCount", {});
    EXPECT_EQ(r.m_uKind, VK_INT);
    EXPECT_EQ(r.m_uPayload, 5u);
}

TEST_F(BuiltinFunctions, PrintWritesEachPrintableValue)
{
    std::string seen;
    // The hook appends to seen through the user pointer, so it has to be removed before seen goes
    // out of scope.
    win::setDebugOutputHook([](const char* text, void* user) { *static_cast<std::string*>(user) += text; }, &seen);
    char letter[] = "x";
    ScriptValue ref{};
    ref.m_uKind = VK_REF;
    static const auto funcptrType = makeSharedCCfuncptr();
    ScriptValue funcptr = typedValue(nullptr, funcptrType.get());
    // The payload is set by hand because a function value holds a number here, not an address. It
    // prints as at least four hex digits, 0x002a.
    funcptr.m_uPayload = 0x2a;
    static const auto intType = makeSharedCCint();
    ScriptValue nullText = constText(nullptr);
    ScriptValue other = typedValue(letter, intType.get()); // not a text: skipped
    ScriptValue byteChar{};
    byteChar.m_uPayload = 200;
    byteChar.m_uKind = VK_CHAR | VK_UNSIGNED;
    ScriptValue none{};
    testing::internal::CaptureStdout();
    // Of the ten arguments the reference, the null text and the int-typed cell print nothing. The
    // other seven give 1, 2.000000, x, 0x002a, 200, NULL and 0.500000 without separators.
    const ScriptValue r = callOk("print", {intValue(1), doubleValue(2.0), charBuffer(letter), ref, funcptr, nullText, other, byteChar, none, floatValue(0.5f)});
    const std::string out = testing::internal::GetCapturedStdout();
    win::setDebugOutputHook(nullptr, nullptr);
    EXPECT_EQ(seen, "12.000000x0x002a200NULL0.500000");
    EXPECT_EQ(out, seen);
    // The result counts the values printed, not the characters.
    EXPECT_EQ(r.m_uPayload, 7u);

    // A huge double prints whole.
    testing::internal::CaptureStdout();
    callOk("print", {doubleValue(1e300)});
    // 1e300 has 301 digits before the point, and the point with six decimals adds 7.
    EXPECT_EQ(testing::internal::GetCapturedStdout().size(), 301u + 7u);
}

TEST_F(BuiltinFunctions, StringFunctions)
{
    char buffer[32] = "Hello";
    EXPECT_EQ(callOk("strlen", {constText("abc")}).m_uPayload, 3u);
    // The negative result is sign-extended over the whole payload, hence the cast to 64 bits.
    EXPECT_EQ(callOk("strcmp", {constText("abc"), constText("abd")}).m_uPayload, static_cast<uint64_t>(-1));
    EXPECT_EQ(callOk("strcmp", {constText("abc"), constText("abc")}).m_uPayload, 0u);
    EXPECT_EQ(callOk("strcmp", {constText("\x80"), constText("\x7f")}).m_uPayload, 1u); // bytes compare unsigned
    // Leading blanks are skipped and reading stops at the first character that is not a digit.
    EXPECT_EQ(callOk("atoi", {constText(" -42x")}).m_uPayload, static_cast<uint64_t>(-42));

    ScriptValue r = callOk("strcat", {charBuffer(buffer), constText(", World")});
    EXPECT_STREQ(buffer, "Hello, World");
    EXPECT_EQ(r.address<char>(), buffer);
    // The types are compared by id, so they need not be the same object.
    EXPECT_EQ(r.m_pType->getQualifiedTypeId(), getCharPointerType()->getQualifiedTypeId());
    callOk("strlwr", {charBuffer(buffer)});
    EXPECT_STREQ(buffer, "hello, world");
    r = callOk("strstr", {charBuffer(buffer), constText("wor")});
    EXPECT_EQ(r.address<char>(), buffer + 7);
    EXPECT_EQ(callOk("strstr", {charBuffer(buffer), constText("xyz")}).m_uPayload, 0u);
    // The character argument is cut to its low byte, so 0x100 + 'o' still finds the first o of
    // "hello, world", at index 4.
    EXPECT_EQ(callOk("strchr", {charBuffer(buffer), intValue(0x100 + 'o')}).address<char>(), buffer + 4);
    callOk("strcpy", {charBuffer(buffer), constText("abc")});
    EXPECT_STREQ(buffer, "abc");

    // strcpy_t keeps at most n - 1 characters and always terminates.
    std::memset(buffer, 'z', sizeof buffer);
    callOk("strcpy_t", {charBuffer(buffer), constText("abcdef"), intValue(4)});
    EXPECT_STREQ(buffer, "abc");
    // Refilled so that a single written byte would show in the next check.
    std::memset(buffer, 'z', sizeof buffer);
    callOk("strcpy_t", {charBuffer(buffer), constText("abcdef"), intValue(0)});
    // A size of 0 has no room even for the terminator, so the buffer is left as it was.
    EXPECT_EQ(buffer[0], 'z');
    // The size may be a double. 10 exceeds the text's need, and the text is copied whole.
    callOk("strcpy_t", {charBuffer(buffer), constText("ab"), doubleValue(10.0)});
    EXPECT_STREQ(buffer, "ab");
}

TEST_F(BuiltinFunctions, StringFunctionsRefuseBadPointers)
{
    char buffer[16] = "text";
    ScriptValue r{};
    struct SCase
    {
        const char* m_szName;
        std::vector<ScriptValue> m_args;
    };
    static const auto intType = makeSharedCCint();
    static const auto intPointer = makePointerType(intType);
    // Points at real text but is typed as pointer to int: the type decides the refusal, not the
    // bytes behind it.
    ScriptValue notText = typedValue(buffer, intPointer.get());
    ScriptValue ref{};
    ref.m_uKind = VK_REF;
    // The rows cover null pointers, values that are no text, const destinations, a reference as a
    // size and, in the last row, one argument too many.
    const SCase cases[] = {
        {"strlen", {constText(nullptr)}},
        {"strlen", {intValue(5)}},
        {"strlen", {notText}},
        {"strcmp", {constText("a"), constText(nullptr)}},
        {"strcpy", {constText(buffer), constText("a")}}, // const destination
        {"strcpy", {charBuffer(nullptr), constText("a")}},
        {"strcpy", {charBuffer(buffer), constText(nullptr)}},
        {"strcat", {charBuffer(nullptr), constText("a")}},
        {"strcpy_t", {charBuffer(buffer), constText("a"), ref}},
        {"strcpy_t", {charBuffer(buffer), constText(nullptr), intValue(4)}},
        {"strlwr", {constText(buffer)}},
        {"strlwr", {charBuffer(nullptr)}},
        {"strstr", {constText(nullptr), constText("a")}},
        {"strchr", {constText(nullptr), intValue('a')}},
        {"atoi", {constText(nullptr)}},
        {"strlen", {constText("a"), constText("b")}},
    };
    for (const SCase& c : cases)
        EXPECT_FALSE(call(c.m_szName, c.m_args, r)) << c.m_szName;
    // None of the refused calls may have written to the buffer before failing.
    EXPECT_STREQ(buffer, "text");
}

TEST_F(BuiltinFunctions, WritesIntoTheTemporaryAreaStayInsideIt)
{
    // A buffer at the area's end: the built-ins know its room.
    m_context.m_iTempUsed = CExpVMContext::kTempAreaSize - 8;
    // Eight bytes remain from here to the end of the area.
    char* tail = reinterpret_cast<char*>(m_context.m_aTemp.data() + m_context.m_iTempUsed);
    ScriptValue r{};
    // Seven characters and the terminator fill the eight bytes exactly; one more character is
    // refused.
    EXPECT_TRUE(call("strcpy", {charBuffer(tail), constText("1234567")}, r));
    EXPECT_FALSE(call("strcpy", {charBuffer(tail), constText("12345678")}, r));
    EXPECT_FALSE(call("strcat", {charBuffer(tail), constText("x")}, r));
    // The size argument is checked against the room, not the text's length: "x" needs two bytes,
    // but a size of 9 is still refused.
    EXPECT_FALSE(call("strcpy_t", {charBuffer(tail), constText("x"), intValue(9)}, r));
    // Nine digits and the terminator need ten bytes.
    EXPECT_FALSE(call("sprintf", {charBuffer(tail), constText("%d"), intValue(123456789)}, r));
    EXPECT_FALSE(call("memset", {charBuffer(tail), intValue(0), intValue(9)}, r));
    // The refusals come before any write, so the text of the one successful copy is still whole.
    EXPECT_STREQ(tail, "1234567");
}

TEST_F(BuiltinFunctions, SprintfConvertsEachArgumentByItsConversion)
{
    char buffer[128];
    ScriptValue r = callOk("sprintf", {charBuffer(buffer), constText("%s=%d %5.2f %x %c %u%%"), constText("n"), intValue(-3),
                                      floatValue(1.5f), intValue(255), intValue('A'), unsignedValue(4000000000u)});
    EXPECT_EQ(r.m_uKind, VK_INT);
    // Success answers 1, unlike the C function, which gives the number of characters.
    EXPECT_EQ(r.m_uPayload, 1u);
    EXPECT_STREQ(buffer, "n=-3  1.50 ff A 4000000000%");

    // A known text in the destination shows at the end that no failed call touched it.
    std::strcpy(buffer, "kept");
    ScriptValue failed{};
    // Mismatched kinds, %n, missing arguments and bad destinations fail.
    EXPECT_FALSE(call("sprintf", {charBuffer(buffer), constText("%d"), doubleValue(1.0)}, failed));
    EXPECT_FALSE(call("sprintf", {charBuffer(buffer), constText("%f"), intValue(1)}, failed));
    EXPECT_FALSE(call("sprintf", {charBuffer(buffer), constText("%n"), charBuffer(buffer)}, failed));
    EXPECT_FALSE(call("sprintf", {charBuffer(buffer), constText("%d %d"), intValue(1)}, failed));
    EXPECT_FALSE(call("sprintf", {constText(buffer), constText("x")}, failed));
    EXPECT_FALSE(call("sprintf", {charBuffer(buffer)}, failed));
    // The address flag says that the pointer itself still lies in a cell. sprintf refuses such a
    // destination, whereas memset loads the pointer first.
    ScriptValue lvalue = charBuffer(buffer);
    lvalue.m_uKind |= VK_ADDRESS;
    EXPECT_FALSE(call("sprintf", {lvalue, constText("x")}, failed));
    // The text uses none of the nine extra values, and formatting alone would ignore them, so it
    // is their number that is refused. The first call passes with six.
    std::vector<ScriptValue> tooMany = {charBuffer(buffer), constText("x")};
    for (int i = 0; i < 9; ++i)
        tooMany.push_back(intValue(i));
    EXPECT_FALSE(call("sprintf", tooMany, failed));
    EXPECT_STREQ(buffer, "kept");
}

TEST_F(BuiltinFunctions, MemoryFunctions)
{
    // Shared by the pointer and array types below, which differ in what they know: the array
    // carries its size of 8, the pointer has none to check a count against.
    static const auto byteType = makeSharedCCbyte();
    unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char other[8] = {1, 2, 3, 9, 5, 6, 7, 8};
    auto pointerType = makePointerType(byteType);
    auto arrayType = std::make_shared<CCTypedef>(byteType, 8);
    ScriptValue r = intValue(99);
    // The fill value is cut to its low byte, 0x1AB to 0xAB, and three bytes are written, so
    // bytes[3] keeps its 4.
    EXPECT_TRUE(call("memset", {typedValue(bytes, pointerType.get()), intValue(0x1AB), intValue(3)}, r));
    EXPECT_EQ(r.m_uPayload, 99u); // no result
    EXPECT_EQ(bytes[2], 0xAB);
    EXPECT_EQ(bytes[3], 4);
    // A pointer still in its storage cell is loaded first.
    unsigned char* cell = bytes;
    EXPECT_TRUE(call("memset", {typedValue(&cell, pointerType.get(), VK_ADDRESS), intValue(7), intValue(1)}, r));
    EXPECT_EQ(bytes[0], 7);
    // An array's size is known: a count beyond it fails.
    EXPECT_TRUE(call("memset", {typedValue(bytes, arrayType.get()), intValue(1), intValue(8)}, r));
    EXPECT_FALSE(call("memset", {typedValue(bytes, arrayType.get()), intValue(1), intValue(9)}, r));
    // A negative count fails even for a plain pointer, as do a null address and a value that is no
    // pointer.
    EXPECT_FALSE(call("memset", {typedValue(bytes, pointerType.get()), intValue(1), intValue(-1)}, r));
    EXPECT_FALSE(call("memset", {typedValue(nullptr, pointerType.get()), intValue(1), intValue(1)}, r));
    EXPECT_FALSE(call("memset", {intValue(5), intValue(1), intValue(1)}, r));

    // The memset calls above overwrote the array. Copying other and putting 4 back at index 3
    // leaves one difference, 4 against 9.
    std::memcpy(bytes, other, sizeof bytes);
    bytes[3] = 4;
    r = callOk("memcmp", {typedValue(bytes, pointerType.get()), typedValue(other, pointerType.get()), intValue(8)});
    // Only the sign is checked, because memcmp promises no particular magnitude.
    EXPECT_LT(static_cast<int32_t>(r.m_uPayload), 0);
    // The first three bytes are equal; the difference at index 3 lies outside the count.
    EXPECT_EQ(callOk("memcmp", {typedValue(bytes, pointerType.get()), typedValue(other, pointerType.get()), intValue(3)}).m_uPayload, 0u);
    EXPECT_FALSE(call("memcmp", {typedValue(bytes, pointerType.get()), typedValue(nullptr, pointerType.get()), intValue(1)}, r));
    EXPECT_FALSE(call("memcmp", {typedValue(bytes, pointerType.get()), typedValue(other, pointerType.get()), intValue(-2)}, r));
    // The array's known size of 8 limits the count, although the other side is a plain pointer.
    EXPECT_FALSE(call("memcmp", {typedValue(bytes, arrayType.get()), typedValue(other, pointerType.get()), intValue(9)}, r));
}

TEST_F(BuiltinFunctions, HeapBlocksBelongToTheInstance)
{
    ScriptValue block = callOk("malloc", {intValue(16)});
    // Asserted, because the block is written to below.
    ASSERT_NE(block.m_uPayload, 0u);
    EXPECT_EQ(block.m_uKind, VK_TYPED);
    // The result is a pointer to void, which the type system holds as a typedef over the void
    // type.
    EXPECT_EQ(block.m_pType->getTypeCode(), TC_TYPEDEF);
    EXPECT_EQ(block.m_pType->getBaseType()->getTypeCode(), TC_VOID);
    std::memset(block.address<void>(), 1, 16);

    // From here on the old address must not be used; later lines take only the type from block.
    ScriptValue grown = callOk("realloc", {block, intValue(4096)});
    ASSERT_NE(grown.m_uPayload, 0u);
    EXPECT_EQ(grown.m_pType, block.m_pType);
    // Index 15 is the last byte of the first 16, so its value shows that the contents came along.
    EXPECT_EQ(grown.address<unsigned char>()[15], 1);

    ScriptValue r{};
    // Storage on the stack that the instance did not hand out, so neither free nor realloc may
    // accept it.
    unsigned char foreign[4];
    EXPECT_FALSE(call("free", {typedValue(foreign, block.m_pType)}, r));
    EXPECT_FALSE(call("realloc", {typedValue(foreign, block.m_pType), intValue(8)}, r));
    // Freeing null succeeds and does nothing, as in C.
    EXPECT_TRUE(call("free", {typedValue(nullptr, block.m_pType)}, r));
    EXPECT_TRUE(call("free", {grown}, r));
    EXPECT_FALSE(call("free", {grown}, r)); // no longer the instance's

    // Argument types: an int size, a pointer (not an array).
    EXPECT_FALSE(call("malloc", {unsignedValue(4)}, r));
    // The size has to be exactly VK_INT, so neither the unsigned flag nor a double gets through.
    EXPECT_FALSE(call("malloc", {doubleValue(4.0)}, r));
    auto arrayType = std::make_shared<CCTypedef>(makeSharedCCbyte(), 4);
    EXPECT_FALSE(call("free", {typedValue(foreign, arrayType.get())}, r));
    // realloc of null allocates.
    ScriptValue fresh = callOk("realloc", {typedValue(nullptr, block.m_pType), intValue(8)});
    EXPECT_NE(fresh.m_uPayload, 0u);
    EXPECT_TRUE(call("free", {fresh}, r));
}

TEST_F(BuiltinFunctions, TstructIstypeDir)
{
    ScriptValue t = callOk("tstruct", {intValue(1)});
    // The result is a cell rather than a loaded value: its payload is the address of the
    // structure, which is why the floats can be read through it.
    EXPECT_EQ(t.m_uKind, VK_TYPED | VK_ADDRESS);
    ASSERT_NE(t.m_pType, nullptr);
    EXPECT_EQ(t.m_pType->getFullName(), "tstruct");
    const float* xyz = t.address<float>();
    EXPECT_EQ(xyz[0], 0.0f);
    EXPECT_EQ(xyz[1], 1.0f);
    EXPECT_EQ(xyz[2], 2.0f);
    // Three floats of four bytes.
    EXPECT_EQ(t.m_pType->getSize(), 12u);
    // The area exhausted: the call fails with error 3.
    m_context.m_iTempUsed = CExpVMContext::kTempAreaSize - 8;
    ScriptValue r{};
    // The structure needs 12 bytes and only 8 are left.
    EXPECT_FALSE(call("tstruct", {}, r));

    // TINT is a value that stands for a type, taken from the registry's variables as a script
    // would name it.
    const ScriptValue tint = *CExpBuiltins::global().getVariableTable()[CExpBuiltins::global().findVariable("TINT")];
    EXPECT_EQ(callOk("istype", {intValue(3), tint}).m_uPayload, 1u);
    // The unsigned flag counts in the comparison, so an unsigned int is not a TINT.
    EXPECT_EQ(callOk("istype", {unsignedValue(3), tint}).m_uPayload, 0u);
    ScriptValue ref{};
    ref.m_uKind = VK_REF;
    // A reference as the type gives a plain 0, but a reference as the value makes the call fail.
    EXPECT_EQ(callOk("istype", {intValue(3), ref}).m_uPayload, 0u);
    EXPECT_FALSE(call("istype", {ref, tint}, r));

    const ScriptValue dir = callOk("dir", {});
    EXPECT_EQ(dir.m_uKind, VK_TYPED);
    EXPECT_EQ(dir.m_pType->getQualifiedTypeId(), getConstCharPointerType()->getQualifiedTypeId());
    // dir lists the merged registry of the compiler, constructors included, not the global one.
    // The contents are compared, not the pointers.
    EXPECT_EQ(std::string(dir.address<const char>()), m_compiler.getRegistry().getDescription());
}

TEST_F(BuiltinFunctions, ErrorReportsItsTextAndFails)
{
    ScriptValue r{};
    EXPECT_FALSE(call("__error", {constText("engine on fire")}, r));
    ASSERT_EQ(reported().size(), 1u);
    // The prefix is the name the fixture put into the unit's includes. The unit has no code, and
    // the parentheses hold no line number.
    EXPECT_EQ(reported()[0], "scripts\\native.s (): engine on fire");
    // An argument that is no text, or a null one, fails as well but adds no report, so the count
    // stays at 1.
    EXPECT_FALSE(call("__error", {intValue(1)}, r));
    EXPECT_FALSE(call("__error", {constText(nullptr)}, r));
    EXPECT_EQ(reported().size(), 1u);
}

TEST_F(BuiltinFunctions, VaArgReadsTheRunningFunctionsArguments)
{
    // A function frame as CALL and SP_STORE_LEVEL leave it: the arguments,
    // then the return word; the level record saves frameTop below them.
    m_context.pushFrame(intValue(30)); // argument 2
    // Pushed from last to first, so that argument 0 ends up next to the return word.
    m_context.pushFrame(intValue(20)); // argument 1
    m_context.pushFrame(intValue(10)); // argument 0
    m_context.pushFrame(intValue(0));  // return word
    m_context.m_pScope = &m_context.m_aScopes[1];
    m_context.m_iScopeDepth = 2;
    // The frame stack grows downwards and the entry above the saved top is the return word, so
    // argument n lies at the saved top + 2 + n. The later calls push arguments of their own, which
    // moves the context's top but not this saved one.
    m_context.m_pScope->m_iFrameTop = m_context.m_iFrameTop;
    m_context.m_pScope->m_uIsLevel = 1;
    EXPECT_EQ(callOk("va_arg", {intValue(0)}).m_uPayload, 10u);
    EXPECT_EQ(callOk("va_arg", {intValue(2)}).m_uPayload, 30u);

    // From an inner block the function's level record is found below.
    m_context.m_pScope = &m_context.m_aScopes[2];
    m_context.m_iScopeDepth = 3;
    // A different top in the block's record: counting from it would give a wrong argument, so
    // reading 20 shows that the function's record was used.
    m_context.m_pScope->m_iFrameTop = m_context.m_iFrameTop - 2;
    m_context.m_pScope->m_uIsLevel = 0;
    EXPECT_EQ(callOk("va_arg", {intValue(1)}).m_uPayload, 20u);

    ScriptValue r{};
    EXPECT_FALSE(call("va_arg", {intValue(2000)}, r)); // beyond the frame stack
    EXPECT_FALSE(call("va_arg", {intValue(-30)}, r)); // above the used part
    EXPECT_FALSE(call("va_arg", {doubleValue(1.0)}, r));
    // With this flag cleared neither record marks a function, and the search ends without a frame
    // to read from.
    m_context.m_aScopes[1].m_uIsLevel = 0;
    EXPECT_FALSE(call("va_arg", {intValue(0)}, r)); // no function level
}
