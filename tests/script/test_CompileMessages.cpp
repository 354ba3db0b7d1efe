// The compile-message table, the formatter's placeholders and the reporter:
// prefixes, counting, keeping each line once and flushing into the log.
#include "script/CompileMessages.h"

#include "PreprocessorTestSupport.h"

#include "platform/win/DebugOutput.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// Pairs a message code with the text the table must hold for it, with placeholders such as %c and
// %t still unfilled.
struct SMessageCase
{
    int32_t code;
    const char* text;
};

// Every text as logs and tools see it, misspellings included.
const SMessageCase TABLE[] = {
    {1, "'%c' is expected"},
    {2, "'%c' is expected, found '%t'"},
    {3, "'%c' expected before '%c'"},
    {4, "unmatched () braces"},
    {5, "unmatched [] braces"},
    {6, "member not found '%s'"},
    {7, "identifier not found '%s'"},
    {8, "undefined identifier '%s'"},
    {9, "missing '%c'"},
    {10, "unexpected '%c'"},
    {11, "unexpected '%t'"},
    {12, "unexpected '%s'"},
    {13, "syntax error '%t'"},
    {14, "syntax error '%s'"},
    {15, "incorrect operator usage '%s'"},
    {16, "unexpected end of file"},
    {17, "unexpected end of file found in comment"},
    {18, "else without if"},
    {19, "invalid array definition"},
    {20, "nested functions are not alloweded"},
    {21, "nested structures are not alloweded"},
    {22, "nested extern identifiers are not alloweded '%s'"},
    {23, "duplicate argument '%s'"},
    {24, "redefinition of '%s'"},
    {25, "function id is expected, '%t' found"},
    {26, "internal string buffer limit reached while storing '%s'"},
    {27, "invalid characters found"},
    {28, "bad suffix on number '%c'"},
    {29, "'void' function returning a value"},
    {30, "function must return a value"},
    {31, "'%s': not all control paths return a value"},
    {32, "illegal break"},
    {33, "illegal continue"},
    {34, "'%s': illegal operator usage: %s"},
    {35, "%s is not lvalue"},
    {36, "'%s': function does not take %i arguments"},
    {37, "conditional expression of type 'void' is illegal"},
    {38, "newline in constant"},
    {39, "empty character constant"},
    {40, "can not create an array '%s'"},
    {41, "const value is expected"},
    {42, "expression is not integral"},
    {43, "invalid array subscript"},
    {44, "illegal case"},
    {45, "case value '%i' already used"},
    {46, "illegal default"},
    {47, "more than one default"},
    {48, "preprocessor command must start as first nonwhite space"},
    {49, "invalid preprocessor command '%s'"},
    {50, "expected a filename"},
    {51, "macro identifier expected"},
    {52, "macro '%s' does not take %i arguments"},
    {53, "preprocessor directive in macro"},
    {54, "file not found: '%s'"},
    {55, "can not save: '%s'"},
    {56, "duplicate file name: '%s'"},
    {57, "'%s': missing default parameter for argument %i"},
};

// Collects the debugger output while alive.
struct SDebugOutput
{
    // Grows in call order, so comparing it with one string checks the order of the lines as well
    // as their wording.
    std::string text;
    SDebugOutput()
    {
        // The lambda captures nothing and gets the object back through the user pointer. The
        // object must therefore stay at one address while the hook is set; after a copy or move
        // the output would still go to the old one.
        win::setDebugOutputHook([](const char* t, void* user) { static_cast<SDebugOutput*>(user)->text += t; }, this);
    }
    // Clearing the hook keeps later output from being appended to a destroyed string.
    ~SDebugOutput() { win::setDebugOutputHook(nullptr, nullptr); }
};

using test_support::readFile;
} // namespace

TEST(CompileMessages, TableHoldsEveryCodeWithItsExactText)
{
    for (const SMessageCase& c : TABLE)
    {
        // An assertion rather than an expectation: a missing code ends the test here, before its
        // null text reaches the string comparison.
        ASSERT_NE(compileMessageText(c.code), nullptr) << c.code;
        EXPECT_STREQ(compileMessageText(c.code), c.text) << c.code;
    }
    // Codes without a message, whether zero, negative or past the table, give null and not an
    // empty text, so a caller has to test for it.
    EXPECT_EQ(compileMessageText(0), nullptr);
    EXPECT_EQ(compileMessageText(-3), nullptr);
    EXPECT_EQ(compileMessageText(1000), nullptr);
    // The reader's own limits have texts of their own.
    for (int32_t code = CM_LINE_TOO_LONG; code <= CM_EXPANSION_TOO_LONG; ++code)
        EXPECT_NE(compileMessageText(code), nullptr) << code;
}

// format() picks the text by its code and fills the placeholders from left to right. For %t it
// prints the text registered for the token's type, or, for a name, the token's own text.
TEST(CompileMessages, FormatterFillsTheFirstTwoPlaceholders)
{
    CExpDiagnostics diagnostics;
    diagnostics.registerTokenText(ETN_CONST_INT, "const");
    diagnostics.registerTokenText(ETN_CONST_INT, "ignored: the first text stays");
    diagnostics.registerTokenText(ETN_CONST_STRING, "const char *");
    diagnostics.registerTokenText(ETN_SEMICOLON, ";");

    // The token's own text 42 must not show up: for a constant the message names the registered
    // type text, here 'const'.
    const STokenRecord number{ETN_CONST_INT, 0, "42"};
    const STokenRecord string{ETN_CONST_STRING, 0, "\"x\""};
    const STokenRecord name{ETN_ID, 0, "speed"};
    const STokenRecord semicolon{ETN_SEMICOLON, 0, nullptr};
    // No text is registered for type 500 and the record carries null, so %t comes out empty while
    // the quotes around it stay.
    const STokenRecord unknown{500, 0, nullptr};

    EXPECT_EQ(diagnostics.format(11, number), "unexpected 'const'");
    EXPECT_EQ(diagnostics.format(11, string), "unexpected 'const char *'");
    EXPECT_EQ(diagnostics.format(11, name), "unexpected 'speed'");
    EXPECT_EQ(diagnostics.format(11, semicolon), "unexpected ';'");
    EXPECT_EQ(diagnostics.format(11, unknown), "unexpected ''");
    // Code 2 mixes the kinds: the char goes into %c and the token record into %t.
    EXPECT_EQ(diagnostics.format(2, '{', name), "'{' is expected, found 'speed'");
    EXPECT_EQ(diagnostics.format(3, ')', ':'), "')' expected before ':'");
    // A name with an '@' and more text prints only the name.
    EXPECT_EQ(diagnostics.format(8, "Fire@12@x"), "undefined identifier 'Fire'");
    EXPECT_EQ(diagnostics.format(34, "+", "lefthand: int"), "'+': illegal operator usage: lefthand: int");
    EXPECT_EQ(diagnostics.format(52, "F", int32_t(3)), "macro 'F' does not take 3 arguments");
    EXPECT_EQ(diagnostics.format(45, int32_t(-7)), "case value '-7' already used");
    // Code 16 has no placeholder, so the argument is dropped.
    EXPECT_EQ(diagnostics.format(16, "unused"), "unexpected end of file");
    // The zero char adds nothing, and it does not end the message early either: the closing quote
    // is still there.
    EXPECT_EQ(diagnostics.format(10, '\0'), "unexpected ''");
    // For an unknown code format() gives an empty string, where compileMessageText() gives null.
    EXPECT_EQ(diagnostics.format(999, "x"), "");
    // The message keeps to 255 characters.
    EXPECT_EQ(diagnostics.format(54, std::string(1000, 'p')).size(), CExpDiagnostics::MAX_MESSAGE);
}

TEST(CompileMessages, ReporterPrefixesCountsAndKeepsEachLineOnce)
{
    SDebugOutput debug;
    CExpCompileReporter reporter;
    // The reporter turns file indices into names through the preprocessor built on it. In the list
    // filled below, index 0 is tank.scr and index 1 is common.h.
    CPreprocessor preprocessor(&reporter);
    preprocessor.includeList().push_back({"luascripts\\worldobjects\\tank.scr", 0, 0});
    preprocessor.includeList().push_back({"common.h", 0, 0});

    // A position word joins a file index and a line: (0, 7) becomes the prefix
    // "worldobjects\tank.scr (7): ", without the leading luascripts folder.
    reporter.reportError(makePositionWord(0, 7), CM_UNDEFINED_IDENTIFIER, "x");
    // Same file, line and text: this one is counted, but neither kept nor sent to the debugger
    // again.
    reporter.reportError(makePositionWord(0, 7), CM_UNDEFINED_IDENTIFIER, "x");
    reporter.reportError(makePositionWord(1, 2), CM_ILLEGAL_BREAK);
    reporter.reportError(makePositionWord(5, 3), CM_ILLEGAL_CASE);
    // A position of -1 leaves the prefix out. The path inside the message keeps its luascripts
    // folder.
    reporter.reportError(-1, CM_FILE_NOT_FOUND, "luascripts\\a.scr");
    reporter.setLocation(makePositionWord(0, 9));
    reporter.reportErrorHere(CM_ILLEGAL_CONTINUE);

    EXPECT_EQ(reporter.errorCount(), 6);
    const std::vector<std::string> expected = {
        "worldobjects\\tank.scr (7): undefined identifier 'x'",
        "common.h (2): illegal break",
        "?? (3): illegal case",
        "file not found: 'luascripts\\a.scr'",
        "worldobjects\\tank.scr (9): illegal continue",
    };
    EXPECT_EQ(reporter.keptMessages(), expected);
    // The debugger gets the same five lines in the same order, each closed by a newline that the
    // kept messages do not carry.
    EXPECT_EQ(debug.text, "worldobjects\\tank.scr (7): undefined identifier 'x'\ncommon.h (2): illegal break\n"
                          "?? (3): illegal case\nfile not found: 'luascripts\\a.scr'\n"
                          "worldobjects\\tank.scr (9): illegal continue\n");

    // Switched off, nothing is counted or kept.
    reporter.setReporting(false);
    reporter.reportError(0, CM_ILLEGAL_BREAK);
    EXPECT_EQ(reporter.errorCount(), 6);
    EXPECT_EQ(reporter.keptMessages().size(), 5u);
}

TEST(CompileMessages, FlushAppendsKeptLinesToTheLogAndForgetsThem)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "compile_messages_log";
    std::filesystem::create_directories(folder);
    const std::string log = (folder / "exp.log").string();
    // An earlier run may have left a log behind. Flushing appends, so old lines would break the
    // exact comparisons below, and the check that an empty flush creates no file.
    std::filesystem::remove(log);

    CExpCompileReporter reporter(log);
    EXPECT_EQ(reporter.flushErrors(), 0);
    EXPECT_FALSE(std::filesystem::exists(log));

    // This goes to the log without being a kept line, so the header is missing from both the flush
    // count and the output string.
    reporter.appendLog("%s %i\n", "header", 1);
    reporter.reportError(-1, CM_CANNOT_SAVE, "a.scb");
    reporter.reportError(-1, CM_DUPLICATE_FILE_NAME, "b.scr");
    // Starts filled to show that the flush replaces the string instead of appending to it.
    std::string output = "old text";
    EXPECT_EQ(reporter.flushErrors(&output), 2);
    EXPECT_EQ(output, "can not save: 'a.scb'\nduplicate file name: 'b.scr'\n");
    EXPECT_EQ(readFile(log), "header 1\ncan not save: 'a.scb'\nduplicate file name: 'b.scr'\n");
    EXPECT_TRUE(reporter.keptMessages().empty());

    // The set of reported lines went with the flush: the same line is kept
    // again.
    reporter.reportError(-1, CM_CANNOT_SAVE, "a.scb");
    EXPECT_EQ(reporter.flushErrors(), 1);
    EXPECT_EQ(readFile(log), "header 1\ncan not save: 'a.scb'\nduplicate file name: 'b.scr'\ncan not save: 'a.scb'\n");

    // Unlike a flush, this throws away what the file holds, header included.
    reporter.clearLog();
    EXPECT_EQ(readFile(log), "");

    // A log that cannot be opened loses its lines without a fault.
    CExpCompileReporter lost((folder / "missing" / "exp.log").string());
    // The folder "missing" is never created, so the log cannot be opened. The flush still returns
    // 1: it counts the lines taken from the reporter, not the lines written.
    lost.reportError(-1, CM_ILLEGAL_BREAK);
    EXPECT_EQ(lost.flushErrors(), 1);
    std::filesystem::remove_all(folder);
}

TEST(CompileMessages, DefaultLogIsExpLog)
{
    EXPECT_EQ(CExpCompileReporter().logFileName(), "exp.log");
    // An empty name counts as no name and falls back to the same default.
    EXPECT_EQ(CExpCompileReporter("").logFileName(), "exp.log");
}
