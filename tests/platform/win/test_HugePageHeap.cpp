/*
 * Checks how win::hugePageTunables works out a new GLIBC_TUNABLES value from the present one and
 * the setting that turns it off. A table gives the inputs and the expected list, and further tests
 * cover the name matching and a second pass over the function's own result.
 */
#include "platform/win/HugePageHeap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
struct SCase
{
    const char* m_pName;
    const char* m_pTunables;  // GLIBC_TUNABLES, null when unset
    const char* m_pSmallPages; // GAME_HEAP_SMALL_PAGES, null when unset
    // No value means that the environment is to be left as it is, which differs from an empty
    // list.
    std::optional<std::string> m_Expected;
};

// Three rules decide the rows. The tunable goes last, after one colon, and a colon already at the
// end is used again. An entry with the same name wins whatever its value, so 0 and 2 stay. A
// setting other than empty or "0" turns the addition off.
const SCase kCases[] = {
    {"unset: the tunable alone", nullptr, nullptr, "glibc.malloc.hugetlb=1"},
    {"empty: the tunable alone", "", nullptr, "glibc.malloc.hugetlb=1"},
    {"others kept, the tunable after them", "glibc.malloc.arena_max=2", nullptr,
     "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
    {"two others kept in their order", "glibc.malloc.arena_max=2:glibc.pthread.rseq=0", nullptr,
     "glibc.malloc.arena_max=2:glibc.pthread.rseq=0:glibc.malloc.hugetlb=1"},
    {"a trailing separator not doubled", "glibc.malloc.arena_max=2:", nullptr,
     "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
    {"already set: not doubled", "glibc.malloc.hugetlb=1", nullptr, std::nullopt},
    {"already set among others", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1:glibc.pthread.rseq=0", nullptr,
     std::nullopt},
    {"set off by hand: kept off", "glibc.malloc.hugetlb=0", nullptr, std::nullopt},
    {"set to hugetlbfs pages by hand: kept", "glibc.malloc.hugetlb=2", nullptr, std::nullopt},
    {"a longer name is another tunable", "glibc.malloc.hugetlbx=1", nullptr,
     "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1"},
    {"turned off by the setting", nullptr, "1", std::nullopt},
    {"turned off by any other value", "glibc.malloc.arena_max=2", "yes", std::nullopt},
    {"the setting at 0 does not turn it off", nullptr, "0", "glibc.malloc.hugetlb=1"},
    {"the setting empty does not turn it off", nullptr, "", "glibc.malloc.hugetlb=1"},
};

TEST(HugePageHeap, TunablesAddedKeptNotDoubledAndTurnedOff)
{
    for (const SCase& c : kCases)
        EXPECT_EQ(win::hugePageTunables(c.m_pTunables, c.m_pSmallPages), c.m_Expected) << c.m_pName;
}

// A name counts when it starts the list or follows a colon, and ends at "=" or at the end of the
// list. The last case has no value and still counts.
TEST(HugePageHeap, NamesTheTunableOnlyAsAWholeName)
{
    EXPECT_FALSE(win::tunablesNameHugePages(nullptr));
    EXPECT_FALSE(win::tunablesNameHugePages(""));
    EXPECT_FALSE(win::tunablesNameHugePages("glibc.malloc.hugetlbx=1"));
    EXPECT_FALSE(win::tunablesNameHugePages("x.glibc.malloc.hugetlb=1"));
    EXPECT_TRUE(win::tunablesNameHugePages("glibc.malloc.hugetlb=0"));
    EXPECT_TRUE(win::tunablesNameHugePages("a=1:glibc.malloc.hugetlb"));
}

TEST(HugePageHeap, ReexecutedListNeedsNoSecondRound)
{
    // What the first start sets, the second start finds: it goes on as it is.
    std::optional<std::string> first = win::hugePageTunables("glibc.malloc.arena_max=4", nullptr);
    ASSERT_TRUE(first);
    // The first result ends in glibc.malloc.hugetlb=1, so the second call finds the name and
    // returns no value.
    EXPECT_EQ(win::hugePageTunables(first->c_str(), nullptr), std::nullopt);
}
} // namespace
