// Arrays, enums and structs.
#include "CompilerTestSupport.h"

namespace
{
// Each source below is a single line and each expected message starts with this prefix, so a case
// that raises two errors spells it twice.
const std::string kAt = "worldobjects\\main.scr (1): ";

// Pairs a source with its complete message text; an empty text, as for the enum with a trailing
// comma, expects no message. A failure inside an array expression is reported first, then the
// array that could not be created. The refused second enum E defines nothing, so D is unknown when
// x = D is reached.
const SMessageCase kErrors[] = {
    {"a = array<TINT>[0];", kAt + "invalid array subscript\n" + kAt + "can not create an array 'a'\n"},
    {"n = 2; a = array<TINT>[n];", kAt + "const value is expected\n" + kAt + "can not create an array 'a'\n"},
    {"a = array<TINT>[1.5];", kAt + "expression is not integral\n" + kAt + "can not create an array 'a'\n"},
    {"c = 1; if (c) a = {1};", kAt + "can not create an array 'a'\n"},
    {"c = 1; while (c) a = array<TINT>[2];", kAt + "can not create an array 'a'\n"},
    {"a = 1; a = array<TINT>[2];", kAt + "redefinition of 'a'\n"},
    {"enum E { A, B = 5, C }; enum E { D }; x = D;", kAt + "redefinition of 'E'\n" + kAt + "identifier not found 'D'\n"},
    {"enum E { A, A };", kAt + "redefinition of 'A'\n"},
    {"x = 1; enum E { x };", kAt + "redefinition of 'x'\n"},
    {"enum E { A = 1.5 };", kAt + "expression is not integral\n"},
    {"n = 1; enum E { A = n };", kAt + "const value is expected\n"},
    {"enum E { A, B, };", ""},
    {"void f() { struct { x = 1; } S; }", kAt + "nested structures are not alloweded\n"},
    {"S = 1; struct { x = 1; } S;", kAt + "redefinition of 'S'\n"},
};

TEST(CompilerTypes, Messages)
{
    expectCompileMessages(kErrors);
}

// CREATE_ARRAY holds the number of dimensions, plus 256 for a const array: 257 against 1.
// COPY_DATA holds a byte count, 16 for four ints. Two ints share a DATA word, the first in the low
// half: 2 * 4294967296 + 1 = 8589934593 is 1, 2. The jump to 11 lands just past RET, which is
// instruction 10 counted from 0.
const SShapeCase kShapes[] = {
    // The element type sample, the reference, the dimensions last first.
    {"a = array<TINT>[2][3];", "REFERENCE TINT, REFERENCE a, LDI_I 3, LDI_I 2, CREATE_ARRAY 2"},
    {"const a = array<TINT>[4];", "REFERENCE TINT, REFERENCE a, LDI_I 4, CREATE_ARRAY 257"},
    // All constant: the widest constant is the sample; one data block of
    // doubles 1.0, 2.5, 3.0.
    {"a = {1, 2.5, 3};",
     "LDI_D 2.5, REFERENCE a, LDI_I 3, CREATE_ARRAY 1, LD_INST, COPY_DATA 24, DATA 4607182418800017408, "
     "DATA 4612811918334230528, DATA 4613937818241073152"},
    // A 2 x 2 block of ints: 1, 2 / 3, 0.
    {"a = {{1, 2}, {3}};", "LDI_I 1, REFERENCE a, LDI_I 2, LDI_I 2, CREATE_ARRAY 2, LD_INST, COPY_DATA 16, DATA 8589934593, DATA 3"},
    // A variable element: the value of x is the sample, and each element is
    // assigned at its index (ASSIGN 514 may write a const array).
    {"x = 7; a = {1, x};",
     "LDI_I 7, REFERENCE x, ASSIGN 2, LD_INST, REFERENCE a, LDI_I 2, CREATE_ARRAY 1, LDI_I 1, LD_INST 1, LDI_I 0, "
     "ARRAYRESOLVE 1, ASSIGN 514, LD_INST, LD_INST 1, LDI_I 1, ARRAYRESOLVE 1, ASSIGN 514"},
    // Inside a function the array is the newest local.
    {"export void f() { a = {4, 5}; }",
     "JUMP ->11, SP_STORE_LEVEL, LDI_I 4, REFERENCE a, LDI_I 2, CREATE_ARRAY 1, LDS 1, COPY_DATA 8, DATA 21474836484, "
     "SP_RESTORE, RET"},
    {"enum E { A, B = 5, C }; x = C;", "LDI_I 6, REFERENCE x, ASSIGN 2"},
    // The struct type is defined at run time, then each member's initial
    // value is copied into the one instance.
    {"struct { x = 1; y = 2; } S;",
     "SP_STORE, LDI_I 1, REFERENCE x, ASSIGN 2, LDI_I 2, REFERENCE y, ASSIGN 2, REFERENCE \"S\", STRUCT_BEGIN 2, "
     "REFERENCE \"x\", STRUCT_MEM 2, REFERENCE \"y\", STRUCT_MEM 1, STRUCT_END, LDS 2, LD_INST, REFERENCE x, "
     "MEMBER_ACCESS 1, COPY 2, LDS 1, LD_INST, REFERENCE y, MEMBER_ACCESS 1, COPY 2, SP_RESTORE"},
};

TEST(CompilerTypes, CodeShapes)
{
    expectCodeShapes(kShapes);
}

// Weights give the elements separate decimal digits, so a misplaced one changes the sum: 1000 +
// 200 + 30 + 0 = 1230 also shows that the unlisted a[1][1] is 0. In the enum case A, B, C are 0,
// 5, 6 and G, H are 12, 13, hence 50 + 600 + 13000 = 13650.
const SIntRunCase kRuns[] = {
    {"a = {{1, 2}, {3}}; s = a[0][0] * 1000 + a[0][1] * 100 + a[1][0] * 10 + a[1][1];", "s", 1230},
    {"a = {{1, 2}, 3}; s = a[1][0] * 10 + a[1][1];", "s", 30},
    {"x = 7; a = {1, x, 3}; s = a[0] * 100 + a[1] * 10 + a[2];", "s", 173},
    {"a = {'a', 'b'}; s = a[1];", "s", 'b'},
    {"a = {1, -2, 300000}; s = a[1] + a[2];", "s", 299998},
    {"a = array<TINT>[2][3]; a[1][2] = 5; a[0][1] = 2; s = a[1][2] * 10 + a[0][1] + a[1][1];", "s", 52},
    {"a = array<TINT>[8]; i = 0; for (i = 0; i < 8; i++) a[i] = i * i; s = a[7] + a[3];", "s", 58},
    {"auto sum(n) { v = {n, n + 1, n + 2}; return v[0] + v[1] + v[2]; } s = sum(10);", "s", 33},
    {"enum E { A, B = 5, C }; enum F { G = C * 2, H }; s = A + B * 10 + C * 100 + H * 1000;", "s", 13650},
    {"struct { x = 1; y = 2; } S; S.y = 40; s = S.x + S.y;", "s", 41},
    {"struct { n = 3; v = {1, 2, 3}; } S; s = S.n;", "s", 3},
};

TEST(CompilerTypes, RunOnTheMachine)
{
    expectIntRuns(kRuns);
}

TEST(CompilerTypes, DoubleArrayFromOneDataBlock)
{
    // The ints 1 and 3 have to be stored as doubles beside 2.5 for the sum to reach 6.5.
    SCompiledRun run("a = {1, 2.5, 3}; s = a[0] + a[1] + a[2];");
    ASSERT_TRUE(run.compiled) << run.compiler.messages();
    ASSERT_TRUE(run.run());
    EXPECT_DOUBLE_EQ(run.globalReal("s"), 6.5);
}

TEST(CompilerTypes, ConstArrayIsInitialisedButNotWritten)
{
    // The write to a const element compiles and fails only at run time. Statement order matters: s
    // takes a[1] before the refused write and keeps 2 after the failed run.
    SCompiledRun run("const a = {1, 2}; s = a[1]; a[0] = 3;");
    ASSERT_TRUE(run.compiled) << run.compiler.messages();
    EXPECT_FALSE(run.run());
    EXPECT_EQ(run.globalInt("s"), 2);
}
} // namespace
