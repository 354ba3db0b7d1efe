/*
 * Checks how a line of text is cut into lexems and how the first one is turned into a keyword
 * code. Two switches steer the cutting: list mode cuts at commas and keeps spaces, while the other
 * mode lets a space end the whole line; plain mode lists the first lexem instead of looking it up.
 * The cutting works inside the caller's buffer, so the text must be writable. Lookups return 0 for
 * an unknown word, and a line that needs a keyword but has none gives a null list.
 */
#include "missiongen/base/Keywords.h"
#include "missiongen/base/Lexems.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace MissionGeneratorSpace;

namespace
{
// A copy of what one cut returned, which outlives the list itself. The defaults stand for a null
// result, so a test must check isNull before it reads the rest.
struct Cut
{
    bool isNull = true;
    int32_t keyword = 0;
    std::vector<std::string> lexems;
    bool endsStatement = false;
};

Cut cut(const std::string& text, bool listMode, bool plain)
{
    std::string line = text; // the cutter writes into its line
    std::unique_ptr<LexemList> list = parseLexems(line.data(), listMode, plain);
    Cut result;
    if (!list)
        return result;
    result.isNull = false;
    result.keyword = list->keyword();
    result.lexems.assign(list->lexems().begin(), list->lexems().end());
    result.endsStatement = list->endsStatement;
    return result;
}

using Lexems = std::vector<std::string>;
} // namespace

TEST(Lexems, KeywordLines)
{
    struct Case
    {
        const char* line;
        int32_t keyword;
        Lexems lexems;
        bool endsStatement;
    };
    // The flag is true once a ";" has ended a lexem, even if the last lexem has none, as in the
    // "tlink" row. Blanks after a ";" are skipped, but a space outside parentheses ends the line:
    // in "phase;main other;ignored;" only "main" is left.
    const Case cases[] = {
        {"phase; main; block(a, b);", KW_PHASE, {"main", "block(a, b)"}, true},
        {"phase main", KW_PHASE, {}, false}, // the space ends the line
        {"phase;main other;ignored;", KW_PHASE, {"main"}, true},
        {"  \tcheck;\tA;in_radius(B, 1000);\r\n", KW_CHECK, {"A", "in_radius(B, 1000)"}, true},
        {"tlink;A(out_1);B(in_1)", KW_TLINK, {"A(out_1)", "B(in_1)"}, true},
        {"gui_helper", KW_GUI_HELPER, {}, false},
        {"set;\"a b\";x", KW_SET, {"\"a"}, true},         // a space in quotes still ends the line
        {"set;\"a;b\";x;", KW_SET, {"\"a;b\"", "x"}, true}, // ";" in quotes does not
        {"case;c1;;p2;", KW_CASE, {"c1"}, true},          // an empty lexem ends the cutting
        {"switch;a,b;", KW_SWITCH, {"a,b"}, true},         // commas only cut lists
        {"}", KW_GROUP_END, {}, false},
        {"<empty>;x", KW_EMPTY, {"x"}, true},
    };
    for (const Case& c : cases)
    {
        Cut got = cut(c.line, false, false);
        ASSERT_FALSE(got.isNull) << c.line;
        EXPECT_EQ(got.keyword, c.keyword) << c.line;
        EXPECT_EQ(got.lexems, c.lexems) << c.line;
        EXPECT_EQ(got.endsStatement, c.endsStatement) << c.line;
    }
}

TEST(Lexems, KeywordLinesWithoutAKeywordGiveNull)
{
    // The whole first lexem must match, with its case: "Phase" and "phase2" are both unknown. A
    // leading ";" makes the first lexem empty, so the "phase" after it is not reached.
    for (const char* line : {"Phase; main;", "unknown; x;", "", "   \t\r\n", ";phase;", "# comment", " phase2;"})
        EXPECT_TRUE(cut(line, false, false).isNull) << line;
}

TEST(Lexems, PlainLists)
{
    struct Case
    {
        const char* text;
        Lexems lexems;
    };
    // Square brackets and quotes keep a comma from cutting. An empty item stops the cutting, so
    // "1,,2" yields only "1" and the 2 is lost.
    const Case cases[] = {
        {"1,2,3", {"1", "2", "3"}},
        {"a,[b,c],\"d,e\"", {"a", "[b,c]", "\"d,e\""}},
        {"1,,2", {"1"}},
        {"", {}},
        {"1 ,2", {"1 ", "2"}},          // blanks before a terminator stay
        {" [1, 2] , x", {"[1, 2] ", "x"}},
        {"f(a,b)", {"f(a", "b)"}}, // parentheses do not protect a comma
        {"a;b\tc\nd", {"a", "b", "c", "d"}},
        {"phase;main", {"phase", "main"}}, // plain: the first lexem is listed, never looked up
        {"[a,b]x,y", {"[a,b]x", "y"}},
    };
    for (const Case& c : cases)
    {
        Cut got = cut(c.text, true, true);
        // In plain mode even an empty text gives a list, with no lexems in it, where keyword mode
        // gives null.
        ASSERT_FALSE(got.isNull) << c.text;
        EXPECT_EQ(got.keyword, 0) << c.text;
        EXPECT_EQ(got.lexems, c.lexems) << c.text;
    }
    // Only ";" sets the flag. A comma cuts just as well but leaves it false.
    EXPECT_TRUE(cut("a;b", true, true).endsStatement);
    EXPECT_FALSE(cut("a,b", true, true).endsStatement);
}

TEST(Lexems, MixedModes)
{
    // A keyword line cut in list mode: spaces stay, commas cut.
    Cut listKeyword = cut("random(1, 2),3 4", true, false);
    EXPECT_TRUE(listKeyword.isNull); // "random(1, 2)" is no keyword

    // The comma ends the keyword here, so the lookup sees "squad" alone, and the space in "a b" is
    // kept.
    Cut keyword = cut("squad,a b,c", true, false);
    ASSERT_FALSE(keyword.isNull);
    EXPECT_EQ(keyword.keyword, KW_SQUAD);
    EXPECT_EQ(keyword.lexems, (Lexems{"a b", "c"}));

    // A plain keyword-mode cut: the first space ends everything.
    EXPECT_EQ(cut("a;b c;d", false, true).lexems, (Lexems{"a", "b"}));
}

TEST(Lexems, NextLexemWorksInPlace)
{
    char line[] = "ab;  cd";
    bool ends = false;
    std::string lexem;
    // The cutter replaces the ";" at position 2 with a zero and returns the place to go on from.
    // Callers pass that result back in until they get null.
    char* cursor = nextLexem(line, lexem, false, ends);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(lexem, "ab");
    EXPECT_TRUE(ends);
    EXPECT_EQ(line[2], '\0');
    cursor = nextLexem(cursor, lexem, false, ends);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(lexem, "cd");
    EXPECT_EQ(*cursor, '\0'); // at the end of the text the cursor stays there
    // Null ends the loop, and passing null in gives null again, so a caller may call once too
    // often.
    EXPECT_EQ(nextLexem(cursor, lexem, false, ends), nullptr);
    EXPECT_EQ(nextLexem(nullptr, lexem, false, ends), nullptr);

    // The space inside the parentheses is part of the lexem. The one after ")" ends the line, so
    // the cursor stands on a zero and "g" is never cut.
    char spaced[] = "f(a b) g";
    cursor = nextLexem(spaced, lexem, false, ends);
    EXPECT_EQ(lexem, "f(a b)");
    EXPECT_EQ(*cursor, '\0'); // ended by a space: the line is over
    EXPECT_EQ(nextLexem(cursor, lexem, false, ends), nullptr);
}

TEST(Lexems, PushAndPop)
{
    LexemList list(KW_ACTION);
    EXPECT_FALSE(list.hasLexems());
    list.pushLexem("first");
    list.pushLexem("second");
    EXPECT_EQ(list.count(), 2u);
    std::string out;
    // Popping takes from the front, so lexems come out in the order they went in, and the keyword
    // stays as it was.
    list.popLexem(out);
    EXPECT_EQ(out, "first");
    EXPECT_EQ(list.count(), 1u);
    EXPECT_EQ(list.keyword(), KW_ACTION);
    EXPECT_FALSE(list.endsStatement);

    WideLexemList wide(KW_GROUP_BEGIN);
    wide.pushLexem(u"Name");
    std::u16string wout;
    wide.popLexem(wout);
    EXPECT_EQ(wout, u"Name");
    EXPECT_FALSE(wide.hasLexems());
}

TEST(Keywords, CodesOfTheTable)
{
    struct Case
    {
        const char* text;
        int32_t code;
    };
    const Case cases[] = {
        {"{", 14}, {"}", 15}, {"random_integer_var", 61}, {"<empty>", 60}, {"blocks_set", 1},
        {"random_at_range", 7}, {"random_in_radius", 8}, {"gui_helper", 42}, {"in_sector", 41},
        {"land", 59}, {"delete_object", 25}, {"action", 24}, {"", 0}, {"Phase", 0}, {"phase ", 0},
        {"import_rules", 0}, {"empty", 0},
    };
    // Codes are compared as plain numbers, so renumbering the table breaks this test even if the
    // named constants are changed with it.
    for (const Case& c : cases)
        EXPECT_EQ(findKeyword(c.text), c.code) << c.text;
    EXPECT_EQ(findWideKeyword(u"{"), 14);
    EXPECT_EQ(findWideKeyword(u"}"), 15);
    EXPECT_EQ(findWideKeyword(u"phase"), 2);
    EXPECT_EQ(findWideKeyword(u"PHASE"), 0);
    // The low byte of U+017B is 0x7B, the code of "{". A lookup that narrowed the character to one
    // byte would wrongly return 14.
    EXPECT_EQ(findWideKeyword(u"\u017b"), 0);
}

TEST(Keywords, TableHasSixtyOneDistinctKeywordsAndTheEmptyEnd)
{
    ASSERT_EQ(keywordTable.size(), 62u);
    EXPECT_EQ(keywordTable.back().code, 0);
    EXPECT_STREQ(keywordTable.back().name, "");
    std::set<int32_t> codes;
    std::set<std::string> names;
    // The bound i + 1 leaves out the end entry, which has no keyword.
    for (size_t i = 0; i + 1 < keywordTable.size(); ++i)
    {
        codes.insert(keywordTable[i].code);
        names.insert(keywordTable[i].name);
        EXPECT_LT(std::string(keywordTable[i].name).size(), 32u);
        // Looking up a name must lead back to its own code, so no earlier entry may hide a later
        // one.
        EXPECT_EQ(findKeyword(keywordTable[i].name), keywordTable[i].code);
    }
    // 61 different codes with a smallest of 1 and a largest of 61 leave no gap in the numbering.
    EXPECT_EQ(codes.size(), 61u);
    EXPECT_EQ(names.size(), 61u);
    EXPECT_EQ(*codes.begin(), 1);
    EXPECT_EQ(*codes.rbegin(), 61);
    // Table order: "near" 12 stands before "ahead" 10.
    EXPECT_STREQ(keywordTable[7].name, "near");
    EXPECT_STREQ(keywordTable[8].name, "ahead");
}
