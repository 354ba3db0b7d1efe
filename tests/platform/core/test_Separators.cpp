/*
 * Checks withOneSeparator, which writes a path with the one separator asked for.
 */
#include "platform/core/Separators.h"

#include <gtest/gtest.h>

#include <string>

TEST(SeparatorsTest, EitherSeparatorBecomesTheChosenOneAndARunBecomesOne)
{
    const struct
    {
        std::string path;
        // A run may mix both kinds: the three separators in "a/\\/b" become one. The leading pair
        // of "\\\\server" shrinks to one as well, while a trailing separator stays.
        std::string slash;
        std::string backslash;
    } cases[] = {
        {"", "", ""},
        {"a\\b/c", "a/b/c", "a\\b\\c"},
        {"a//b\\\\c", "a/b/c", "a\\b\\c"},
        {"a/\\/b", "a/b", "a\\b"},
        {"\\\\server\\x", "/server/x", "\\server\\x"},
        {"dir/", "dir/", "dir\\"},
        {"/", "/", "\\"},
        {"Ab.C", "Ab.C", "Ab.C"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(core::withOneSeparator(c.path, '/'), c.slash);
        EXPECT_EQ(core::withOneSeparator(c.path, '\\'), c.backslash);
    }
}
