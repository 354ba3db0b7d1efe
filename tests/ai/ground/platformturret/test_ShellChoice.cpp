/*
 * Checks how a gun's shell set is picked from the armour in front of it, the rounds it has, the
 * set now loaded and the shell type asked for. Each gun is a small array whose index is the set
 * number and whose fields are shell type, rounds present and piercing. The last test covers the
 * helpers on their own: the ranks, the search for a set by shell type, and the age at which a
 * computed penetration expires.
 */
#include "ai/ground/platformturret/ShellChoice.h"

#include <gtest/gtest.h>

#include <vector>

using namespace AI;

TEST(ShellChoice, Examples)
{
    // Sets: 0 armour-piercing (1) piercing 10, 1 sub-calibre (4) piercing 20,
    // 2 high-explosive (6), 3 second high-explosive (5) piercing 1.
    const std::vector<SShellSet> gun = {{1, true, 10}, {4, true, 20}, {6, true, 0}, {5, true, 1}};
    // Here requested is a shell type, with -1 for no order, while current and set are indices into
    // the gun.
    struct Case
    {
        const char* what;
        float armour;
        int32_t current;
        int32_t requested;
        int32_t set, type;
    };
    // Piercing must exceed the armour, not equal it: 10 fails against armour 10, and at armour 20
    // both piercing sets fail. At armour 5 both succeed, and type 1 wins by its rank of 10 against
    // 9 for type 4.
    const Case cases[] = {
        {"soft target: high explosive", 0, 0, -1, 2, 6},
        {"soft target, loaded already", 2, 2, -1, 2, 6},
        {"armour 5: the best that pierces", 5, 0, -1, 0, 1},
        {"armour 10: only the sub-calibre pierces", 10, 0, -1, 1, 4},
        {"armour 20: none pierces, the first walked", 20, 0, -1, 0, 1},
        {"the commander's shell wins", 5, 0, 4, 1, 4},
        {"a shell the gun lacks is no order", 0, 0, 3, 2, 6},
    };
    for (const Case& c : cases)
    {
        const SShellChoice choice = chooseShellSet(gun.data(), static_cast<int32_t>(gun.size()), c.current,
                                                   c.requested, c.armour);
        EXPECT_EQ(choice.set, c.set) << c.what;
        EXPECT_EQ(choice.type, c.type) << c.what;
    }
}

TEST(ShellChoice, EmptyAndSoftOnlyGuns)
{
    EXPECT_EQ(chooseShellSet(nullptr, 0, 0, -1, 0).set, -1);
    const std::vector<SShellSet> dry = {{1, false, 10}, {-1, true, 0}};
    // The first set has a type but no rounds, the second has rounds but type -1, so neither
    // qualifies.
    EXPECT_EQ(chooseShellSet(dry.data(), 2, 0, -1, 10).type, -1);

    // Only the second high explosive: soft targets take it.
    const std::vector<SShellSet> heOnly = {{1, true, 3}, {5, true, 1}};
    // Armour 1 still counts as soft: type 1 would pierce it with 3, yet high explosive is taken.
    EXPECT_EQ(chooseShellSet(heOnly.data(), 2, 0, -1, 1).type, 5);
    // A hard target with only type 6 takes the type-6 set.
    const std::vector<SShellSet> six = {{6, true, 0}, {7, true, 0}};
    const SShellChoice hard = chooseShellSet(six.data(), 2, 0, -1, 8);
    EXPECT_EQ(hard.type, 7); // the non-piercing 7 is the running choice
    const std::vector<SShellSet> onlySix = {{6, true, 0}};
    EXPECT_EQ(chooseShellSet(onlySix.data(), 1, 0, -1, 8).type, 6);

    // A piercing shell beats a non-piercing one of a higher rank.
    const std::vector<SShellSet> mixed = {{1, true, 2}, {3, true, 30}};
    EXPECT_EQ(chooseShellSet(mixed.data(), 2, 0, -1, 10).type, 3);
}

TEST(ShellChoice, RanksOrderSetsAndPenetrationCache)
{
    // Pairs of shell type and rank. The rank does not follow the type number, and unknown types
    // such as 0, 8 and -1 rank 0.
    const int32_t ranks[][2] = {{1, 10}, {4, 9}, {2, 8}, {3, 7}, {7, 6}, {5, 5}, {6, 4}, {0, 0}, {8, 0}, {-1, 0}};
    for (const auto& r : ranks)
        EXPECT_EQ(shellRank(r[0]), r[1]) << r[0];

    const std::vector<SShellSet> gun = {{1, true, 10}, {2, false, 10}, {2, true, 10}, {6, true, 0}};
    EXPECT_EQ(findSetForShellType(gun.data(), 4, 0, 2), 2); // the first with rounds
    EXPECT_EQ(findSetForShellType(gun.data(), 4, 0, 1), -1); // already the current set
    EXPECT_EQ(findSetForShellType(gun.data(), 4, 0, -1), -1);
    EXPECT_EQ(findSetForShellType(gun.data(), 4, 2, 2), -1); // loaded already
    EXPECT_EQ(findSetForShellType(gun.data(), 4, 1, 2), 2);  // loaded, but dry
    EXPECT_EQ(findSetForShellType(gun.data(), 4, 0, 6), 3);

    // The arguments are the time of the computation and the present. An age of 150 is accepted and
    // 200 is not; a present that lies before the computation is refused too.
    EXPECT_TRUE(penetrationStillValid(50, 90));
    EXPECT_TRUE(penetrationStillValid(1000, 1150));
    EXPECT_FALSE(penetrationStillValid(1000, 1200));
    EXPECT_FALSE(penetrationStillValid(1000, 800));
    EXPECT_FALSE(penetrationStillValid(-1, 500)); // never computed
}
