// The compiler core: the compile entry over a sample source tree, the
// reporter's counting and keeping, the token pool limit, scopes, function
// contexts, the process-wide tables and statement-level errors.
#include "CompilerTestSupport.h"

#include "script/ScriptGrammar.h"
#include "tests/support/FileText.h"

#include <algorithm>
#include <fstream>

TEST(Compiler, SampleSourceCompilesAndRuns)
{
    // The run starts from an empty source; the compile below then fills its unit from files on
    // disk, and run() executes that unit.
    SCompiledRun run("");
    run.compiler.dataFolder = std::string(GAME_TEST_DATA) + "/compiler";
    run.compiler.preprocessor().setIncludeFolder("LuaScripts\\scommon");
    // Asserted, because the checks that follow read globals which exist only after a successful
    // compile and run.
    ASSERT_TRUE(run.compiler.compile("LuaScripts\\WorldObjects\\Sample.scr", nullptr, &run.unit))
        << run.compiler.messages();
    EXPECT_EQ(run.unit.m_uValid, 1);
    ASSERT_TRUE(run.run());
    EXPECT_EQ(run.globalInt("half"), 50); // #if folded by the compiler's evaluator
    EXPECT_EQ(run.globalInt("speed"), 200);
    EXPECT_EQ(run.globalInt("level"), 2);
    EXPECT_EQ(run.globalInt("count"), 3);
    // Compared exactly: the script's double division has to give the same bits as the one in C++.
    EXPECT_EQ(run.globalReal("ratio"), 1.0 / 3.0);

    // Files under the main source's top folder are kept relative to the
    // main source's folder.
    const std::vector<std::pair<std::string, uint8_t>> expected = {
        {"sample.scr", 1}, {"parts\\limits.h", 1}, {"..\\scommon\\units.h", 1}};
    // The main source is itself the first entry, followed by its includes. The size is asserted
    // first because the loop indexes the unit's list by the expected one.
    ASSERT_EQ(run.unit.m_includes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(run.unit.m_includes[i].m_sName, expected[i].first);
        EXPECT_EQ(run.unit.m_includes[i].m_uRelative, expected[i].second);
    }
}

TEST(Compiler, MissingSourceIsReportedWithoutLocation)
{
    CTestCompiler compiler;
    CECodeUnit unit(&compiler);
    EXPECT_FALSE(compiler.compile("LuaScripts\\WorldObjects\\None.scr", nullptr, &unit));
    // There is no file to point into, so the line has no prefix, and the path appears as the
    // caller wrote it, capitals included.
    EXPECT_EQ(compiler.messages(), "file not found: 'LuaScripts\\WorldObjects\\None.scr'\n");
    EXPECT_EQ(unit.m_uValid, 0);
    // Without a unit to write to, compile() returns false.
    EXPECT_FALSE(compiler.compile(COMPILER_SOURCE, nullptr, nullptr));
}

TEST(Compiler, RepeatedMessagesAreCountedButKeptOnce)
{
    // The test has a log of its own and clears it first, since flushing appends and the whole file
    // is compared with the flushed text at the end.
    const std::string log = testing::TempDir() + "compiler_repeat_exp.log";
    CTestCompiler compiler(log.c_str());
    compiler.clearLog();
    compiler.files[COMPILER_SOURCE] = "a = q; b = q;\nc = 1;\n";
    CECodeUnit unit(&compiler);
    EXPECT_FALSE(compiler.compile(COMPILER_SOURCE, nullptr, &unit));
    EXPECT_EQ(compiler.errorCount(), 2);
    EXPECT_EQ(compiler.messages(), "worldobjects\\main.scr (1): identifier not found 'q'\n");
    EXPECT_EQ(unit.m_uValid, 0);

    // Kept messages outlive the compile until they are flushed.
    compiler.files[COMPILER_SOURCE] = "c = 1;\n";
    EXPECT_TRUE(compiler.compile(COMPILER_SOURCE, nullptr, &unit));
    // The error count starts again with each compile, although the line kept from the failed one
    // is still waiting.
    EXPECT_EQ(compiler.errorCount(), 0);
    std::string text;
    // The line flushed here comes from the first compile, so a caller that wants messages per
    // compile has to flush in between.
    EXPECT_EQ(compiler.flushErrors(&text), 1);
    EXPECT_EQ(text, "worldobjects\\main.scr (1): identifier not found 'q'\n");
    EXPECT_EQ(test_support::readFile(log), text);
    EXPECT_EQ(compiler.flushErrors(&text), 0);
}

TEST(Compiler, LocationsOutsideTheFileList)
{
    CTestCompiler compiler;
    compiler.files[COMPILER_SOURCE] = "x = 1;\n";
    CECodeUnit unit(&compiler);
    ASSERT_TRUE(compiler.compile(COMPILER_SOURCE, nullptr, &unit));
    compiler.reportError(makePositionWord(9, 3), CM_ELSE_WITHOUT_IF);
    compiler.reportError(-1, CM_ILLEGAL_BREAK);
    // The name is cut at the '@', so f@1 is shown as 'f'.
    compiler.reportError(makePositionWord(0, 4), CM_UNDEFINED_IDENTIFIER, "f@1");
    EXPECT_EQ(compiler.messages(), "?? (3): else without if\nillegal break\nworldobjects\\main.scr (4): undefined identifier 'f'\n");
}

TEST(Compiler, TokenPoolLimit)
{
    CTestCompiler compiler;
    const std::string longest(STokenList::MAX_TEXT_LENGTH, 'a');
    const std::string tooLong(STokenList::TEXT_BLOCK_SIZE, 'a');
    // A text as long as a whole block is refused with null, while one of MAX_TEXT_LENGTH is still
    // stored.
    EXPECT_EQ(compiler.intern(tooLong), nullptr);
    const char* pooled = compiler.intern("name");
    ASSERT_NE(pooled, nullptr);
    const char* big = compiler.intern(longest);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(std::string(big), longest);
    // Equal text gives back the same pointer, so pooled texts can be compared by address. Storing
    // the long text in between must not move or overwrite the earlier one.
    EXPECT_EQ(compiler.intern("name"), pooled);
    EXPECT_EQ(compiler.intern(longest), big);
    EXPECT_STREQ(pooled, "name");
}

TEST(Compiler, ScopesAndAnonymousNames)
{
    CTestCompiler compiler;
    CECodeUnit unit(&compiler);
    // Starting a unit opens the Global scope, so there is one scope before anything is pushed.
    compiler.beginUnit(&unit);
    ASSERT_EQ(compiler.scopes().size(), 1u);
    EXPECT_EQ(compiler.scopes()[0].m_sName, "Global");
    compiler.declareLocal("g", nullptr);
    compiler.pushScope("");
    EXPECT_EQ(compiler.scopes().back().m_sName, "_0");
    compiler.declareLocal("a", nullptr);
    compiler.pushScope("");
    EXPECT_EQ(compiler.scopes().back().m_sName, "_1");
    compiler.declareLocal("b", nullptr);
    // Slots count downwards from 0 across nested scopes: g gets 0, a gets -1 and b gets -2. The
    // slot counter then names the next free slot, -3.
    EXPECT_EQ(compiler.findVariable("g"), 0);
    EXPECT_EQ(compiler.findVariable("a"), -1);
    EXPECT_EQ(compiler.findVariable("b"), -2);
    EXPECT_EQ(compiler.slotCounter(), -3);
    compiler.popScope();
    // Closing a scope gives its slots back: b held -2, so the next local would take -2 again.
    EXPECT_EQ(compiler.slotCounter(), -2);
    EXPECT_EQ(compiler.findVariable("b"), CExpCompiler::NOT_DECLARED);
    // The anonymous counter lives as long as the compiler.
    compiler.beginUnit(&unit);
    // A new unit drops the scopes left open by the last one and restarts the slots at 0, but the
    // next anonymous scope is _2 and not _0.
    EXPECT_EQ(compiler.scopes().size(), 1u);
    EXPECT_EQ(compiler.slotCounter(), 0);
    compiler.pushScope("");
    EXPECT_EQ(compiler.scopes().back().m_sName, "_2");
    compiler.pushScope("body");
    EXPECT_EQ(compiler.scopes().back().m_sName, "body");
}

TEST(Compiler, TopLevelCodeIsCutIntoContexts)
{
    CTestCompiler compiler;
    // Of the four statements only the two assignments make code. The empty statement and x + 1,
    // whose value nobody uses, leave neither instructions nor a context.
    compiler.files[COMPILER_SOURCE] = "x = 1;\n;\nx + 1;\ny = 2;\n";
    CECodeUnit unit(&compiler);
    ASSERT_TRUE(compiler.compile(COMPILER_SOURCE, nullptr, &unit)) << compiler.messages();
    const std::vector<SFunctionContext>& contexts = compiler.functionContexts();
    ASSERT_EQ(contexts.size(), 2u);
    EXPECT_EQ(contexts[0].m_iStart, 0);
    EXPECT_EQ(contexts[0].m_iLength, 3);
    // Each context is a start and a length in the unit's instructions: the first covers 0 to 2, so
    // the second begins at 3.
    EXPECT_EQ(contexts[1].m_iStart, 3);
    EXPECT_EQ(contexts[1].m_iLength, 3);
    EXPECT_EQ(codeText(unit), "LDI_I 1, REFERENCE x, ASSIGN 2, LDI_I 2, REFERENCE y, ASSIGN 2");
}

TEST(Compiler, StatementErrors)
{
    const SMessageCase cases[] = {
        {"} x = 1;\n", "worldobjects\\main.scr (1): unexpected '}'\n"},
        {"x = 1;\n\"s\" 5;\n", "worldobjects\\main.scr (2): ';' is expected\n"},
        {"x = 1;\ny = x + ;\n", "worldobjects\\main.scr (2): incorrect operator usage '+'\n"},
        // No declaration inside a control statement.
        {"if (1) y = 2;\n", "worldobjects\\main.scr (1): identifier not found 'y'\n"},
        {"x = 1\n", "worldobjects\\main.scr (1): unexpected end of file\n"},
    };
    for (const auto& c : cases)
    {
        // A fresh compiler for each case, because kept messages outlive a compile and would show
        // up in the next comparison.
        CTestCompiler compiler;
        compiler.files[COMPILER_SOURCE] = c.source;
        CECodeUnit unit(&compiler);
        EXPECT_FALSE(compiler.compile(COMPILER_SOURCE, nullptr, &unit)) << c.source;
        EXPECT_EQ(compiler.messages(), c.messages) << c.source;
    }
}

TEST(Compiler, ProcessWideTables)
{
    CTestCompiler compiler;
    EXPECT_EQ(compiler.getVersion(), 9473);
    const std::vector<const SExpInstructionDesc*>& order = CExpCompiler::descriptorsByKey();
    // Finds a descriptor by its address in g_instructionDescs. One that is not listed gets the
    // list's size as position, which would sort it behind the others.
    const auto position = [&](int32_t opcode) {
        return std::find(order.begin(), order.end(), &g_instructionDescs[opcode]) - order.begin();
    };
    // Longer texts first; for one length the tighter binding first.
    EXPECT_LT(position(OP_POST_INC), position(OP_PRE_INC));
    // Both are written with a single minus, so length cannot decide and the tighter binding of the
    // negation does.
    EXPECT_LT(position(OP_NEG), position(OP_SUB));
    EXPECT_LT(position(OP_ADDRESS), position(OP_AND));
    EXPECT_LT(position(OP_DEREF), position(OP_MUL));
    // Going through the list from the front meets += before +, so the shorter text cannot claim
    // the first half of the longer one.
    EXPECT_LT(position(OP_ASSIGN_ADD), position(OP_ADD));
    EXPECT_LT(position(OP_RCAST), position(OP_ASSIGN_ADD));
    // Every descriptor with an operator text, once.
    EXPECT_EQ(std::count(order.begin(), order.end(), &g_instructionDescs[OP_NONE]), 0);
    // The operators with a text fill the opcodes from OP_FUNC_CALL to OP_BRACE_CLOSE without a
    // gap; the + 1 counts both ends. An opcode without a text placed inside that range would break
    // this sum.
    EXPECT_EQ(order.size(), size_t(OP_BRACE_CLOSE - OP_FUNC_CALL + 1));
    EXPECT_EQ(CExpCompiler::descriptorsByToken(ETN_OP_MINUS).size(), 2u);
    // One text can belong to several operators, here the prefix and the postfix increment, so the
    // lookup returns a list.
    EXPECT_EQ(CExpCompiler::descriptorsByText("++").size(), 2u);
}
