/*
 * Checks how literal text becomes a kind and a 64-bit payload, and how a creator turns names into
 * reference objects that can be loaded or invoked. The literal tests call the parse functions
 * directly, while the reference tests go through CTestCreator, which makes objects from one
 * prototype for each kind. A symbol table has to be set before an ordinary kind can be created,
 * because the table interns the object and owns it. Global names also need a context bound to the
 * registry before their loads and calls succeed.
 */
#include "script/ReferenceCreator.h"
#include "script/ReferenceLiteral.h"
#include "script/TypesTypedef.h"
#include "script/VMContext.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace
{
// A compiler stand-in: "ext_func" and "sin" are external functions of the
// unit, "ext_var" an external variable.
class CTestCreator : public CReferenceCreator
{
public:
    // Returns 1 for a function name and 0 for anything else. That answer lets a REF_GLOBAL_FUNC
    // request for "ext_func" end as a REF_EXTERN_FUNC object, whereas "ext_var" gets 0 here and is
    // recognised by isKnownName.
    int findTypeKind(const char* name) override
    {
        // The copy makes the comparisons below work on characters rather than on pointers. The
        // name must not be null.
        const std::string text = name;
        return text == "ext_func" || text == "sin" ? 1 : 0;
    }
    bool isKnownName(const char* name) override { return std::string(name) == "ext_var"; }
};

// Ignores the argument values and returns ten times their count, so a test can tell from the
// result that the call arrived with the right count: two arguments give 20.
bool registryFunction(ScriptValue*, int32_t count, ScriptValue* result, CExpVMContext*)
{
    // The cast comes first, so the product is computed in 64 bits.
    result->m_uPayload = static_cast<uint64_t>(count) * 10;
    result->m_uKind = VK_INT;
    return true;
}
} // namespace

// Covers what each form of non-string literal yields, including malformed ones, which still give a
// kind and a payload instead of an error.
TEST(ReferenceLiteral, LiteralValues)
{
    struct Case
    {
        const char* text;
        uint8_t kind;
        // The raw 64 bits. A double is stored as its bit pattern, and a float as its 32-bit
        // pattern with the upper half zero.
        uint64_t payload;
    };
    // The order of the checks shows in the rows. "0xfe" stays an integer although it contains an
    // e, so the hex prefix outranks the exponent, while a bare "e" has no prefix and counts as a
    // double of value 0. The prefixes are case sensitive: "0x1F" is unsigned and "0X1f" is not.
    // The character 0xff is -1 as a signed char, and widening it with its sign sets all 64 bits.
    const Case cases[] = {
        {"NULL", VK_NULL, 0},
        {"0x1F", VK_INT | VK_UNSIGNED, 31},
        {"0xfe", VK_INT | VK_UNSIGNED, 254},
        {"0xFFFFFFFF", VK_INT | VK_UNSIGNED, 0xFFFFFFFF},
        {"0x123456789", VK_INT | VK_UNSIGNED, 0x23456789}, // the low 32 bits
        {"0x", VK_INT | VK_UNSIGNED, 0},
        {"0xzz", VK_INT | VK_UNSIGNED, 0},
        {"0b101", VK_CHAR | VK_UNSIGNED, 5},
        {"0b111111111", VK_CHAR | VK_UNSIGNED, 0xFF}, // the low 8 bits
        {"0b", VK_CHAR | VK_UNSIGNED, 0},
        {"010", VK_INT, 8},
        {"0", VK_INT, 0},
        {"42", VK_INT, 42},
        {"0X1f", VK_INT, 31}, // no unsigned hex form: a long in automatic base
        {"09", VK_INT, 0},    // octal stops at 9
        {"12abc", VK_INT, 12},
        {"abc", VK_INT, 0},
        {"", VK_INT, 0},
        {"'a'", VK_CHAR, 'a'},
        {"''", VK_CHAR, 0},
        {"'", VK_CHAR, 0},
        {"'ab'", VK_CHAR, 'a'},
        {"'\\n'", VK_CHAR, 10},
        {"'\\xff'", VK_CHAR, ~0ull}, // signed character
        {"1.5", VK_DOUBLE, std::bit_cast<uint64_t>(1.5)},
        {"2e3", VK_DOUBLE, std::bit_cast<uint64_t>(2000.0)},
        {".25", VK_DOUBLE, std::bit_cast<uint64_t>(0.25)},
        {"1e999", VK_DOUBLE, std::bit_cast<uint64_t>(std::numeric_limits<double>::infinity())},
        {"1.5f", VK_FLOAT, std::bit_cast<uint32_t>(1.5f)},
        {"2e3f", VK_FLOAT, std::bit_cast<uint32_t>(2000.0f)},
        {"1.x", VK_DOUBLE, std::bit_cast<uint64_t>(1.0)},
        {"e", VK_DOUBLE, 0},
    };
    for (const Case& c : cases)
    {
        // All rows share the same checks, so the trace is what names the failing literal.
        SCOPED_TRACE(c.text);
        const SLiteral literal = parseLiteral(c.text);
        // Holds for the empty text and the single quote forms too: only a double quote starts a
        // string.
        EXPECT_FALSE(literal.m_bString);
        EXPECT_EQ(literal.m_uKind, c.kind);
        EXPECT_EQ(literal.m_uPayload, c.payload);
    }
}

// Decimal literals mean a 32-bit long wherever the program runs: values past
// the int range saturate instead of wrapping or growing to 64 bits, so
// compiled units and scripts behave the same on every platform.
TEST(ReferenceLiteral, DecimalLiteralsSaturateAt32Bits)
{
    struct Case
    {
        const char* text;
        int32_t value;
    };
    // 4294967296 is 2 to the power 32, so wrapping would give 0 where INT32_MAX is expected. In
    // the same way octal 037777777777 would turn into -1 if its 32 bits were simply reinterpreted.
    const Case cases[] = {
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"4294967296", INT32_MAX},
        {"99999999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"037777777777", INT32_MAX}, // octal 0xFFFFFFFF
        {"-5", -5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const SLiteral literal = parseLiteral(c.text);
        EXPECT_EQ(literal.m_uKind, VK_INT);
        // The expected value is widened with its sign: -5 must fill the payload as
        // 0xFFFFFFFFFFFFFFFB. A payload of 0x00000000FFFFFFFB would fail, although its low half is
        // the same.
        EXPECT_EQ(literal.m_uPayload, static_cast<uint64_t>(static_cast<int64_t>(c.value)));
    }
    // The unsigned parser has its own upper limit, 4294967295. A minus sign is accepted and
    // negates modulo 2 to the power 32, so "-1" reaches the same value without overflowing.
    EXPECT_EQ(parseUnsignedLong32("4294967296", 10), UINT32_MAX);
    EXPECT_EQ(parseUnsignedLong32("-1", 10), UINT32_MAX);
    // The number needs more than 64 bits, so it is clamped as well.
    EXPECT_EQ(parseUnsignedLong64("0x1ffffffffffffffff", 16), UINT64_MAX);
    // Base 0 lets the prefix choose the base, after leading blanks and a sign have been skipped.
    EXPECT_EQ(parseSignedLong32("  +0x10", 0), 16);
}

// Fixes how many characters a numeric escape takes and in which base it is read, since both differ
// from C.
TEST(ReferenceLiteral, EveryEscape)
{
    struct Case
    {
        const char* text;
        const char* result;
        size_t length; // the result may hold a zero
    };
    // A numeric escape collects at most four characters after the backslash, and the first one
    // picks the base: x for hex, 0 for octal, any other digit for decimal. In "\\12345" the digits
    // 1234 are taken, which is 0x4D2; the low byte 0xD2 is kept and the 5 stays as text. In
    // "\\x414" the value 0x414 is likewise cut to 0x14.
    const Case cases[] = {
        {"\\n", "\n", 1},
        {"\\t", "\t", 1},
        {"\\\"", "\"", 1},
        {"\\r", "\r", 1},
        {"\\\\", "\\", 1},
        {"\\'", "'", 1},
        {"\\a", "a", 1}, // a, b, f and v give the letters themselves
        {"\\b", "b", 1},
        {"\\f", "f", 1},
        {"\\?", "?", 1},
        {"\\v", "v", 1},
        {"\\q", "\\q", 2}, // unknown: kept
        {"\\x41", "A", 1},
        {"\\101", "e", 1},  // decimal 101
        {"\\0101", "A", 1}, // octal 101, four characters collected
        {"\\x4A", "\x04" "A", 2}, // uppercase digits are not collected
        {"\\x414", "\x14", 1},    // four characters, the x among them
        {"\\x41g", "Ag", 2},
        {"\\12345", "\xD2" "5", 2}, // decimal 1234, low 8 bits
        {"\\0", "\0", 1},
        {"\\x", "\0", 1},
        {"\\9z", "\x09z", 2},
        {"a\\\\n", "a\\n", 3}, // the replaced backslash is not read again
        {"end\\", "end\\", 4},
        {"\\n\\t\\x41!b", "\n\tA!b", 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // replaceEscapes edits its argument in place, so each row needs a copy of its own.
        std::string text = c.text;
        replaceEscapes(text);
        // The explicit length keeps an embedded zero. Built from the pointer alone, the expected
        // text for "\\0" would be empty.
        EXPECT_EQ(text, std::string(c.result, c.length));
    }

    // For a string, parseLiteral removes the quotes, replaces the escapes and leaves the result in
    // m_sText.
    const SLiteral literal = parseLiteral("\"a\\tb\\x41\"");
    EXPECT_TRUE(literal.m_bString);
    EXPECT_EQ(literal.m_uKind, VK_TYPED);
    EXPECT_EQ(literal.m_sText, "a\tbA");
    // A lone quote counts as an opened string with no content, just like the empty pair below.
    EXPECT_EQ(parseLiteral("\"").m_sText, "");
    EXPECT_EQ(parseLiteral("\"\"").m_sText, "");
}

TEST(Reference, ConstantsLoadTheirValue)
{
    CTestCreator creator;
    // Declared after the creator and therefore destroyed before it, so the creator that the
    // references point back to still exists when the table goes.
    SExpSymbolTable unit;
    creator.setSymbolTable(&unit);

    CExpReference* text = creator.createReference(REF_CONST, "\"hi\\n\"");
    ASSERT_NE(text, nullptr);
    ScriptValue value{};
    // A constant carries its own value, so it loads without a context. Global variables do not, as
    // a later test shows.
    ASSERT_TRUE(text->load(value, nullptr));
    EXPECT_EQ(value.m_uKind, VK_TYPED);
    // Types are compared by address, so load has to hand out the shared type object and not an
    // equal copy.
    EXPECT_EQ(value.m_pType, getConstCharPointerType().get());
    EXPECT_STREQ(value.address<const char>(), "hi\n");
    // The name keeps the source spelling with its quotes and backslash; only the loaded text is
    // decoded.
    EXPECT_EQ(text->getName().text(), "\"hi\\n\"");

    CExpReference* number = creator.createReference(REF_CONST, "0x10");
    ASSERT_NE(number, nullptr);
    ScriptValue n{};
    // Set beforehand, so that an untouched type can be told from a cleared one.
    n.m_pType = getCharPointerType().get();
    ASSERT_TRUE(number->load(n, nullptr));
    EXPECT_EQ(n.m_uKind, VK_INT | VK_UNSIGNED);
    EXPECT_EQ(n.m_uPayload, 16u);
    EXPECT_EQ(n.m_pType, getCharPointerType().get()); // only typed constants set the type
    EXPECT_EQ(number->getRefKind(), REF_CONST);
    EXPECT_EQ(number->getScopeKind(), SCOPE_CONST);

    // "NULLx" is not the null constant.
    ScriptValue notNull{};
    // The text has to match NULL as a whole. With the extra letter it is read as a number.
    ASSERT_TRUE(creator.createReference(REF_CONST, "NULLx")->load(notNull, nullptr));
    EXPECT_EQ(notNull.m_uKind, VK_INT);

    // A very long literal neither crashes nor loses its saturation.
    const std::string longNumber(5000, '9');
    ScriptValue big{};
    ASSERT_TRUE(creator.createReference(REF_CONST, longNumber.c_str())->load(big, nullptr));
    EXPECT_EQ(big.m_uPayload, static_cast<uint64_t>(INT32_MAX));
    // The text ends in a backslash and has no closing quote, so both the length and the unfinished
    // end are exercised.
    const std::string longText = "\"" + std::string(10000, 'x') + "\\";
    ASSERT_NE(creator.createReference(REF_CONST, longText.c_str()), nullptr);
}

// Interning means that the same scope and name in the same table return the same pointer, so
// callers may compare references by address.
TEST(Reference, InterningPerUnit)
{
    CTestCreator creator;
    SExpSymbolTable first, second;

    // Without a unit nothing is interned.
    EXPECT_EQ(creator.createReference(REF_LOCAL, "x"), nullptr);

    creator.setSymbolTable(&first);
    CExpReference* local = creator.createReference(REF_LOCAL, "x");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(creator.createReference(REF_LOCAL, "x"), local);
    EXPECT_EQ(creator.findReference(REF_LOCAL, "x"), local);
    // findReference only looks up; a name that was not created before gives null.
    EXPECT_EQ(creator.findReference(REF_LOCAL, "y"), nullptr);
    // Another kind of another scope is another object.
    CExpReference* member = creator.createReference(REF_MEMBER, "x");
    ASSERT_NE(member, nullptr);
    EXPECT_NE(member, local);
    // No prototype exists for kind 99, so neither creating nor finding can succeed.
    EXPECT_EQ(creator.createReference(99, "x"), nullptr);
    EXPECT_EQ(creator.findReference(99, "x"), nullptr);

    // From here on new references go into the second table. The first one keeps its objects, so
    // both "x" references are alive when their addresses are compared.
    creator.setSymbolTable(&second);
    CExpReference* other = creator.createReference(REF_LOCAL, "x");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, local);

    // The unit owns its references: clearing the table deletes them.
    first.clear();
    EXPECT_TRUE(first.m_scopes.empty());
    // This also detaches the current table, so setSymbolTable has to be called again before
    // another ordinary reference is created.
    creator.clearListedReferences();
    EXPECT_EQ(creator.getSymbolTable(), nullptr);
}

TEST(Reference, KindsScopesAndInitialFields)
{
    CTestCreator creator;
    SExpSymbolTable unit;
    creator.setSymbolTable(&unit);
    struct Case
    {
        // The kind asked for. The object may report a different one, which is why refKind is a
        // separate field.
        int kind;
        const char* name;
        int refKind;
        int scope;
        bool function;
    };
    // "TINT" is requested as a global function but is a variable in the registry, so the result
    // reports REF_GLOBAL_VAR. All the global and external kinds share SCOPE_GLOBAL, and only the
    // local and external function rows count as functions.
    const Case cases[] = {
        {REF_CONST, "1", REF_CONST, SCOPE_CONST, false},
        {REF_MEMBER, "m", REF_MEMBER, SCOPE_MEMBER, false},
        {REF_LOCAL, "l", REF_LOCAL, SCOPE_LOCAL, false},
        {REF_LOCAL_FUNC, "f", REF_LOCAL_FUNC, SCOPE_LOCAL_FUNC, true},
        {REF_STATIC, "s", REF_STATIC, SCOPE_STATIC, false},
        {REF_GLOBAL_FUNC, "TINT", REF_GLOBAL_VAR, SCOPE_GLOBAL, false},
        {REF_GLOBAL_VAR, "STR_SZ", REF_GLOBAL_VAR, SCOPE_GLOBAL, false},
        {REF_EXTERN_FUNC, "e1", REF_EXTERN_FUNC, SCOPE_GLOBAL, true},
        {REF_EXTERN_VAR, "v1", REF_EXTERN_VAR, SCOPE_GLOBAL, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CExpReference* reference = creator.createReference(c.kind, c.name);
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(reference->getRefKind(), c.refKind);
        EXPECT_EQ(reference->getScopeKind(), c.scope);
        EXPECT_EQ(reference->isFunction(), c.function);
        EXPECT_FALSE(reference->isAnonymous());
        EXPECT_EQ(reference->getFunction(), nullptr);
        EXPECT_EQ(reference->getCreator(), &creator);
    }
    // The cast relies on the loop above, which has already checked that this name gives a
    // REF_LOCAL object.
    auto* local = static_cast<CReferenceCreator::CLocalRef*>(creator.findReference(REF_LOCAL, "l"));
    EXPECT_EQ(local->getSlot(), 1);
    EXPECT_EQ(local->getFlag(), 0);
    // A static starts at slot -1, unlike a local, which starts at 1.
    EXPECT_EQ(static_cast<CReferenceCreator::CStaticRef*>(creator.findReference(REF_STATIC, "s"))->getSlot(), -1);
    EXPECT_EQ(static_cast<CLocalFuncRef*>(creator.findReference(REF_LOCAL_FUNC, "f"))->getFunctionNumber(), 0u);

    // Names to be resolved by the machine load as reference values.
    for (int kind : {REF_MEMBER, REF_LOCAL, REF_STATIC, REF_LOCAL_FUNC, REF_EXTERN_FUNC})
    {
        SCOPED_TRACE(kind);
        // The names have to be those of the table above, because findReference does not create
        // missing ones.
        CExpReference* reference = creator.findReference(kind, kind == REF_MEMBER ? "m" : kind == REF_LOCAL ? "l" : kind == REF_STATIC ? "s" : kind == REF_LOCAL_FUNC ? "f" : "e1");
        ASSERT_NE(reference, nullptr);
        ScriptValue value{};
        value.m_pType = getCharPointerType().get();
        ASSERT_TRUE(reference->load(value, nullptr));
        EXPECT_EQ(value.m_uKind, VK_REF | VK_ADDRESS);
        // The payload is the address of the reference itself, so the loaded value is usable only
        // while the symbol table keeps that object.
        EXPECT_EQ(value.address<CExpReference>(), reference);
        // One comparison covers both outcomes: the member has to end with a null type, and the
        // other kinds have to keep the type that was set before the load.
        EXPECT_EQ(value.m_pType == nullptr, kind == REF_MEMBER); // a member clears the type
    }
    ScriptValue none{};
    // An external variable does not fall back to a reference value; its load reports failure.
    EXPECT_FALSE(creator.findReference(REF_EXTERN_VAR, "v1")->load(none, nullptr));
}

TEST(Reference, GlobalNamesResolveRegistryFirstThenExternals)
{
    // A name of its own: the global registry already holds the built-ins.
    CTestCreator creator;
    // The returned index is what the reference must report later, and a negative one would mean
    // that the function was not added.
    const int32_t function = creator.getRegistry().addFunction("test_sin", registryFunction, "fRad");
    ASSERT_GE(function, 0);
    SExpSymbolTable unit;
    creator.setSymbolTable(&unit);

    // "test_sin" is a registry function and an external of the unit: registry wins.
    CExpReference* sine = creator.createReference(REF_GLOBAL_FUNC, "test_sin");
    ASSERT_NE(sine, nullptr);
    EXPECT_EQ(sine->getRefKind(), REF_GLOBAL_FUNC);
    EXPECT_EQ(static_cast<CGlobalFuncRef*>(sine)->getIndex(), function);

    CExpReference* external = creator.createReference(REF_GLOBAL_FUNC, "ext_func");
    ASSERT_NE(external, nullptr);
    EXPECT_EQ(external->getRefKind(), REF_EXTERN_FUNC);
    // The first external function of the unit gets index 0. Variables are numbered separately, so
    // "ext_var" starts at 0 as well.
    EXPECT_EQ(static_cast<CExternFuncRef*>(external)->getIndex(), 0);
    // One name, one reference of the global scope, whichever kind asks.
    EXPECT_EQ(creator.createReference(REF_GLOBAL_FUNC, "ext_func"), external);
    EXPECT_EQ(creator.createReference(REF_EXTERN_FUNC, "ext_func"), external);

    CExpReference* variable = creator.createReference(REF_GLOBAL_FUNC, "ext_var");
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(variable->getRefKind(), REF_EXTERN_VAR);
    EXPECT_EQ(static_cast<CExternVarRef*>(variable)->getIndex(), 0);

    EXPECT_EQ(creator.createReference(REF_GLOBAL_FUNC, "unknown"), nullptr);
    // The variable kind finds nothing under "cos", yet the next request through the same kind
    // returns sine. The difference is that "test_sin" is already interned in the global scope, and
    // that scope is searched before the kind's own lookup.
    EXPECT_EQ(creator.createReference(REF_GLOBAL_VAR, "cos"), nullptr);
    // The global scope is shared: a name interned by one global kind is the
    // answer for every other.
    EXPECT_EQ(creator.createReference(REF_GLOBAL_VAR, "test_sin"), sine);
    // The failed request for "unknown" left no entry behind.
    EXPECT_EQ(creator.findReference(REF_GLOBAL_FUNC, "unknown"), nullptr);

    // Externals are counted per unit.
    EXPECT_EQ(static_cast<CExternFuncRef*>(creator.createReference(REF_EXTERN_FUNC, "another"))->getIndex(), 1);
    EXPECT_EQ(static_cast<CExternVarRef*>(creator.createReference(REF_EXTERN_VAR, "another_var"))->getIndex(), 1);
    // Indexes 0 and 1 are taken. The repeated requests for "ext_func" returned the interned object
    // and used up no number.
    EXPECT_EQ(unit.m_iNextExternFunction, 2);
    EXPECT_EQ(unit.m_iNextExternVariable, 2);

    // isDefined of the global prototype covers every global kind.
    EXPECT_TRUE(creator.isDefinedReference(REF_GLOBAL_FUNC, "test_sin"));
    EXPECT_TRUE(creator.isDefinedReference(REF_GLOBAL_FUNC, "TINT"));
    EXPECT_TRUE(creator.isDefinedReference(REF_GLOBAL_FUNC, "ext_func"));
    EXPECT_TRUE(creator.isDefinedReference(REF_GLOBAL_FUNC, "ext_var"));
    EXPECT_FALSE(creator.isDefinedReference(REF_GLOBAL_FUNC, "unknown"));
    EXPECT_TRUE(creator.isDefinedReference(REF_GLOBAL_VAR, "STR_SZ"));
    // isDefinedReference asks the kind itself and ignores what is interned: createReference with
    // the same arguments returned sine above, and the answer here is still false.
    EXPECT_FALSE(creator.isDefinedReference(REF_GLOBAL_VAR, "test_sin"));
    EXPECT_TRUE(creator.isDefinedReference(REF_EXTERN_FUNC, "ext_func"));
    EXPECT_FALSE(creator.isDefinedReference(REF_EXTERN_FUNC, "ext_var"));
    EXPECT_TRUE(creator.isDefinedReference(REF_EXTERN_VAR, "ext_var"));
    // A local accepts whatever name it is given, because nothing has to be declared elsewhere.
    EXPECT_TRUE(creator.isDefinedReference(REF_LOCAL, "anything"));
    EXPECT_FALSE(creator.isDefinedReference(99, "anything"));

    // Calls and loads go through the context's tables.
    CExpVMContext context;
    // The context must be bound to the registry that supplied the function index, and before the
    // first call, because the reference holds only that index.
    context.bindEnvironment(&creator.getRegistry());
    ScriptValue args[2] = {};
    ScriptValue result{};
    ASSERT_TRUE(sine->invoke(args, 2, &result, &context));
    // Two arguments times ten, which proves that the count passed through the context to
    // registryFunction.
    EXPECT_EQ(result.m_uPayload, 20u);
    // Without a context there is no table in which to look up the index, so the call returns
    // false.
    EXPECT_FALSE(sine->invoke(args, 2, &result, nullptr));
    // The stock external function cannot be called even with a bound context. A host has to
    // replace its prototype, as the next test does.
    EXPECT_FALSE(external->invoke(args, 0, &result, &context));

    CExpReference* size = creator.createReference(REF_GLOBAL_FUNC, "STR_SZ");
    ASSERT_NE(size, nullptr);
    ScriptValue cell{};
    ASSERT_TRUE(size->load(cell, &context));
    // The cell holds the address of the variable and not its value, so the check below reads
    // through the pointer.
    EXPECT_EQ(cell.m_uKind, VK_TYPED | VK_ADDRESS);
    EXPECT_EQ(*cell.address<int32_t>(), 256);
    EXPECT_FALSE(size->load(cell, nullptr));
    // A context that exists but was never bound must fail in the same way as a null one.
    CExpVMContext unbound;
    EXPECT_FALSE(size->load(cell, &unbound));
}

// Replacing a prototype changes the class of every reference of that kind created afterwards.
TEST(Reference, PrototypesCanBeReplaced)
{
    class CHostExternFunc : public CExternFuncRef
    {
    public:
        using CExternFuncRef::CExternFuncRef;
        // The creator makes new references by calling this on the prototype. It must build its own
        // class; if the inherited version ran instead, the result would be a plain CExternFuncRef
        // and the override of invoke would be lost.
        std::unique_ptr<CExpReference> createFor(CReferenceCreator* creator, const SHashedName& name) const override
        {
            return std::make_unique<CHostExternFunc>(creator, name);
        }
        bool invoke(ScriptValue*, int32_t, ScriptValue*, CExpVMContext*) override { return true; }
    };
    CTestCreator creator;
    // Read before the exchange. The pointer stays valid afterwards because replacePrototype passes
    // ownership of the old object to the caller.
    const CExpReference* previous = creator.getPrototype(REF_EXTERN_FUNC);
    std::unique_ptr<CExpReference> replaced = creator.replacePrototype(std::make_unique<CHostExternFunc>(&creator, SHashedName()));
    EXPECT_EQ(replaced.get(), previous);
    EXPECT_EQ(static_cast<CExternFuncRef*>(replaced.get())->getIndex(), -1); // an empty name takes no index

    SExpSymbolTable unit;
    creator.setSymbolTable(&unit);
    // The request is for the global kind, so this also shows that resolving to an external
    // function uses the replaced prototype.
    CExpReference* external = creator.createReference(REF_GLOBAL_FUNC, "ext_func");
    ASSERT_NE(external, nullptr);
    EXPECT_NE(dynamic_cast<CHostExternFunc*>(external), nullptr);
    // Null arguments are fine here because the override reads none of them.
    EXPECT_TRUE(external->invoke(nullptr, 0, nullptr, nullptr));

    // Reports a kind for which the creator has no place, although it is otherwise an ordinary
    // member reference.
    class CUnknownKind : public CMemberRef
    {
    public:
        using CMemberRef::CMemberRef;
        int getRefKind() const override { return 42; }
    };
    // The prototype is refused and null is returned, so a null result means that nothing was
    // replaced. The lookup of 42 below confirms that it was not stored.
    EXPECT_EQ(creator.replacePrototype(std::make_unique<CUnknownKind>(&creator, SHashedName())), nullptr);
    EXPECT_EQ(creator.getPrototype(42), nullptr);
    EXPECT_EQ(creator.getVersion(), 1);
}

// An anonymous kind skips the symbol table altogether, so equal names do not lead to equal
// objects.
TEST(Reference, AnonymousKindsAreListedNotInterned)
{
    class CAnonymous : public CMemberRef
    {
    public:
        using CMemberRef::CMemberRef;
        bool isAnonymous() const override { return true; }
        // Has to return CAnonymous again, so that the created objects answer isAnonymous in the
        // same way as the prototype.
        std::unique_ptr<CExpReference> createFor(CReferenceCreator* creator, const SHashedName& name) const override
        {
            return std::make_unique<CAnonymous>(creator, name);
        }
    };
    CTestCreator creator;
    ASSERT_NE(creator.replacePrototype(std::make_unique<CAnonymous>(&creator, SHashedName())), nullptr);
    // No unit is needed, and each request is a new object.
    CExpReference* a = creator.createReference(REF_MEMBER, "x");
    CExpReference* b = creator.createReference(REF_MEMBER, "x");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    // Nothing was interned, so the pointers returned by createReference are the only way to reach
    // these objects.
    EXPECT_EQ(creator.findReference(REF_MEMBER, "x"), nullptr);
    // Treat a and b as gone after this call.
    creator.clearListedReferences();
}

// The number is stored as four bytes, lowest first, and read back by another reference.
TEST(Reference, LocalFunctionNumberRoundTrip)
{
    CTestCreator creator;
    SExpSymbolTable unit;
    creator.setSymbolTable(&unit);
    auto* function = static_cast<CLocalFuncRef*>(creator.createReference(REF_LOCAL_FUNC, "OnUpdate"));
    ASSERT_NE(function, nullptr);
    // Four different bytes make a wrong byte order visible.
    function->setFunctionNumber(0x01020304);

    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    function->write(file);
    creator.findReference(REF_LOCAL, "x"); // other kinds write nothing
    // A stream open for both writing and reading must be repositioned between the two, and the
    // data starts at the beginning.
    std::rewind(file);
    // Larger than the expected four bytes, so that surplus output shows up in the length.
    char bytes[8] = {};
    const size_t length = std::fread(bytes, 1, sizeof(bytes), file);
    std::fclose(file);
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(std::string(bytes, 4), std::string("\x04\x03\x02\x01", 4));

    // A new reference starts with function number 0, so the value checked below can only come from
    // read.
    auto* copy = static_cast<CLocalFuncRef*>(creator.createReference(REF_LOCAL_FUNC, "Other"));
    std::istringstream in(std::string(bytes, 4));
    ASSERT_TRUE(copy->read(in));
    EXPECT_EQ(copy->getFunctionNumber(), 0x01020304u);
    // Two bytes are half a number, and a short read has to be reported as failure.
    std::istringstream shortInput(std::string(bytes, 2));
    EXPECT_FALSE(copy->read(shortInput));
    std::istringstream empty;
    // A kind with no data of its own takes nothing from the stream, so even an empty one succeeds.
    EXPECT_TRUE(creator.createReference(REF_LOCAL, "y")->read(empty));
}

TEST(Reference, SourceFilesAndStamps)
{
    CTestCreator creator;
    // Zero stands for a missing file. It cannot collide with a real stamp, because the day in the
    // top byte is at least 1.
    EXPECT_EQ(creator.getSourceStamp("no/such/file.txt"), 0u);
    EXPECT_EQ(creator.openSource("no/such/file.txt"), nullptr);
    // Closing a null stream is allowed, so the result of a failed openSource can be passed on
    // unchecked.
    creator.closeSource(nullptr);

    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "script_reference_stamp.src";
    {
        // The inner scope closes the file before its time is set; a later flush could change the
        // write time again.
        std::ofstream out(path, std::ios::binary);
        out << "int x;";
    }
    // 2021-03-04 05:06:07 UTC
    using namespace std::chrono;
    const sys_seconds when = sys_days(year(2021) / 3 / 4) + hours(5) + minutes(6) + seconds(7);
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::from_sys(when));
    // One byte each for day, hour, minute and second, here 0x04050607. Year and month are left
    // out, so files written at the same day and time of different months get equal stamps. The
    // expected hour is the UTC one, whatever the local time zone.
    EXPECT_EQ(creator.getSourceStamp(path.string()), (4u << 24) | (5u << 16) | (6u << 8) | 7u);
    // The largest day and hour with a late minute and second: 31, 23, 59 and 58 are 1F, 17, 3B and
    // 3A in hex, and none spills into its neighbour.
    EXPECT_EQ(packSourceStamp(31, 23, 59, 58), 0x1F173B3Au);

    std::unique_ptr<std::istream> stream = creator.openSource(path.string());
    ASSERT_NE(stream, nullptr);
    std::string content;
    std::getline(*stream, content);
    EXPECT_EQ(content, "int x;");
    // The stream is moved in, so it is closed before the file is removed; some platforms refuse to
    // delete an open file.
    creator.closeSource(std::move(stream));
    std::filesystem::remove(path);
}
