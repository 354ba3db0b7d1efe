// Macros: object-like and function-like, # and ##, the recursion guard,
// arguments over lines, the built-in and predefined macros and the
// definitions stamp.
#include "script/Preprocessor.h"

#include "PreprocessorTestSupport.h"

#include "platform/win/SystemTime.h"
#include "tests/support/StateHash.h"


#include <gtest/gtest.h>

#include <regex>

namespace
{
struct SExpansionCase
{
    const char* source;
    const char* text; // the token texts, joined by blanks
};

const SExpansionCase EXPANSIONS[] = {
    {"#define N 5\nx = N;\n", "x = 5 ;"},
    {"#define F(a, b) a + b\nF(1, 2)\n", "1 + 2"},
    // A macro is not expanded inside its own expansion, also through others.
    {"#define A A\nA;\n", "A ;"},
    {"#define A B\n#define B A\nA B\n", "A B"},
    {"#define F(x) F(x + 1)\nF(2)\n", "F ( 2 + 1 )"},
    // Arguments are not expanded before they are put in, so a macro in its
    // own argument lands inside its own expansion and stays.
    {"#define G(x) [x]\n#define H(y) G(G(y))\nH(1)\n", "[ G ( 1 ) ]"},
    {"#define G(x) [x]\n#define K(y) <y>\nG(K(1))\n", "[ < 1 > ]"},
    // Stringizing and pasting.
    {"#define F(x) #x\nF(a b); F( a );\n", "\"a b\" ; \"a\" ;"},
    {"#define J(a,b) a##b\nJ(x,1)\n", "x1"},
    {"#define CAT(a,b) a##b\n#define xy 7\nCAT(x,y)\n", "7"},
    {"#define S(x) #x\nS(1 + 2)\n", "\"1 + 2\""},
    // An object-like macro swallows an argument list that follows it.
    {"#define N 5\nN (1)\n", "5"},
    {"#define N 5\nN\n(1)\n", "5"},
    // A function-like macro named alone stays a name; G() drops the
    // parentheses; extra arguments are ignored.
    {"#define G(x) x\nG; G(); G(1,2);\n", "G ; G ; 1 ;"},
    {"#define F(a,) a\nF(1)\n", "1"},
    // Splitting: commas inside parentheses and braces stay, an empty first
    // argument counts, spaces around arguments go.
    {"#define F(x) x\nF((a, b)) F({a, b})\n", "( a , b ) { a , b }"},
    {"#define Y(x, y) y\nY(, b)\n", "b"},
    {"#define F(x) <x>\nF(  a   b  )\n", "< a b >"},
    // A repeated parameter name stands for the first parameter.
    {"#define F(a, a) a\nF(1, 2)\n", "1"},
    // A redefinition is silent; #undef removes, also a built-in.
    {"#define N 1\n#define N 2\nN\n", "2"},
    {"#define N 1\n#undef N\n#undef N\nN\n", "N"},
    {"#undef __LINE__\n__LINE__\n", "__LINE__"},
    // With no '(' after it, a macro's name ends where it is written: the
    // text after it and the next line are read as they stand.
    {"#define T int\nT x;\nT\nz;\n", "int x ; int z ;"},
    {"#define N 5\nN\n#define M 6\nM\n", "5 6"},
    {"#define N 5\nx = N\nelse\n", "x = 5 else"},
    // Expansions are read again by the main lexer.
    {"#define OP +\n#define SUM(a) a OP a\nSUM(x)\n", "x + x"},
    {"#define STR \"a\" \"b\"\nSTR\n", "\"ab\""},
};
} // namespace

TEST(PreprocessorMacros, Expansions)
{
    for (const SExpansionCase& c : EXPANSIONS)
    {
        auto run = preprocessText(c.source);
        EXPECT_EQ(run->result, CPreprocessor::PR_OK) << c.source << run->messages();
        EXPECT_EQ(run->text(), c.text) << c.source;
    }
}

TEST(PreprocessorMacros, ArgumentsOverSeveralLines)
{
    auto run = preprocessText("#define F(a, b) a + b\nF(1,\n\n 2) after\nnext\n");
    EXPECT_EQ(run->result, CPreprocessor::PR_OK) << run->messages();
    EXPECT_EQ(run->dump(), "CONST_INT:1@0.4 OP_PLUS@0.4 CONST_INT:2@0.4 ID:after@0.4 ID:next@0.5 END@0.5");
    // An unterminated list takes the arguments as they stand at the end.
    auto open = preprocessText("#define F(a) a\nF(1,\n2\n");
    EXPECT_EQ(open->result, CPreprocessor::PR_OK) << open->messages();
    EXPECT_EQ(open->text(), "1");
    // In an #if the list ends with its line.
    auto inIf = preprocessText("#define F(a) a\n#if F(1\n#endif\n) x\n");
    EXPECT_EQ(inIf->text(), ") x");
}

TEST(PreprocessorMacros, BuiltInMacros)
{
    auto run = preprocessText("\n\n\n\n\n\n__LINE__ __FILE__\n");
    EXPECT_EQ(run->result, CPreprocessor::PR_OK) << run->messages();
    EXPECT_EQ(run->dump(), "CONST_INT:7@0.7 CONST_STRING:\"worldobjects\\\\main.scr\"@0.7 END@0.7");
    // __FILE__ in a header names the header.
    auto header = preprocessText("#include <a.h>\n", {{"luascripts\\scommon\\a.h", "__FILE__;__LINE__\n"}});
    EXPECT_EQ(header->text(), "\"scommon\\\\a.h\" ; 1");

    auto clock = preprocessText("__DATE__;__TIME__\n");
    ASSERT_EQ(clock->tokens.size(), 4u);
    EXPECT_TRUE(std::regex_match(clock->tokens.records()[0].m_pText,
                                 std::regex("\"(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{1,2} [0-9]{4}\"")))
        << clock->tokens.records()[0].m_pText;
    EXPECT_TRUE(std::regex_match(clock->tokens.records()[2].m_pText, std::regex("\"[0-9]{2}:[0-9]{2}:[0-9]{2}\"")))
        << clock->tokens.records()[2].m_pText;

    // They read the system's local time, which a test can fix.
    const SYSTEMTIME fixed{1917, 3, 3, 7, 9, 5, 3, 0};
    win::setLocalTime(&fixed);
    auto atFixedTime = preprocessText("__DATE__;__TIME__\n");
    win::setLocalTime(nullptr);
    EXPECT_EQ(atFixedTime->text(), "\"Mar 7 1917\" ; \"09:05:03\"");
}

TEST(PreprocessorMacros, PredefinedMacrosAndTheDefinitionsStamp)
{
    auto run = preprocessText("#ifdef _DEBUG\nA\n#endif\nLEVEL _DEBUG\n", {}, {{"_DEBUG", ""}, {"LEVEL", "3"}});
    EXPECT_EQ(run->result, CPreprocessor::PR_OK) << run->messages();
    EXPECT_EQ(run->text(), "A 3");

    // The low 32 bits of the 64-bit FNV-1a hash of "name=value;" in name order.
    auto fnv = [](const std::string& text) { return uint32_t(test_support::hashText(text)); };
    EXPECT_EQ(run->preprocessor.definitionsStamp(), fnv("LEVEL=3;_DEBUG=;"));
    CExpCompileReporter reporter;
    CPreprocessor preprocessor(&reporter);
    EXPECT_EQ(preprocessor.definitionsStamp(), 0u);
    preprocessor.m_PredefinedMacros["_DEBUG"] = "";
    EXPECT_EQ(preprocessor.definitionsStamp(), fnv("_DEBUG=;"));
    EXPECT_NE(preprocessor.definitionsStamp(), 0u);
}

TEST(PreprocessorMacros, MacroBodies)
{
    auto run = preprocessText("#define F(a, b)  a ## b # a  \n#define E\n#define O (x)\n");
    ASSERT_EQ(run->result, CPreprocessor::PR_OK) << run->messages();
    auto* f = dynamic_cast<CPreprocessor::CMacro*>(run->preprocessor.findMacro("F"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->parameterCount(), 2);
    // The body starts at its first token and keeps its trailing space.
    std::string kinds;
    for (const CPreprocessor::CMacro::SBodyToken& token : f->body())
        kinds += std::to_string(token.m_iKind) + " ";
    EXPECT_EQ(kinds, "81 80 86 80 81 80 85 80 81 80 ");
    EXPECT_EQ(f->parameterIndex(), (std::vector<int32_t>{0, -1, -1, -1, 1, -1, -1, -1, 0, -1}));

    auto* e = dynamic_cast<CPreprocessor::CMacro*>(run->preprocessor.findMacro("E"));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->body().empty());
    // A space before '(' makes it part of the body of an object-like macro.
    auto* o = dynamic_cast<CPreprocessor::CMacro*>(run->preprocessor.findMacro("O"));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->parameterCount(), 0);
    EXPECT_EQ(o->body().size(), 4u);
    EXPECT_EQ(run->preprocessor.findMacro("__LINE__") != nullptr, true);
}

TEST(PreprocessorMacros, AnExpansionTooLongIsReported)
{
    // One argument of 900 characters used 300 times; the definition takes
    // seven lines.
    std::string body;
    for (int i = 0; i < 300; ++i)
        body += i % 50 == 49 ? " a \\\n" : " a";
    auto run = preprocessText("#define M(a)" + body + "\nM(" + std::string(900, 'x') + ")\n");
    EXPECT_EQ(run->result, CPreprocessor::PR_FAILED);
    EXPECT_EQ(run->messages(), "worldobjects\\main.scr (8): macro expansion too long: more than 262144 characters\n");
}
