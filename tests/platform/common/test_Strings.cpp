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
    const SCase cases[] = {
        {"abcdef", 4, "abc"}, {"abcdef", 7, "abcdef"}, {"abcdef", 6, "abcde"}, {"abc", 100, "abc"},
        {"abc", 1, ""},       {nullptr, 8, ""},        {"abc", 0, nullptr},    {"abc", -5, nullptr},
    };
    for (const SCase& c : cases)
    {
        char buffer[16];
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
