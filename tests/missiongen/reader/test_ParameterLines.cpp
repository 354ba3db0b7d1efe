/*
 * Checks how one line of a parameter file is cut into words, in a narrow and a UTF-16 form. A
 * table of narrow lines goes through one parameterized test that compares the words, the statement
 * mark and the keyword; separate tests cover comment lines, null input and the wide rules. Both
 * splitters take a mutable buffer, and the narrow one is shown to write terminators into it, so
 * the tests pass writable copies.
 */
#include "missiongen/reader/ParameterLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace MissionGeneratorSpace;

namespace
{
struct LineCase
{
    const char* line;
    std::vector<std::string> words;
    // Expected endsStatement: true once a ';' outside quotes has ended the line, so "Allies;" sets
    // it while the quoted "a;b=c" leaves it false.
    bool marked;
};

// Builds strings from the lexems so that words are compared by content.
std::vector<std::string> words(const LexemList& list)
{
    return {list.lexems().begin(), list.lexems().end()};
}

class NarrowLines : public testing::TestWithParam<LineCase>
{
};

TEST_P(NarrowLines, CutIntoWordsAndMark)
{
    const LineCase& c = GetParam();
    std::string line = c.line;
    std::unique_ptr<LexemList> list = splitParameterLine(line.data());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(words(*list), c.words);
    EXPECT_EQ(list->endsStatement, c.marked);
    // Splitting alone assigns no keyword, whatever the words are.
    EXPECT_EQ(list->keyword(), KW_NONE);
}

INSTANTIATE_TEST_SUITE_P(
    ParameterLines, NarrowLines,
    testing::Values(LineCase{"Name = Allies;\n", {"Name", "Allies"}, true},
                    LineCase{"\tMask=1\r\n", {"Mask", "1"}, false},
                    // A space after ',' stays in the value.
                    LineCase{"Targets = 1, 2, 3;", {"Targets", "1, 2, 3"}, true},
                    // ':' is skipped before a word but ends none.
                    LineCase{"key :value", {"key", "value"}, false},
                    LineCase{"key:value", {"key:value"}, false},
                    // The quotes stay; the character after the closing one is consumed.
                    LineCase{"Text = \"a b\";", {"Text", "\"a b\""}, true},
                    LineCase{"\"abc\"def", {"\"abc\"", "ef"}, false},
                    LineCase{"Text = \"a;b=c\"", {"Text", "\"a;b=c\""}, false},
                    LineCase{"Allies;", {"Allies"}, true},
                    LineCase{"a b c d", {"a", "b", "c", "d"}, false},
                    // An empty word ends the line.
                    LineCase{"a;;b", {"a"}, true},
                    LineCase{"  = ;", {}, true},
                    LineCase{"", {}, false},
                    LineCase{"{", {"{"}, false},
                    LineCase{"Name {", {"Name", "{"}, false}));

TEST(ParameterLines, CommentLineAndNoLineGiveNull)
{
    std::string comment = "# Name = Allies;";
    EXPECT_EQ(splitParameterLine(comment.data()), nullptr);
    EXPECT_EQ(splitParameterLine(nullptr), nullptr);
    std::u16string wide = u"#x";
    EXPECT_EQ(splitWideParameterLine(wide.data()), nullptr);
    // Only a '#' in the first column makes a comment.
    std::string indented = " # x";
    ASSERT_NE(splitParameterLine(indented.data()), nullptr);
}

TEST(ParameterLines, WideSpacesAlwaysEndWords)
{
    struct WideCase
    {
        std::u16string line;
        std::vector<std::u16string> words;
    };
    // Same input, different cut: the narrow table keeps "1, 2, 3" as one value, while here the
    // spaces split it into "1,", "2," and "3", commas included.
    const WideCase cases[] = {
        {u"Targets = 1, 2, 3;", {u"Targets", u"1,", u"2,", u"3"}},
        {u"Name = \u0421\u043e\u044e\u0437;", {u"Name", u"\u0421\u043e\u044e\u0437"}},
        {u"Text = \"a b\";", {u"Text", u"\"a b\""}},
        {u"\"abc\"def", {u"\"abc\"", u"ef"}},
    };
    for (const WideCase& c : cases)
    {
        std::u16string line = c.line;
        std::unique_ptr<WideLexemList> list = splitWideParameterLine(line.data());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(std::vector<std::u16string>(list->lexems().begin(), list->lexems().end()), c.words);
    }
}

TEST(ParameterLines, TerminatorsAreWrittenIntoTheLine)
{
    // An array, not a pointer to a literal, because the split modifies it: the space at index 4
    // becomes the end of "Name" and the ';' at index 13 the end of "Allies", which starts at 7.
    char line[] = "Name = Allies;";
    ASSERT_NE(splitParameterLine(line), nullptr);
    EXPECT_STREQ(line, "Name");
    EXPECT_STREQ(line + 7, "Allies");
}
} // namespace
