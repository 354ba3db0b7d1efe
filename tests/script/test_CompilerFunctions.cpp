// Function declarations, arguments with defaults, bodies and block scopes.
#include "CompilerTestSupport.h"

namespace
{
const std::string kAt = "worldobjects\\main.scr (1): ";

const SMessageCase kErrors[] = {
    {"auto f(a, b); auto f(a, b);", ""},
    {"auto f(a, b); auto f(a, c);", kAt + "redefinition of 'f'\n"},
    // A refused definition compiles its body as a plain block, where
    // "return" stands outside any function.
    {"auto f(a) { return a; } auto f(a) { return 1; } x = f(1);",
     kAt + "redefinition of 'f'\n" + kAt + "unexpected 'return'\n"},
    {"auto f(a, b = 2); auto f(a, b = 3) { return a; }", kAt + "redefinition of 'b'\n"},
    {"auto f(a = 1, b) { return a; }", kAt + "'f': missing default parameter for argument 2\n"},
    {"auto f(a, a) { return a; }", kAt + "duplicate argument 'a'\n"},
    {"auto f(f) { return 1; }", kAt + "redefinition of 'f'\n"},
    {"auto g(a) { return a; } auto f(g) { return 1; }", kAt + "redefinition of 'g'\n"},
    {"x = 1; auto x() { return 1; }", kAt + "redefinition of 'x'\n" + kAt + "unexpected 'return'\n"},
    {"auto print() { return 1; }", kAt + "redefinition of 'print'\n" + kAt + "unexpected 'return'\n"},
    {"enum E { A }; void A() { }", kAt + "redefinition of 'A'\n"},
    {"export auto f(); auto f() { return 1; }", kAt + "redefinition of 'f'\n"},
    {"auto f(a) { if (a) return 1; }", kAt + "'f': not all control paths return a value\n"},
    {"void f(a) { if (a) return; } f(1);", ""},
    {"void f() { void g() { } }", kAt + "nested functions are not alloweded\n"},
    {"}", kAt + "unexpected '}'\n"},
    {"auto g(); x = g();", kAt + "undefined identifier 'g'\n"},
    {"extern auto g(); x = g();", ""},
    {"auto f(a) x", kAt + "'{' is expected, found 'x'\n" + kAt + "unexpected end of file\n"},
};

TEST(CompilerFunctions, DeclarationMessages)
{
    expectCompileMessages(kErrors);
}

// The exact code of small units; exported functions stay in the unit.
const SShapeCase kShapes[] = {
    // The prologue moves the arguments into the first locals.
    {"export void f(a, b) { }",
     "JUMP ->10, SP_STORE_LEVEL, LD_STACK 2, REFERENCE a, ASSIGN 2, LD_STACK 4, REFERENCE b, ASSIGN 2, SP_RESTORE, RET"},
    // A void function falls off its end through an implicit RET 0.
    {"export void f(a) { if (a) return; }",
     "JUMP ->11, SP_STORE_LEVEL, LD_STACK 2, REFERENCE a, ASSIGN 2, LDS 1, BRZ_ER ->9, SP_RESTORE 1, RET, SP_RESTORE, RET"},
    // Every path returned: no epilogue.
    {"export auto f(a) { if (a) return 1; else return 2; x = 3; }",
     "JUMP ->14, SP_STORE_LEVEL, LD_STACK 2, REFERENCE a, ASSIGN 2, LDS 1, BRZ_ER ->11, LDI_I 1, SP_RESTORE 1, RET 1, "
     "JUMP ->14, LDI_I 2, SP_RESTORE 1, RET 1"},
    // An empty block leaves nothing; a block with code is stored and
    // restored, and its variables are its own.
    {"{ } { x = 1; }", "SP_STORE, LDI_I 1, REFERENCE x, ASSIGN 2, SP_RESTORE"},
    {"x = 0; { x = 1; }", "LDI_I 0, REFERENCE x, ASSIGN 2, SP_STORE, LDI_I 1, LD_INST, ASSIGN 2, SP_RESTORE"},
    {"export auto f(n) { return n; } y = f(2);",
     "JUMP ->8, SP_STORE_LEVEL 4, LD_STACK 2, REFERENCE n, ASSIGN 2, LDS 1, SP_RESTORE 1, RET 1, LDI_I 2, PUSH_ARG, "
     "CALL 1, ADD_SP 1, REFERENCE y, ASSIGN 2"},
};

TEST(CompilerFunctions, CodeShapes)
{
    expectCodeShapes(kShapes);
}

TEST(CompilerFunctions, FunctionRecords)
{
    SCompiledRun run("export auto f(a, b = 2); export auto f(a, b = 2) { return a + b; } extern auto e(x, ...); y = f(1) + e(1);");
    ASSERT_TRUE(run.compiled) << run.compiler.messages();
    const SExpFunction& f = run.unit.m_functions.at(makeHashedName("f"));
    EXPECT_EQ(f.m_argumentNames, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(f.m_uReturnsValue);
    EXPECT_TRUE(f.m_uExported);
    EXPECT_EQ(f.m_iEntry, 1);
    EXPECT_EQ(run.unit.m_instructions[size_t(f.m_iEntry + f.m_iBodyLength) - 1].opcode(), OP_RET);
    const SExpFunction& e = run.unit.m_functions.at(makeHashedName("e"));
    EXPECT_TRUE(e.m_uExternal);
    EXPECT_TRUE(e.m_uVarArgs);
    EXPECT_EQ(e.m_iEntry, -1);
    EXPECT_EQ(run.unit.findFunction("f", 2), f.m_iEntry);
}

const SIntRunCase kRuns[] = {
    {"auto f(a, b = 2) { return a + b; } x = f(1) * 10 + f(1, 5);", "x", 36},
    {"auto f(a, b = 2); x = 0; auto f(a, b = 2) { return a * b; } x = f(4);", "x", 8},
    {"auto fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } x = fib(15);", "x", 610},
    {"x = 0; void bump() { x += 1; } bump(); bump();", "x", 2},
    {"auto depth(n) { if (n) { { return depth(n - 1) + 1; } } return 0; } x = depth(20);", "x", 20},
    {"auto sum(a) { s = 0; { t = a; s = t * 2; } return s + a; } x = sum(4);", "x", 12},
};

TEST(CompilerFunctions, CallsRunOnTheMachine)
{
    expectIntRuns(kRuns);
}

TEST(CompilerFunctions, UncalledFunctionIsRemovedExportedStays)
{
    SCompiledRun run("auto helper() { return 1; } auto unused() { return helper(); } export auto OnUpdate() { return 2; }\n"
                     "x = 1;");
    ASSERT_TRUE(run.compiled) << run.compiler.messages();
    EXPECT_FALSE(run.unit.m_functions.count(makeHashedName("unused")));
    EXPECT_FALSE(run.unit.m_functions.count(makeHashedName("helper")));
    ASSERT_TRUE(run.unit.m_functions.count(makeHashedName("OnUpdate")));
    EXPECT_EQ(codeText(run.unit), "JUMP ->5, SP_STORE_LEVEL, LDI_I 2, SP_RESTORE 1, RET 1, LDI_I 1, REFERENCE x, ASSIGN 2");
    EXPECT_EQ(run.unit.findFunction("OnUpdate", 0), 1);
}
} // namespace
