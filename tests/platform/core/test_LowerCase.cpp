/*
 * Checks lowerSlashes, which lowers ASCII letters, turns backslashes into slashes and cuts the
 * text at a length.
 */
#include "platform/core/LowerCase.h"

#include <gtest/gtest.h>

#include <string>

TEST(LowerCaseTest, LowerSlashesLowersTurnsBackslashesAndCuts)
{
    const struct
    {
        std::string text;
        // The number of characters kept: 3 makes "abc" of "ABCDEF", npos cuts nothing, and 10
        // leaves the two of "Ab" without padding.
        size_t maxLength;
        std::string expected;
    } cases[] = {
        {"", std::string::npos, ""},
        {"Graphics\\Skins\\BF-109.BMP", std::string::npos, "graphics/skins/bf-109.bmp"},
        {"a/B\\c", std::string::npos, "a/b/c"},
        {"ABCDEF", 3, "abc"},
        {"AB\\", 3, "ab/"},
        {"Ab", 10, "ab"},
        {"XYZ", 0, ""},
        {"\xC4\xD6-1", std::string::npos, "\xC4\xD6-1"}, // only ASCII letters change
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core::lowerSlashes(c.text, c.maxLength), c.expected);
    }
    EXPECT_EQ(core::lowerSlashes("Data\\Maps"), "data/maps");
}
