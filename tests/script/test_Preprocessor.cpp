// The preprocessor: directive lines, conditional sections, includes, the
// token handler's reports, the include list and the limits that keep bad
// input from overrunning the reader.
#include "script/Preprocessor.h"

#include "PreprocessorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Pairs a faulty source with the complete message log it must give. One loop feeds the rows to the
// reader and compares the log as a whole, so an extra message, a missing one or a changed order
// fails the row. Where one mistake sets off a second, as with the unclosed name after #include,
// both lines stand in the row in the order they are reported.
struct SErrorCase
{
    // Doubles as the label printed when a check fails, since the rows carry no names.
    const char* source;
    const char* messages; // every kept line, each ended by a line feed
};

// Every report of the reader, with its prefix: the main source shows as its
// last folder and file name, then the line.
const SErrorCase ERROR_CASES[] = {
    {"#if defined+X\n#endif\n", "worldobjects\\main.scr (1): missing '('\n"},
    {"#if defined(X\n#endif\n", "worldobjects\\main.scr (1): missing ')'\n"},
    {"..x\n", "worldobjects\\main.scr (1): unexpected 'x'\n"},
    {"#define 5\n", "worldobjects\\main.scr (1): unexpected '5'\n"},
    {"#define F(a b) x\n", "worldobjects\\main.scr (1): unexpected 'b'\n"},
    {"#define F-\n", "worldobjects\\main.scr (1): unexpected '-'\n"},
    {"#undef 5\n", "worldobjects\\main.scr (1): unexpected '5'\n"},
    {"#pragma 5\n", "worldobjects\\main.scr (1): unexpected '5'\n"},
    {"#include 5\n", "worldobjects\\main.scr (1): unexpected '5'\n"},
    {"#include\"a.h\"\n", "worldobjects\\main.scr (1): unexpected '\"a.h\"'\n"},
    {"#ifdef 5\n#endif\n", "worldobjects\\main.scr (1): unexpected '5'\n"},
    {"#ifdefX\n#endif\n", "worldobjects\\main.scr (1): unexpected 'X'\n"},
    {"\n#else\n", "worldobjects\\main.scr (2): unexpected '#else'\n"},
    {"#endif\n", "worldobjects\\main.scr (1): unexpected '#endif'\n"},
    {"#elif 1\n", "worldobjects\\main.scr (1): unexpected '#elif'\n"},
    {"#if 1\n#else\n#elif 1\n#endif\n", "worldobjects\\main.scr (3): unexpected '#elif'\n"},
    {"#if 1\n#else\n#else\n#endif\n", "worldobjects\\main.scr (3): unexpected '#else'\n"},
    {"#if 1\nx\n", "worldobjects\\main.scr (2): unexpected end of file\n"},
    {"a /* open\nb\n", "worldobjects\\main.scr (2): unexpected end of file found in comment\n"},
    {"@ ok\n", "worldobjects\\main.scr (1): invalid characters found\n"},
    {"x = 1.5e;\n", "worldobjects\\main.scr (1): bad suffix on number ';'\n"},
    {"s = \"open\n", "worldobjects\\main.scr (1): newline in constant\n"},
    {"#include <open\n",
     "worldobjects\\main.scr (1): newline in constant\nworldobjects\\main.scr (1): expected a filename\n"},
    // The quote that closed nothing opens the next constant, which the line
    // end then breaks.
    {"c = '';\n", "worldobjects\\main.scr (1): empty character constant\n"
                  "worldobjects\\main.scr (1): newline in constant\n"},
    {"#if x +\n#endif\n", "worldobjects\\main.scr (1): const value is expected\n"},
    {"#if \"s\"\n#endif\n", "worldobjects\\main.scr (1): const value is expected\n"},
    {"#if 1 / 0\n#endif\n", "worldobjects\\main.scr (1): const value is expected\n"},
    {"#bogus\n", "worldobjects\\main.scr (1): invalid preprocessor command 'bogus'\n"},
    {"#Define X\n", "worldobjects\\main.scr (1): invalid preprocessor command ''\n"},
    {"# define X\n", "worldobjects\\main.scr (1): invalid preprocessor command ''\n"},
    {"#if 0\n#bogus\n#endif\n", "worldobjects\\main.scr (2): invalid preprocessor command 'bogus'\n"},
    {"#include \n", "worldobjects\\main.scr (1): expected a filename\n"},
    {"#include\n", "worldobjects\\main.scr (1): expected a filename\n"},
    {"#include \"\"\n", "worldobjects\\main.scr (1): expected a filename\n"},
    {"#define\n", "worldobjects\\main.scr (1): macro identifier expected\n"},
    {"#define \n", "worldobjects\\main.scr (1): macro identifier expected\n"},
    {"#undef \n", "worldobjects\\main.scr (1): macro identifier expected\n"},
    {"#undef\n", "worldobjects\\main.scr (1): macro identifier expected\n"},
    {"#ifdef\n#endif\n", "worldobjects\\main.scr (1): macro identifier expected\n"},
    {"#ifndef \n#endif\n", "worldobjects\\main.scr (1): macro identifier expected\n"},
    {"#pragma \n", "worldobjects\\main.scr (1): macro identifier expected\n"},
    {"#if defined 5\n#endif\n", "worldobjects\\main.scr (1): macro identifier expected\n"},
    {"#if defined (X)\n#endif\n", "worldobjects\\main.scr (1): macro identifier expected\n"},
    {"#define G(x) x\nG( )\n", "worldobjects\\main.scr (2): macro 'G' does not take 0 arguments\n"},
    {"#define H(x, y) x\nH(1)\n", "worldobjects\\main.scr (2): macro 'H' does not take 1 arguments\n"},
    {"#define A 1 \\\n#define B 2\n", "worldobjects\\main.scr (2): preprocessor directive in macro\n"},
    {"\n#include \"nope.h\"\n", "worldobjects\\main.scr (2): file not found: 'nope.h'\n"},
    {"#include <Sub/Nope.h>\n", "worldobjects\\main.scr (1): file not found: 'Sub/Nope.h'\n"},
};
} // namespace

// Checks three things per row: the result, the log and the end of the token list. The last matters
// to callers that walk the tokens up to ETN_NONE, because the list must stay terminated after a
// failed read too.
TEST(Preprocessor, EveryProblemIsReportedWithItsPrefixAndFailsTheFile)
{
    for (const SErrorCase& c : ERROR_CASES)
    {
        auto run = preprocessText(c.source);
        EXPECT_EQ(run->result, CPreprocessor::PR_FAILED) << c.source;
        EXPECT_EQ(run->messages(), c.messages) << c.source;
        // Has to stop the test rather than go on: back() on an empty vector is undefined. The rows
        // after a failing one are then not checked.
        ASSERT_FALSE(run->tokens.empty()) << c.source;
        EXPECT_EQ(run->tokens.records().back().m_iKind, ETN_NONE) << c.source;
    }
}

TEST(Preprocessor, MostProblemsLetReadingGoOn)
{
    // Token faults are reported and reading goes on; a failed directive stops
    // the file.
    auto run = preprocessText("@ a\nb = 1.5e;\nc\n#bogus\nd\n#define\ne\n");
    // One fault is enough for PR_FAILED, even though tokens from later lines still arrive.
    EXPECT_EQ(run->result, CPreprocessor::PR_FAILED);
    EXPECT_EQ(run->text(), "a b = ; c d");
    EXPECT_EQ(run->messages(), "worldobjects\\main.scr (1): invalid characters found\n"
                               "worldobjects\\main.scr (2): bad suffix on number ';'\n"
                               "worldobjects\\main.scr (4): invalid preprocessor command 'bogus'\n"
                               "worldobjects\\main.scr (6): macro identifier expected\n");
    // A repeated message is counted each time but kept once.
    auto twice = preprocessText("@\n#if 0\n#endif\n@\n");
    EXPECT_EQ(twice->reporter.errorCount(), 2);
    EXPECT_EQ(twice->reporter.keptMessages().size(), 2u); // lines 1 and 4 differ
}

// dump() writes each token as kind, text where it has one, then @file.line. The file number is an
// index into the include list and lines count from 1.
TEST(Preprocessor, TokensCarryFileAndLine)
{
    auto run = preprocessText("int a = 5;\n/* two\nlines */ b\n\n  c \"s\"\n");
    EXPECT_EQ(run->result, CPreprocessor::PR_OK);
    EXPECT_EQ(run->dump(), "ID:int@0.1 ID:a@0.1 OP_ASSIGN@0.1 CONST_INT:5@0.1 SEMICOLON@0.1 ID:b@0.3 ID:c@0.5 "
                           "CONST_STRING:\"s\"@0.5 END@0.5");
    EXPECT_TRUE(run->messages().empty());
    // The main source holds entry 0 of the list, which is why its tokens carry @0.
    ASSERT_EQ(run->preprocessor.includeList().size(), 1u);
    EXPECT_EQ(run->preprocessor.includeList()[0].m_sPath, MAIN_SOURCE);
    EXPECT_EQ(CPreprocessor::includeDisplayName(run->preprocessor.includeList()[0]), "worldobjects\\main.scr");
    // With fewer than two folders above the file there is nothing to cut off, so both of these
    // paths come back whole.
    EXPECT_EQ(CPreprocessor::includeDisplayName({"main.scr", 0, 0}), "main.scr");
    EXPECT_EQ(CPreprocessor::includeDisplayName({"a\\main.scr", 0, 0}), "a\\main.scr");
    // The last line needs no line feed.
    EXPECT_EQ(preprocessText("x y")->dump(), "ID:x@0.1 ID:y@0.1 END@0.1");
    EXPECT_EQ(preprocessText("")->dump(), "END@0.0");
}

TEST(Preprocessor, AdjacentStringLiteralsBecomeOne)
{
    EXPECT_EQ(preprocessText("\"a\" \"b\"\n\n\"c\"; \"d\"")->dump(),
              "CONST_STRING:\"abc\"@0.3 SEMICOLON@0.3 CONST_STRING:\"d\"@0.3 END@0.3");
    // Not across a directive's expression, which is lexed on its own.
    EXPECT_EQ(preprocessText("\"a\"\n#if 1\n\"b\"\n#endif\n")->text(), "\"ab\"");
    // The "b" is the operand of the #if and must not be glued to the "a" still waiting for a
    // neighbour. A string is no valid condition and is reported as one, but this line looks at the
    // text alone.
    EXPECT_EQ(preprocessText("\"a\"\n#if \"b\"\n#endif\n")->text(), "\"a\"");
}

TEST(Preprocessor, ByteOrderMarkIsDroppedOnTheFirstLineOnly)
{
    // A hexadecimal escape in C++ runs on for as long as hexadecimal digits follow. The text after
    // \xBF must therefore start with some other character, as 'i', '#' and 'y' do here; a source
    // starting with 'a' would change the byte.
    auto first = preprocessText("\xEF\xBB\xBFint x;\n");
    EXPECT_EQ(first->result, CPreprocessor::PR_OK);
    EXPECT_EQ(first->text(), "int x ;");
    // The mark has to be gone before the line is tested for a directive, or the '#' would not be
    // its first character.
    auto directive = preprocessText("\xEF\xBB\xBF#define N 3\nN\n");
    EXPECT_EQ(directive->text(), "3");
    auto later = preprocessText("int x;\n\xEF\xBB\xBFy\n");
    EXPECT_EQ(later->result, CPreprocessor::PR_FAILED);
    // All three bytes of the mark lead to a single kept message.
    EXPECT_EQ(later->messages(), "worldobjects\\main.scr (2): invalid characters found\n");
}

namespace
{
// A source that reads cleanly and the text it reads as.
struct SReadCase
{
    const char* source;
    // The token texts joined by blanks, without the end record; an empty string means that no
    // token came out.
    const char* text;
};

// Each source read without a problem to its text, every conditional
// section it opens closed again.
template <size_t N> void expectReads(const SReadCase (&cases)[N])
{
    for (const SReadCase& c : cases)
    {
        auto run = preprocessText(c.source);
        // Prints the log as well, because a clean read was expected and the report tells what went
        // wrong.
        EXPECT_EQ(run->result, CPreprocessor::PR_OK) << c.source << run->messages();
        EXPECT_EQ(run->text(), c.text) << c.source;
        // A depth of 0 shows that each #endif took back what its #if had opened, including
        // sections nested in a part that is not read.
        EXPECT_EQ(run->preprocessor.conditionalDepth(), 0u) << c.source;
    }
}
} // namespace

TEST(Preprocessor, DirectiveLines)
{
    // The continuation rows differ by directive. After "#if 1 \" the line "+ 0" is ordinary text
    // and comes out as "+ 0 x"; after "#if 0 \" it falls into the unread section and vanishes. An
    // #elif does join: "#elif \" followed by "1" is true and leaves just "x", whereas an unjoined
    // one would have an empty, false condition.
    const SReadCase cases[] = {
        // An indented '#' starts a directive; a '#' inside a block comment
        // does not.
        {" \t#define N 1\nN\n", "1"},
        {"/* a\n#define N 1\n*/ N\n", "N"},
        // A continued #define joins its lines; a continued #if does not.
        {"#define N 1 + \\\n 2\nN\n", "1 + 2"},
        {"#if 0 \\\n+ 1\nx\n#endif\n", ""},
        {"#if 1 \\\n+ 0\nx\n#endif\n", "+ 0 x"},
        {"#if 0\n#elif \\\n1\nx\n#endif\n", "x"},
        // Text after #else and #endif is ignored; unknown pragmas too.
        {"#if 0\na\n#else junk\nb\n#endif junk\n#pragma warning\nc\n", "b c"},
        // Comments on directive lines are not part of them.
        {"#define N 2 // two\n#define M /* three */ 3\nN M\n", "2 3"},
        // Directives other than the conditionals are skipped where not read.
        {"#if 0\n#define N 1\n#include \"none.h\"\n#undef\n#endif\nN\n", "N"},
    };
    // The array size is deduced by the template, so a row can be added without changing a count.
    // It needs a real array here; a pointer would not match.
    expectReads(cases);
}

TEST(Preprocessor, ConditionalSections)
{
    // Once a branch is taken, the later ones are skipped even if true: "#if 0, #elif 1, #elif 1"
    // gives 'b' and not 'c'. Nested sections are counted in unread parts too, or the inner #else
    // of the ninth row would switch the outer section on. A condition is truncated to an integer,
    // so 0.5 is false and 1.5 is true. An empty condition is false without a report, a name that
    // is no macro counts as 0, and defined(X) is true even where X is 0.
    const SReadCase cases[] = {
        {"#if 1\na\n#else\nb\n#endif\n", "a"},
        {"#if 0\na\n#else\nb\n#endif\n", "b"},
        {"#if 0\na\n#elif 1\nb\n#elif 1\nc\n#else\nd\n#endif\ne\n", "b e"},
        {"#if 0\na\n#elif 0\nb\n#elif 2\nc\n#else\nd\n#endif\n", "c"},
        {"#if 0\na\n#elif 0\nb\n#else\nd\n#endif\n", "d"},
        {"#if 1\na\n#elif 1\nb\n#else\nd\n#endif\n", "a"},
        {"#if 1\n#if 0\na\n#else\nb\n#endif\n#else\n#if 1\nc\n#endif\n#endif\n", "b"},
        {"#if 0\n#if 1\na\n#else\nb\n#endif\n#else\nc\n#endif\n", "c"},
        {"#define X\n#ifdef X\na\n#endif\n#ifndef X\nb\n#endif\n#ifdef Y\nc\n#endif\n#ifndef Y\nd\n#endif\n", "a d"},
        // The forms of defined, and names that are no macro.
        {"#define X 0\n#if defined X\na\n#endif\n#if defined(X)\nb\n#endif\n#if !defined(X)\nc\n#endif\n", "a b"},
        {"#define X 0\n#if X\na\n#endif\n#if Y\nb\n#endif\n#if !Y\nc\n#endif\n", "c"},
        {"#define TWO 2\n#define ADD(a, b) ((a) + (b))\n#if ADD(TWO, 1) == 3\nyes\n#endif\n", "yes"},
        {"#if\na\n#endif\n", ""},
        {"#if 0.5\na\n#endif\n#if 1.5\nb\n#endif\n", "b"},
        {"#if __LINE__ == 1\na\n#endif\n", "a"},
        // A region that is not read does not evaluate its expressions.
        {"#if 0\n#if defined+\n#elif 1/0\n#endif\n#endif\nz\n", "z"},
        {"#if 1\n#elif 1/0\n#elif defined+\n#endif\nz\n", "z"},
    };
    expectReads(cases);
}

// A quoted name is looked up from the folder of the file that includes it, a bracketed one from
// the include folder. Both end in a lower-case path with backslashes, which identifies the file in
// the list.
TEST(Preprocessor, IncludesInBothFormsWithTheirIncludeList)
{
    // Keys are written in that normalized form, so <Common.h> and <COMMON.H> reach the same entry.
    CMemoryFiles files;
    files.files[MAIN_SOURCE] = "#include \"parts/gun.h\"\n#include <Common.h>\n#include <COMMON.H>\nmain\n";
    // "../near.h" starts from parts, the header's own folder. Resolved from the main source's
    // folder it would miss the file stored below.
    files.files["luascripts\\worldobjects\\parts\\gun.h"] = "gun\n#include \"../near.h\"\n";
    files.files["luascripts\\worldobjects\\near.h"] = "near\n";
    files.files["luascripts\\scommon\\common.h"] = "#pragma once\ncommon\n";
    // near.h gets no stamp on purpose; its list entry must then show 0.
    files.stamps[MAIN_SOURCE] = 11;
    files.stamps["luascripts\\worldobjects\\parts\\gun.h"] = 22;
    files.stamps["luascripts\\scommon\\common.h"] = 33;

    SPreprocessorRun run;
    run.preprocessor.setIncludeFolder("LuaScripts/scommon");
    // The separators are turned and a closing one is added so that a file name can be appended
    // directly, while the letters keep their case.
    EXPECT_EQ(run.preprocessor.includeFolder(), "LuaScripts\\scommon\\");
    // Stops here on failure, since the list entries are read by index further down.
    ASSERT_EQ(run.run(MAIN_SOURCE, files), CPreprocessor::PR_OK) << run.messages();
    EXPECT_EQ(run.dump(), "ID:gun@1.1 ID:near@2.1 ID:common@3.2 ID:main@0.4 END@0.4");

    const std::vector<CPreprocessor::SIncludeEntry>& list = run.preprocessor.includeList();
    ASSERT_EQ(list.size(), 4u); // the second common.h adds no entry
    EXPECT_EQ(list[0].m_sPath, MAIN_SOURCE);
    EXPECT_EQ(list[1].m_sPath, "luascripts\\worldobjects\\parts\\gun.h");
    EXPECT_EQ(list[2].m_sPath, "luascripts\\worldobjects\\near.h");
    EXPECT_EQ(list[3].m_sPath, "luascripts\\scommon\\common.h");
    EXPECT_EQ(list[0].m_uStamp, 11u);
    EXPECT_EQ(list[1].m_uStamp, 22u);
    EXPECT_EQ(list[2].m_uStamp, 0u);
    EXPECT_EQ(list[3].m_uStamp, 33u);
    for (const CPreprocessor::SIncludeEntry& entry : list)
        EXPECT_EQ(entry.m_uRelative, 0u);
    // The second inclusion still opened the file.
    EXPECT_EQ(std::count(files.opened.begin(), files.opened.end(), "luascripts\\scommon\\common.h"), 2);
}

TEST(Preprocessor, IncludeFaultsAndOpenSections)
{
    // A header without #pragma once is read each time.
    auto twice = preprocessText("#include \"h.h\"\n#include \"h.h\"\n", {{"luascripts\\worldobjects\\h.h", "h\n"}});
    EXPECT_EQ(twice->text(), "h h");
    // The main source and one header: reading a header again repeats its tokens but adds no second
    // entry.
    EXPECT_EQ(twice->preprocessor.includeList().size(), 2u);

    // A section opened in a header goes on in the including file; only the
    // main file's end reports it.
    auto open = preprocessText("#include \"if.h\"\nx\n#endif\ny\n", {{"luascripts\\worldobjects\\if.h", "#if 0\n"}});
    EXPECT_EQ(open->result, CPreprocessor::PR_OK) << open->messages();
    // The "#if 0" from the header hides 'x' in the main source, and the #endif there closes it, so
    // 'y' is read again.
    EXPECT_EQ(open->text(), "y");
    auto unclosed = preprocessText("#include \"if.h\"\nx\n", {{"luascripts\\worldobjects\\if.h", "#if 1\n"}});
    // The report names the last line of the main source, not the header line that opened the
    // section.
    EXPECT_EQ(unclosed->messages(), "worldobjects\\main.scr (2): unexpected end of file\n");

    // A fault in a header is shown at the header's line and stops the
    // including file too.
    auto bad = preprocessText("a\n#include <bad.h>\nb\n", {{"luascripts\\scommon\\bad.h", "ok\n@\nmore\n"}});
    EXPECT_EQ(bad->result, CPreprocessor::PR_FAILED);
    EXPECT_EQ(bad->messages(), "scommon\\bad.h (2): invalid characters found\n");
    // The bad character does not end the header, so "more" is still read. The failure takes effect
    // on return to the main source, where 'b' is no longer reached.
    EXPECT_EQ(bad->text(), "a ok more");

    // A missing main source is no report: the compiler names it.
    SPreprocessorRun missing;
    CMemoryFiles none;
    // PR_NOT_FOUND is distinct from PR_FAILED, so a caller can tell an absent main source from one
    // with faults, for which the log already has a message.
    EXPECT_EQ(missing.run("nothing.scr", none), CPreprocessor::PR_NOT_FOUND);
    EXPECT_TRUE(missing.messages().empty());
}

TEST(Preprocessor, SampleSourceTreeOnDisk)
{
    const std::string root = std::string(GAME_TEST_DATA) + "/preprocessor";
    CDataFolderFiles files(root);
    SPreprocessorRun run;
    run.preprocessor.setIncludeFolder("LuaScripts\\scommon");
    // The path is given in mixed case; the list below must hold it in lower case while the file is
    // still found on disk.
    ASSERT_EQ(run.run("LuaScripts\\WorldObjects\\Tank.scr", files), CPreprocessor::PR_OK) << run.messages();
    // File number 1 is missing from the positions: Gun.h yields no token of its own but still
    // takes its place in the list, so Common.h is 2.
    EXPECT_EQ(run.dump(),
              "KW_CONST@2.2 ID:char@2.2 OP_MUL@2.2 ID:name@2.2 OP_ASSIGN@2.2 CONST_STRING:\"common\"@2.2 "
              "SEMICOLON@2.2 ID:int@0.7 ID:caliber@0.7 OP_ASSIGN@0.7 CONST_INT:75@0.7 SEMICOLON@0.7 "
              "KW_VOID@0.9 ID:OnUpdate@0.9 BRACEC_OPEN@0.9 BRACEC_CLOSE@0.9 BLOCK_OPEN@0.9 ID:fire@0.9 "
              "BRACEC_OPEN@0.9 CONST_INT:2@0.9 OP_MUL@0.9 CONST_INT:2@0.9 BRACEC_CLOSE@0.9 SEMICOLON@0.9 "
              "BLOCK_CLOSE@0.9 END@0.9");

    const char* const expected[] = {"luascripts\\worldobjects\\tank.scr", "luascripts\\worldobjects\\parts\\gun.h",
                                    "luascripts\\scommon\\common.h"};
    // The spelling used on disk, in the same order as the expected paths. The stamps are fetched
    // through it because a lower-case path may not exist on a case-sensitive file system.
    const char* const onDisk[] = {"LuaScripts/WorldObjects/Tank.scr", "LuaScripts/WorldObjects/Parts/Gun.h",
                                  "LuaScripts/scommon/Common.h"};
    const std::vector<CPreprocessor::SIncludeEntry>& list = run.preprocessor.includeList();
    // Guards the indexing in the loop, which walks the three lists in step.
    ASSERT_EQ(list.size(), 3u);
    CFileHandler disk;
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(list[i].m_sPath, expected[i]);
        // Rules out that the comparison below passes with 0 on both sides.
        EXPECT_NE(list[i].m_uStamp, 0u);
        EXPECT_EQ(list[i].m_uStamp, disk.getSourceStamp(root + "/" + onDisk[i]));
    }
    // Zero stands for no predefined macros.
    EXPECT_EQ(run.preprocessor.definitionsStamp(), 0u);

    // A missing include names the file as written.
    SPreprocessorRun broken;
    // The include folder belongs to one preprocessor, so the second run has to set it again.
    broken.preprocessor.setIncludeFolder("LuaScripts\\scommon");
    EXPECT_EQ(broken.run("LuaScripts\\WorldObjects\\Broken.scr", files), CPreprocessor::PR_FAILED);
    // The missing name keeps its capital from the source, while the prefix is built from the
    // lower-case path.
    EXPECT_EQ(broken.messages(), "worldobjects\\broken.scr (1): file not found: 'Missing.h'\n");
}

TEST(Preprocessor, LimitsOnLinesIncludesAndFiles)
{
    // A physical line of 1022 characters is read; one more is reported and
    // reading stops.
    EXPECT_EQ(preprocessText(std::string(1022, 'a') + "\nb\n")->result, CPreprocessor::PR_OK);
    auto tooLong = preprocessText("a\n" + std::string(1023, 'b') + "\nc\n");
    EXPECT_EQ(tooLong->result, CPreprocessor::PR_FAILED);
    EXPECT_EQ(tooLong->messages(), "worldobjects\\main.scr (2): line too long: more than 1022 characters\n");
    // Tokens from before the long line are kept; 'c' after it is not read.
    EXPECT_EQ(tooLong->text(), "a");
    // The limit also holds for the continuation lines of a directive, and the report names the
    // line that broke it, 2, not the one where the #define began.
    auto continued = preprocessText("#define A \\\n" + std::string(1100, 'b') + "\n");
    EXPECT_EQ(continued->messages(), "worldobjects\\main.scr (2): line too long: more than 1022 characters\n");

    // A file that includes itself stops at the nesting limit.
    const std::string root = std::string(GAME_TEST_DATA) + "/preprocessor";
    CDataFolderFiles disk(root);
    SPreprocessorRun loop;
    EXPECT_EQ(loop.run("LuaScripts\\WorldObjects\\Loop.scr", disk), CPreprocessor::PR_FAILED);
    EXPECT_EQ(loop.messages(), "worldobjects\\loop.scr (1): includes nested too deeply: more than 32 levels\n");
    // The file is entered once however deep it nests, so the limit on the number of files would
    // not stop this loop; the nesting limit has to.
    EXPECT_EQ(loop.preprocessor.includeList().size(), 1u);

    // The file index of a position has room for 128 files per compile.
    std::map<std::string, std::string> headers;
    std::string source;
    for (int i = 1; i <= 128; ++i)
    {
        const std::string name = "h" + std::to_string(i) + ".h";
        // One token per header, so record n - 1 comes from header n: record 126 is t127, from the
        // file with index 127.
        headers["luascripts\\worldobjects\\" + name] = "t" + std::to_string(i) + "\n";
        source += "#include \"" + name + "\"\n";
    }
    auto many = preprocessText(source, headers);
    EXPECT_EQ(many->result, CPreprocessor::PR_FAILED);
    EXPECT_EQ(many->messages(), "worldobjects\\main.scr (128): too many source files: more than 128\n");
    ASSERT_EQ(many->preprocessor.includeList().size(), 128u);
    EXPECT_EQ(many->tokens.records()[126].m_iKind, ETN_ID);
    EXPECT_EQ(positionFileIndex(many->tokens.records()[126].m_iPosition), 127u);
    // The highest file index must not spill into the sign bit of the signed position.
    EXPECT_GE(many->tokens.records()[126].m_iPosition, 0);
}

TEST(Preprocessor, ResetStartsEachCompileClean)
{
    CMemoryFiles files;
    // Leaves two things behind, the macro A and an open section. Either would show in the second
    // run if it were carried over.
    files.files["a.scr"] = "#define A 1\n#if 1\nA\n";
    files.files["b.scr"] = "A _DEBUG\n";
    SPreprocessorRun run;
    // Predefined macros are settings and outlast a reset. In b.scr the empty _DEBUG therefore
    // vanishes, while A, defined in the source before, is a plain name again.
    run.preprocessor.m_PredefinedMacros["_DEBUG"] = "";
    EXPECT_EQ(run.run("a.scr", files), CPreprocessor::PR_FAILED);
    EXPECT_EQ(run.text(), "1");
    EXPECT_EQ(run.run("b.scr", files), CPreprocessor::PR_OK) << run.messages();
    EXPECT_EQ(run.text(), "A");
    EXPECT_EQ(run.preprocessor.includeList().size(), 1u);
    // The first run ended with one section open.
    EXPECT_EQ(run.preprocessor.conditionalDepth(), 0u);
}

TEST(Preprocessor, CompilerMayInstallItsOwnEvaluator)
{
    // An evaluator that finds every expression true.
    struct CAlwaysTrue : CConstantEvaluator
    {
        bool evalConstant(const STokenRecord*, size_t count, ScriptValue& result) override
        {
            // Counts the tokens handed over, which proves that this object was asked: "#if 0"
            // passes exactly one.
            seen += count;
            // A nonzero int is what makes the condition true.
            result = ScriptValue{1, VK_INT, nullptr};
            return true;
        }
        size_t seen = 0;
    } always;
    SPreprocessorRun run;
    // The preprocessor gets a pointer to an object on the stack, so it must not delete it. The
    // evaluator is declared before the run and is thus destroyed after it.
    run.preprocessor.setConstantEvaluator(&always);
    CMemoryFiles files;
    files.files["a.scr"] = "#if 0\na\n#endif\n";
    EXPECT_EQ(run.run("a.scr", files), CPreprocessor::PR_OK);
    EXPECT_EQ(run.text(), "a");
    EXPECT_EQ(always.seen, 1u);
    // Null brings back the built-in evaluator, for which "#if 0" is false again.
    run.preprocessor.setConstantEvaluator(nullptr);
    EXPECT_EQ(run.run("a.scr", files), CPreprocessor::PR_OK);
    EXPECT_EQ(run.text(), "");
}

TEST(Preprocessor, HandlerOperations)
{
    CExpCompileReporter reporter;
    CPreprocessor preprocessor(&reporter);
    // Constructing the preprocessor registers it with its reporter; the block at the end checks
    // the opposite step.
    EXPECT_EQ(reporter.preprocessor(), &preprocessor);
    EXPECT_EQ(preprocessor.tokenId("ETN_PREP_ID"), ETN_PREP_ID);
    // Grammar tokens without an enumerator get ids from ETN_COUNT upwards, so they cannot collide
    // with the enumerated ones.
    EXPECT_GE(preprocessor.tokenId("newline"), ETN_COUNT);
    // Token texts of the three grammars, for diagnostics and expansion.
    EXPECT_EQ(preprocessor.tokenText(ETN_PREP_SPACE), " ");
    EXPECT_EQ(preprocessor.tokenText(ETN_PREP_COMMA), ",");
    EXPECT_EQ(preprocessor.tokenText(ETN_PREP_MBRACEC_OPEN), "(");
    EXPECT_EQ(preprocessor.tokenText(ETN_PREP_SLASH), "\\");
    EXPECT_EQ(preprocessor.tokenText(ETN_PREP_DEFINED), "defined");
    EXPECT_EQ(preprocessor.tokenText(ETN_PREP_HASH), "");
    EXPECT_EQ(preprocessor.tokenText(ETN_KW_WHILE), "while");
    EXPECT_EQ(preprocessor.tokenText(ETN_OP_ASL), "<<");
    // Keywords and operators give their spelling. Constants have no fixed one, so they give a type
    // description instead.
    EXPECT_EQ(preprocessor.tokenText(ETN_CONST_STRING), "const char *");
    EXPECT_EQ(preprocessor.tokenText(ETN_CONST_INT), "const");
    EXPECT_EQ(reporter.diagnostics().tokenText(ETN_CONST_STRING), "const char *");
    EXPECT_EQ(reporter.diagnostics().tokenText(ETN_SEMICOLON), ";");
    {
        CExpCompileReporter other;
        auto second = std::make_unique<CPreprocessor>(&other);
        // Destroying the preprocessor must clear the reporter's pointer, since the reporter lives
        // on and would otherwise hold a dangling one.
        second.reset();
        EXPECT_EQ(other.preprocessor(), nullptr);
    }
}

TEST(Preprocessor, TokenTextsBeyondTheStoreAreReported)
{
    // Nine joined literals of 1000 characters outgrow the 8191 bytes a text
    // may have.
    std::string source;
    for (int i = 0; i < 9; ++i)
        source += "\"" + std::string(1000, 's') + "\"\n";
    auto run = preprocessText(source);
    EXPECT_EQ(run->result, CPreprocessor::PR_FAILED);
    ASSERT_EQ(run->reporter.keptMessages().size(), 1u);
    const std::string prefix = "worldobjects\\main.scr (9): ";
    const std::string& line = run->reporter.keptMessages()[0];
    EXPECT_EQ(line.substr(0, prefix.size()), prefix);
    const std::string message = line.substr(prefix.size());
    // The message quotes the oversized text, so it is cut. The limit applies to the message
    // without its prefix, which is why the prefix is removed first.
    EXPECT_EQ(message.size(), CExpDiagnostics::MAX_MESSAGE);
    // The fixed wording takes 52 characters, leaving the opening quote and seven letters of the
    // text.
    EXPECT_EQ(message.substr(0, 60), "internal string buffer limit reached while storing '\"sssssss");
    // The literal stays as it was before the refused part.
    EXPECT_EQ(std::string(run->tokens.records()[0].m_pText).size(), 8 * 1000 + 2);
}
