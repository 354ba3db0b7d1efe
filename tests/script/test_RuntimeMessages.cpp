// The run-time message table, line format and the log.
#include "script/RuntimeMessages.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

// Samples some texts exactly, then checks that codes 1 to 31 have no gap and that the codes on
// either side give null.
TEST(RuntimeMessages, TableTexts)
{
    struct
    {
        int m_iCode;
        const char* m_szText;
    } rows[] = {
        {1, "identifier not found '%s'"},
        {3, "stack overflow"},
        {6, "unsupported operator: %s"},
        {11, "left '%s' of '->%s' must point to struct"},
        {16, "operator '&': C lvalue is expected, found '%s'"},
        {24, "%s"},
        {25, "Object '%s' does not define '%s'"},
        {26, "Function pointer call expects result, but returning function does not returns"},
        {28, "Pointed function call expects %i arguments, %i provided"},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(getRuntimeMessageText(row.m_iCode), row.m_szText);
    for (int code = 1; code <= 31; ++code)
        EXPECT_NE(getRuntimeMessageText(code), nullptr) << code;
    EXPECT_EQ(getRuntimeMessageText(0), nullptr);
    EXPECT_EQ(getRuntimeMessageText(32), nullptr);
}

TEST(RuntimeMessages, Formatting)
{
    EXPECT_EQ(formatRuntimeMessage(RTE_MEMBER_NEEDS_STRUCT, "int", "x"), "left 'int' of '.x' must have struct");
    EXPECT_EQ(formatRuntimeMessage(RTE_POINTER_CALL_ARGUMENTS, 2, 3), "Pointed function call expects 2 arguments, 3 provided");
    // The percent sign comes from the argument and must come out unchanged, so inserted text is
    // not read as a format again.
    EXPECT_EQ(formatRuntimeMessage(RTE_TEXT, "50% done"), "50% done");
    // A missing argument is replaced by empty text.
    EXPECT_EQ(formatRuntimeMessage(RTE_IDENTIFIER_NOT_FOUND), "identifier not found ''");
    EXPECT_EQ(formatRuntimeMessage(99, "x"), "");
    // The result is cut to 255 characters, whatever the length of the argument.
    const std::string longText(400, 'a');
    EXPECT_EQ(formatRuntimeMessage(RTE_TEXT, longText).size(), 255u);

    const std::vector<std::string> files = {"a\\main.scr", "a\\inc.h"};
    EXPECT_EQ(formatRuntimeLocationPrefix(files, (1 << 24) | 12), "a\\inc.h (12): ");
    EXPECT_EQ(formatRuntimeLocationPrefix(files, (3 << 24) | 16), "?? (16): ");
    EXPECT_EQ(formatRuntimeLocationPrefix(files, 0), "a\\main.scr (): ");
    // Although -1 has every bit set, it is treated like 0: first file, no line number.
    EXPECT_EQ(formatRuntimeLocationPrefix(files, -1), "a\\main.scr (): ");
}

TEST(RuntimeMessages, LogKeepsEachLineOnceUntilFlushed)
{
    const std::string path = testing::TempDir() + "runtime_messages_exp.log";
    CExpRuntimeLog log;
    log.setLogPath(path);
    EXPECT_EQ(log.flush(true, nullptr), 0);
    EXPECT_TRUE(log.addLine("f (1): x"));
    EXPECT_FALSE(log.addLine("f (1): x"));
    EXPECT_TRUE(log.addLine("f (2): x"));
    std::string text = "before\n";
    // Returns the number of pending lines and appends them to the text without the header that the
    // file gets.
    EXPECT_EQ(log.flush(true, &text), 2);
    EXPECT_EQ(text, "before\nf (1): x\nf (2): x\n");
    EXPECT_TRUE(log.getPending().empty());

    EXPECT_TRUE(log.addLine("f (1): x")); // reported anew after a flush
    // Passing false keeps what the file already holds, so the check below finds two blocks, each
    // with its header.
    EXPECT_EQ(log.flush(false, nullptr), 1);
    EXPECT_EQ(test_support::readFile(path), "Runtime errors...\nf (1): x\nf (2): x\nRuntime errors...\nf (1): x\n");

    // A log that cannot be opened loses the lines and leaves the text.
    log.setLogPath(testing::TempDir() + "no_such_dir/exp.log");
    log.addLine("lost");
    text.clear();
    // The result counts the lines taken from the pending list, not those that reached the file.
    EXPECT_EQ(log.flush(true, &text), 1);
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(log.getPending().empty());
}
