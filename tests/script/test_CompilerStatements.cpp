// Statements and control flow: code shapes, compile errors and runs.
#include "CompilerTestSupport.h"

namespace
{
const std::string kAt = "worldobjects\\main.scr (1): ";

const SMessageCase kErrors[] = {
    {"else x = 1;", kAt + "else without if\n"},
    {"array;", kAt + "invalid array definition\n"},
    {"return 1;", kAt + "unexpected 'return'\n"},
    {"x = 1; } y = 2;", kAt + "unexpected '}'\n"},
    {"break;", kAt + "illegal break\n"},
    {"continue;", kAt + "illegal continue\n"},
    {"x = 0; while (x) { switch (x) { case 1: continue; } }", kAt + "illegal continue\n"},
    {"x = 0; while (x) { switch (x) { case 1: break; } continue; }", ""},
    {"for (;;) { }", kAt + "unexpected ';'\n" + kAt + "unexpected '{'\n"},
    {"for (j = 0; j < 3; j++) { }", kAt + "identifier not found 'j'\n"},
    {"void f() { return 1; }", kAt + "'void' function returning a value\n"},
    {"auto f() { return; }", kAt + "function must return a value\n"},
    {"x = 1; switch (x) { default: default: }", kAt + "more than one default\n"},
    {"x = 1; switch (x) { case 1: case 1: }", kAt + "case value '1' already used\n"},
    {"x = 1; switch (x) { { case 1: } }", kAt + "illegal case\n"},
    {"x = 1; switch (x) { { default: } }", kAt + "illegal default\n"},
    {"case 1:", kAt + "illegal case\n"},
    {"x = 1; switch (x) { case 1.5: }", kAt + "expression is not integral\n"},
    {"x = 1; switch (x) { case x: }", kAt + "const value is expected\n"},
    {"x = 1; switch (x) { case 2 * 3 - 1: case 'a': }", ""},
    {"extern a, b; x = a + b;", ""},
    {"extern a; extern a;", ""},
    {"void f() { extern a; }", kAt + "nested extern identifiers are not alloweded 'a'\n"},
    {"extern print;", kAt + "redefinition of 'print'\n"},
    {"x = 1; if (x) y = 2;", kAt + "identifier not found 'y'\n"},
    {"const c = 4; x = c;", ""},
};

TEST(CompilerStatements, Messages)
{
    expectCompileMessages(kErrors);
}

const SShapeCase kShapes[] = {
    {"x = 1; if (x) x = 2; else x = 3;",
     "LDI_I 1, REFERENCE x, ASSIGN 2, LD_INST, BRZ_ER ->9, LDI_I 2, LD_INST, ASSIGN 2, JUMP ->12, LDI_I 3, LD_INST, ASSIGN 2"},
    {"x = 1; if (x) x = 2;", "LDI_I 1, REFERENCE x, ASSIGN 2, LD_INST, BRZ_ER ->8, LDI_I 2, LD_INST, ASSIGN 2"},
    {"x = 0; while (x < 5) x++;",
     "LDI_I 0, REFERENCE x, ASSIGN 2, LD_INST, LDI_I 5, LESS 1, BRZ_ER ->10, LD_INST, PRE_INC 1, JUMP ->3"},
    {"x = 0; do x++; while (x < 5);", "LDI_I 0, REFERENCE x, ASSIGN 2, LD_INST, PRE_INC 1, LD_INST, LDI_I 5, LESS 1, BRNZ_ER ->3"},
    // The increment is moved behind the body.
    {"x = 0; i = 0; for (i = 1; i < 3; i++) x += i;",
     "LDI_I 0, REFERENCE x, ASSIGN 2, LDI_I 0, REFERENCE i, ASSIGN 2, LDI_I 1, LD_INST 1, ASSIGN 2, LD_INST 1, LDI_I 3, "
     "LESS 1, BRZ_ER ->19, LD_INST 1, LD_INST, ASSIGN_ADD 2, LD_INST 1, PRE_INC 1, JUMP ->9"},
    // Without increment, "continue" leaves its block and jumps straight to
    // the jump back to the condition.
    {"i = 0; for (i = 0; i < 3;) { continue; }",
     "LDI_I 0, REFERENCE i, ASSIGN 2, LDI_I 0, LD_INST, ASSIGN 2, LD_INST, LDI_I 3, LESS 1, BRZ_ER ->15, SP_STORE, "
     "SP_RESTORE 1, JUMP ->14, SP_RESTORE, JUMP ->6"},
    // "break" inside two blocks of the loop restores both.
    {"x = 0; while (x) { { break; } }",
     "LDI_I 0, REFERENCE x, ASSIGN 2, LD_INST, BRZ_ER ->12, SP_STORE, SP_STORE, SP_RESTORE 2, JUMP ->12, SP_RESTORE, "
     "SP_RESTORE, JUMP ->3"},
    // No labels: the value is dropped and the body skipped.
    {"x = 1; switch (x) { x = 2; }", "LDI_I 1, REFERENCE x, ASSIGN 2, LD_INST, REDUCE_EP, JUMP ->9, LDI_I 2, LD_INST, ASSIGN 2"},
    // Values 1, 2, 3, 100: 3 first, then 100 above it, then 1 and 2 below.
    {"x = 1; switch (x) { case 1: case 2: case 3: case 100: default: }",
     "LDI_I 1, REFERENCE x, ASSIGN 2, LD_INST, LDI_I 3, SUB 1, BRZ_ERJ ->21, BRNEG_E ->13, LDI_I 97, SUB 1, BRZ_ERJ ->21, "
     "REDUCE_EP, JUMP ->21, LDI_I -2, SUB 1, BRZ_ERJ ->21, LDI_I 1, SUB 1, BRZ_ERJ ->21, REDUCE_EP, JUMP ->21"},
    // Nothing after a return in its block makes code.
    {"export auto f(a) { { return 1; x = 3; { y = 4; } } }",
     "JUMP ->9, SP_STORE_LEVEL, LD_STACK 2, REFERENCE a, ASSIGN 2, SP_STORE, LDI_I 1, SP_RESTORE 2, RET 1"},
    {"export auto f(a) { while (a) { return 1; } return 2; }",
     "JUMP ->15, SP_STORE_LEVEL, LD_STACK 2, REFERENCE a, ASSIGN 2, LDS 1, BRZ_ER ->12, SP_STORE, LDI_I 1, SP_RESTORE 2, "
     "RET 1, JUMP ->5, LDI_I 2, SP_RESTORE 1, RET 1"},
};

TEST(CompilerStatements, CodeShapes)
{
    expectCodeShapes(kShapes);
}

TEST(CompilerStatements, ReturnWithoutValueStillEmitsItsCode)
{
    SCompiledRun run("export auto f() { return; }");
    EXPECT_FALSE(run.compiled);
    EXPECT_EQ(codeText(run.unit), "JUMP ->4, SP_STORE_LEVEL, SP_RESTORE 1, RET");
}

const SIntRunCase kRuns[] = {
    {"x = 0; i = 0; for (i = 0; i < 10; i++) x += i;", "x", 45},
    {"x = 0; i = 0; j = 0; for (i = 0; i < 4; i++) for (j = 0; j < 3; j++) x += i * j;", "x", 18},
    {"x = 0; i = 0; for (i = 0; i < 10; i++) { if (i == 2) continue; if (i == 5) break; x += i; }", "x", 8},
    {"x = 0; do { x += 3; } while (x < 10);", "x", 12},
    {"x = 0; do x = 7; while (0);", "x", 7},
    {"x = 0; y = 0; while (x < 6) { x++; if (x % 2) continue; y += x; }", "y", 12},
    {"x = 0; while (1) { x++; if (x == 4) break; }", "x", 4},
    {"x = 1; y = 5; if (x > 0) if (y > 9) y = 1; else y = 2;", "y", 2},
    {"x = 0; if (x) x = 2; else if (x == 0) x = 3; else x = 4;", "x", 3},
    // Dispatch over 1, 2, 3, 100: every label and the default.
    {"r = 0; s = 0; x = 0; for (x = 0; x < 5; x++) { switch (x) { case 1: r += 1; break; case 2: r += 20; "
     "case 3: r += 300; break; case 100: r = 0; default: s += 1; } }",
     "r", 621},
    {"s = 0; x = 50; switch (x) { case 1: case 2: case 3: case 100: s = 1; break; default: s = 2; }", "s", 2},
    {"s = 0; x = 100; switch (x) { case 1: case 2: case 3: s = 1; break; case 100: s = 3; break; default: s = 2; }",
     "s", 3},
    {"s = 0; x = -7; switch (x) { case -7: s = 9; break; case 7: s = 1; }", "s", 9},
    {"s = 4; x = 8; switch (x) { case 1: s = 1; }", "s", 4},
    // A switch inside a loop: "break" leaves only the switch.
    {"n = 0; i = 0; for (i = 0; i < 3; i++) { switch (i) { case 1: break; default: n += 10; } n += 1; }", "n", 23},
    {"auto sign(v) { if (v < 0) return -1; else if (v > 0) return 1; return 0; } x = sign(-5) * 100 + sign(3) * 10 + "
     "sign(0);",
     "x", -90},
    {"auto pick(k) { switch (k) { case 0: return 10; case 1: { return 11; } default: return 12; } return 0; } "
     "x = pick(0) + pick(1) * 100 + pick(9) * 10000;",
     "x", 121110},
    {"auto loop(n) { i = 0; s = 0; for (i = 0; i < n; i++) { { if (i == 3) return s; } s += i; } return -1; } "
     "x = loop(10);",
     "x", 3},
};

TEST(CompilerStatements, RunOnTheMachine)
{
    expectIntRuns(kRuns);
}

TEST(CompilerStatements, SwitchInsertionMovesCallPositions)
{
    // The call inside the switch lies behind the inserted dispatch and must
    // still be linked to f.
    SCompiledRun run("auto f(a) { return a * 2; } x = 3; y = 0; switch (x) { case 3: y = f(x); break; case 4: y = 1; }");
    ASSERT_TRUE(run.compiled) << run.compiler.messages();
    ASSERT_TRUE(run.run()) << codeText(run.unit);
    EXPECT_EQ(run.globalInt("y"), 6);
}

TEST(CompilerStatements, IncrementCallsAreLinked)
{
    SCompiledRun run("auto next(v) { return v + 2; } i = 0; n = 0; for (i = 0; i < 10; i = next(i)) n++;");
    ASSERT_TRUE(run.compiled) << run.compiler.messages();
    ASSERT_TRUE(run.run()) << codeText(run.unit);
    EXPECT_EQ(run.globalInt("n"), 5);
}
} // namespace

// A loop whose body is longer than a jump's signed 16-bit offset can reach is
// refused with a message instead of being compiled into a wrong jump.
TEST(CompilerStatements, JumpBeyondItsRangeFailsTheCompile)
{
    std::string body;
    for (int i = 0; i < 9000; ++i)
        body += "x = x + 1;\n";
    SCompiledRun tooLong(("x = 0; while (x < 1) { " + body + " }").c_str());
    EXPECT_FALSE(tooLong.compiled);
    EXPECT_NE(tooLong.compiler.messages().find("code block too long for a jump"), std::string::npos);

    SCompiledRun fits(("x = 0; while (x < 1) { " + body.substr(0, 2000 * 11) + " }").c_str());
    EXPECT_TRUE(fits.compiled) << fits.compiler.messages();
}
