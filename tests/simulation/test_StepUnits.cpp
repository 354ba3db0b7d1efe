// The step's units: each root's bodies, in registration order, whatever
// order the roots and members came in, and again after the units are
// formed anew.
#include "simulation/StepUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace
{
using SimulationSystem::CPhysicsBody;
using SimulationSystem::CStepUnits;

// Bodies by their address only: the units never look inside one.
struct SBodies
{
    alignas(8) char storage[64 * 8] = {};
    CPhysicsBody* at(int k) { return reinterpret_cast<CPhysicsBody*>(storage + k * 8); }
};

// One formation: the roots' registration indices, then (root, index) of
// each member; the bodies are the storage slots of their indices.
struct SFormation
{
    std::vector<int> roots;
    std::vector<std::pair<int, int>> members;
};

void form(CStepUnits& units, SBodies& bodies, const SFormation& f)
{
    units.clear();
    for (int r : f.roots)
        units.addRoot(bodies.at(r), r, bodies.at(r));
    units.sealRoots();
    for (const auto& [root, index] : f.members)
    {
        ASSERT_TRUE(units.headsUnit(bodies.at(root)));
        units.addMember(bodies.at(root), index, bodies.at(index));
    }
    units.seal();
}

void expectUnits(const CStepUnits& units, SBodies& bodies, const SFormation& f)
{
    std::map<int, std::vector<int>> expected;
    for (int r : f.roots)
        expected[r].push_back(r);
    for (const auto& [root, index] : f.members)
        expected[root].push_back(index);
    for (auto& [root, list] : expected)
    {
        std::sort(list.begin(), list.end());
        const auto got = units.membersOf(bodies.at(root));
        ASSERT_EQ(got.size(), list.size()) << "root " << root;
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(got[i], bodies.at(list[i])) << "root " << root << ", body " << i;
    }
}

TEST(StepUnits, EachRootStepsItsBodiesInRegistrationOrder)
{
    const std::vector<SFormation> cases = {
        {{3}, {}},                                              // a root alone
        {{2, 5, 9}, {{5, 6}, {2, 7}, {5, 8}, {9, 10}, {2, 11}}}, // members after their roots
        {{10, 20}, {{10, 1}, {20, 4}, {10, 12}, {20, 30}}},      // roots registered after a member
        {{40, 7}, {{40, 0}, {40, 1}, {40, 2}, {7, 3}, {40, 41}}}, // a root after several of its members
    };
    SBodies bodies;
    CStepUnits units;
    for (const SFormation& f : cases)
    {
        form(units, bodies, f);
        expectUnits(units, bodies, f);
    }
    // Many roots side by side in memory, formed after the small ones: the
    // roots' look-up grows and tells neighbours apart.
    SFormation many;
    for (int k = 0; k < 40; ++k)
        many.roots.push_back(k);
    for (int k = 40; k < 64; ++k)
        many.members.push_back({(k * 7) % 40, k});
    form(units, bodies, many);
    expectUnits(units, bodies, many);
    form(units, bodies, cases[1]);
    expectUnits(units, bodies, cases[1]);
    EXPECT_TRUE(units.membersOf(bodies.at(30)).empty());
}

TEST(StepUnits, ABodyThatHeadsNoUnitHasNone)
{
    SBodies bodies;
    CStepUnits units;
    form(units, bodies, {{2, 9}, {{2, 3}, {9, 4}}});
    EXPECT_FALSE(units.headsUnit(bodies.at(3)));
    EXPECT_TRUE(units.membersOf(bodies.at(3)).empty());
    EXPECT_TRUE(units.membersOf(bodies.at(50)).empty());
    // Formed anew with fewer units, nothing of the last formation is left.
    form(units, bodies, {{4}, {{4, 5}}});
    EXPECT_TRUE(units.membersOf(bodies.at(2)).empty());
    EXPECT_TRUE(units.membersOf(bodies.at(9)).empty());
    expectUnits(units, bodies, {{4}, {{4, 5}}});
}
} // namespace
