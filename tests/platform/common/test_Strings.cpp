/*
 * Runs tables of inputs and expected results through the small text helpers: bounded copy,
 * readable quoting, caseless comparison, the search for parent steps and digit values. The tables
 * concentrate on the edges, such as null, empty text, exact fit and bytes above 127.
 */
#include "platform/common/Strings.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Strings, BoundedCopyAlwaysTerminatesAndNeverPassesTheSize)
{
    struct SCase
    {
        const char* src;
        int size;
        const char* expected; // null: destination untouched
    };
    // The size counts the terminator: "abcdef" needs 7, and 6 gives "abcde". A null source copies
    // as empty text, while a size of zero or less writes nothing at all.
    const SCase cases[] = {
        {"abcdef", 4, "abc"}, {"abcdef", 7, "abcdef"}, {"abcdef", 6, "abcde"}, {"abc", 100, "abc"},
        {"abc", 1, ""},       {nullptr, 8, ""},        {"abc", 0, nullptr},    {"abc", -5, nullptr},
    };
    for (const SCase& c : cases)
    {
        char buffer[16];
        // The '#' filling makes each written byte visible, so the loop below also catches a copy
        // that pads the rest of the buffer with zeros.
        std::memset(buffer, '#', sizeof(buffer));
        EXPECT_EQ(strcpy_t(buffer, c.src, c.size), buffer);
        if (c.expected)
        {
            EXPECT_STREQ(buffer, c.expected) << c.size;
            const size_t used = std::strlen(c.expected) + 1;
            for (size_t i = used; i < sizeof(buffer); ++i)
                EXPECT_EQ(buffer[i], '#') << "byte " << i << " of size " << c.size;
        }
        else
            EXPECT_EQ(buffer[0], '#') << c.size;
    }
    EXPECT_EQ(strcpy_t(nullptr, "abc", 4), nullptr);
}

TEST(Strings, ReadableTextQuotesEscapesAndCuts)
{
    struct SCase
    {
        std::string text;
        // Counts bytes of the source, not characters of the result: a limit of 2 lets through two
        // bytes that print as eight characters.
        size_t shown;
        const char* expected;
    };
    const SCase cases[] = {
        {"", 40, "\"\""},
        {"quit_after=100", 40, "\"quit_after=100\""},
        {std::string("a\0b\n\x7f\xff", 6), 40, "\"a\\x00b\\x0A\\x7F\\xFF\""},
        {"abcdef", 3, "\"abc...\" (6 bytes)"},
        {"abc", 3, "\"abc\""},
        {"\xC3\xA9t\xC3\xA9", 2, "\"\\xC3\\xA9...\" (5 bytes)"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(readableText(c.text.data(), c.text.size(), c.shown), c.expected) << c.expected;
}

TEST(Strings, SameTextIgnoringCaseComparesLettersOnlyWithoutCase)
{
    struct SCase
    {
        const char* a;
        const char* b;
        bool same;
    };
    // Null matches nothing, not even another null. The mission/missions pairs catch a comparison
    // that stops at the end of the shorter text, on either side.
    const SCase cases[] = {
        {"Mission", "mISSION", true}, {"quit_after", "QUIT_AFTER", true}, {"", "", true},
        {"mission", "missions", false}, {"missions", "mission", false}, {"a_b", "a-b", false},
        {"\xC3\xA9", "\xC3\x89", false}, // only ASCII letters fold
        {nullptr, "a", false}, {"a", nullptr, false}, {nullptr, nullptr, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(sameTextIgnoringCase(c.a, c.b), c.same) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
}

TEST(Strings, ParentStepIsOnlyAWholeDotDotStepBetweenEitherSeparator)
{
    struct SCase
    {
        const char* path;
        bool climbs;
    };
    // The path is judged by its text and not resolved, so "a/../b" counts although it ends up no
    // higher than it began.
    const SCase cases[] = {
        {"..", true},       {"a/../b", true},   {"a\\..", true},     {"../a", true},      {"a/..", true},
        {"a/b\\..\\c", true}, {"/..", true},    {"a//..", true},     {"..a", false},      {"a..", false},
        {"a/..b/c", false}, {"a/b../c", false}, {"...", false},      {".", false},        {"a/./b", false},
        {"", false},        {"a/", false},      {"a//b", false},     {"/", false},        {"\\\\", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(hasParentStep(c.path), c.climbs) << '"' << c.path << '"';
}

TEST(Strings, DigitValueCoversBaseThirtySixInEitherCaseAndNothingElse)
{
    struct SCase
    {
        char c;
        int value;
    };
    // The punctuation cases are the direct neighbours of the ranges 0-9, A-Z and a-z in ASCII,
    // where a bound that is off by one would show. 99 lies above each valid digit, so it fails a
    // test against any base up to 36.
    const SCase cases[] = {
        {'0', 0},  {'9', 9},  {'a', 10}, {'A', 10}, {'f', 15}, {'F', 15}, {'g', 16}, {'G', 16},
        {'z', 35}, {'Z', 35}, {'/', 99}, {':', 99}, {'@', 99}, {'[', 99}, {'`', 99}, {'{', 99},
        {' ', 99}, {'\0', 99}, {'\xe4', 99},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(digitValue(c.c), c.value) << "character " << static_cast<int>(static_cast<unsigned char>(c.c));
}
