#include "script/Builtins.h"
#include "script/VMContext.h"

#include <gtest/gtest.h>

namespace
{
bool first(ScriptValue*, int32_t, ScriptValue*, CExpVMContext*) { return true; }
bool second(ScriptValue*, int32_t, ScriptValue*, CExpVMContext*) { return false; }
bool negate(ScriptValue*, ScriptValue*, CExpVMContext*, int32_t) { return true; }
} // namespace

TEST(BuiltinsRegistry, FunctionsAndVariablesShareOneNameSpace)
{
    CExpBuiltins registry;
    static ScriptValue record{};
    EXPECT_EQ(registry.addFunction("sin", first, "fRad"), 0);
    EXPECT_EQ(registry.addFunction("pow", second, "fVal,fPower"), 1);
    EXPECT_EQ(registry.addVariable("TINT", &record), 0);

    // A taken name is refused either way and changes nothing.
    EXPECT_EQ(registry.addFunction("TINT", first, "x"), -1);
    EXPECT_EQ(registry.addFunction("sin", second, "x"), -1);
    EXPECT_EQ(registry.addVariable("pow", &record), -1);
    EXPECT_EQ(registry.addVariable("TINT", &record), -1);
    EXPECT_EQ(registry.getFunctionTable().size(), 2u);
    EXPECT_EQ(registry.getVariableTable().size(), 1u);

    EXPECT_EQ(registry.findFunction("pow"), 1);
    EXPECT_EQ(registry.findFunction("TINT"), -1);
    EXPECT_EQ(registry.findVariable("TINT"), 0);
    EXPECT_EQ(registry.findVariable("tint"), -1);
    EXPECT_EQ(registry.findFunction(nullptr), -1);
    EXPECT_EQ(registry.getFunctionTable()[1], &second);
    EXPECT_EQ(registry.getParameterTexts()[1], "fVal,fPower");
    EXPECT_EQ(registry.getVariableTable()[0], &record); // the pointer, not a copy
    EXPECT_EQ(registry.getDescription(), "sin(fRad)\npow(fVal,fPower)\n");
    EXPECT_EQ(registry.getFunctionName(1), "pow");
    EXPECT_EQ(registry.getFunctionName(7), "");

    // The context takes the tables of the registry it is bound to.
    CExpVMContext context;
    context.bindEnvironment(&registry);
    EXPECT_EQ(context.getGlobalFunction(0), &first);
    EXPECT_EQ(context.getGlobalFunction(2), nullptr);
    EXPECT_EQ(context.getGlobalFunction(-1), nullptr);
    EXPECT_EQ(context.getGlobalVariable(0), &record);
    EXPECT_EQ(context.getGlobalVariable(1), nullptr);
    context.bindEnvironment(nullptr);
    EXPECT_EQ(context.getGlobalFunction(0), nullptr);
}

TEST(BuiltinsRegistry, OperatorRows)
{
    CExpBuiltins registry;
    const int neg = 47;
    const uint64_t key = CExpBuiltins::makeOperatorKey(0x1234, 0);
    EXPECT_EQ(registry.addOperator(neg, key, negate), 0);
    EXPECT_EQ(registry.addOperator(neg, key, negate), -1);
    EXPECT_EQ(registry.findOperator(neg, key), 0);
    EXPECT_EQ(registry.findOperator(neg + 1, key), -1);

    // Rows below "OPERATORS" and past the last operation take no entries.
    EXPECT_EQ(registry.addOperator(35, key, negate), -1);
    EXPECT_EQ(registry.addOperator(81, key, negate), -1);
    EXPECT_EQ(registry.addOperator(-1, key, negate), -1);
    EXPECT_EQ(registry.addOperator(36, key, negate), 0);
    EXPECT_EQ(registry.addOperator(80, key, negate), 0);

    // A row holds 14 entries.
    const int add = 57;
    for (uint32_t i = 0; i < 14; ++i)
        EXPECT_EQ(registry.addOperator(add, CExpBuiltins::makeOperatorKey(i, i + 1), negate), static_cast<int32_t>(i));
    EXPECT_EQ(registry.addOperator(add, CExpBuiltins::makeOperatorKey(100, 100), negate), -1);
    EXPECT_EQ(registry.getOperatorCount(add), 14);
    const int entry = add * CExpBuiltins::kOperatorSlots + 3;
    EXPECT_EQ(registry.getOperatorKeys()[entry], (uint64_t(4) << 32) | 3u);
    EXPECT_EQ(registry.getOperatorFunctions()[entry], &negate);
    EXPECT_EQ(registry.getOperatorFunctions()[add * CExpBuiltins::kOperatorSlots + 14], nullptr);
}

TEST(BuiltinsRegistry, MergeCopiesFunctionsInNameOrder)
{
    CExpBuiltins source;
    static ScriptValue a{}, b{};
    source.addFunction("sin", first, "fRad");
    source.addFunction("IF", first, "cond, ValTrue, ValFalse");
    source.addFunction("__error", second, "str");
    source.addFunction("GetTickCount", first, "");
    source.addFunction("abs", first, "val");
    source.addVariable("TWORD", &a);
    source.addVariable("TBYTE", &b);
    source.addOperator(47, 7, negate);

    CExpBuiltins target;
    static ScriptValue clash{};
    target.addVariable("abs", &clash);
    EXPECT_FALSE(target.merge(source)); // "abs" is taken; the rest still merges
    EXPECT_EQ(target.findFunction("GetTickCount"), 0);
    EXPECT_EQ(target.findFunction("IF"), 1);
    EXPECT_EQ(target.findFunction("__error"), 2);
    EXPECT_EQ(target.findFunction("sin"), 3);
    EXPECT_EQ(target.findFunction("abs"), -1);
    EXPECT_EQ(target.getFunctionTable()[2], &second);
    EXPECT_EQ(target.getDescription(), "GetTickCount()\nIF(cond, ValTrue, ValFalse)\n__error(str)\nsin(fRad)\n");
    // Variables keep the source's order; the records are shared.
    EXPECT_EQ(target.findVariable("TWORD"), 1);
    EXPECT_EQ(target.findVariable("TBYTE"), 2);
    EXPECT_EQ(target.getVariableTable()[1], &a);
    EXPECT_EQ(target.findOperator(47, 7), 0);

    CExpBuiltins fresh;
    EXPECT_TRUE(fresh.merge(source));
    EXPECT_FALSE(fresh.merge(source)); // everything again is a duplicate
    EXPECT_EQ(fresh.getFunctionTable().size(), 5u);
}

TEST(BuiltinsRegistry, CompilerRegistryStartsFromTheGlobalOne)
{
    CExpBuiltins copy;
    EXPECT_TRUE(copy.merge(CExpBuiltins::global()));
    for (const char* name : {"TBYTE", "TCHAR", "TWORD", "TSHORT", "TDWORD", "TINT", "TFLOAT", "TDOUBLE", "STR_SZ", "TFUNCPTR"})
    {
        EXPECT_GE(copy.findVariable(name), 0) << name;
        EXPECT_EQ(copy.getVariableTable()[copy.findVariable(name)],
                  CExpBuiltins::global().getVariableTable()[CExpBuiltins::global().findVariable(name)]);
    }
}
