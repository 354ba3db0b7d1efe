// The block types' sphere trees: the merge rule, the build steps, the worker
// thread that runs them and the world spheres and descent of a placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexLibrary.h"
#include "collision/ConvexSet.h"
#include "world/BlockTree.h"
#include "world/BlockTreeBuilder.h"
#include "world/BlockType.h"

#include "tests/support/Wait.h"

using namespace SimulationSystem;

namespace
{
// A part number of 0 or more marks a leaf, while inner nodes carry -1. The child indices are not
// set here, so the tests read them on nodes whose part is negative.
STreeNode leaf(float x, float y, float z, float r, int16_t part)
{
    STreeNode n;
    n.centre[0] = x;
    n.centre[1] = y;
    n.centre[2] = z;
    n.radius = r;
    n.part = part;
    return n;
}

// A type holding just its leaves, as a new block type does.
void fillLeaves(SBlockTree& type, int count, float spacing)
{
    for (int i = 0; i < count; ++i)
        type.nodes.push_back(leaf(static_cast<float>(i) * spacing, 0, static_cast<float>(i % 3), 0.5f,
                                  static_cast<int16_t>(i)));
}

// The active list starts with the index of every leaf, since at the start no node has a parent.
// Call it after the leaves are in place, because nodes added later would not be on the list.
STreeJob jobFor(SBlockTree& type)
{
    STreeJob job;
    // The job keeps a pointer and its steps append to this type's nodes, so the type has to
    // outlive the job.
    job.type = &type;
    for (size_t i = 0; i < type.nodes.size(); ++i)
        job.active.push_back(static_cast<int16_t>(i));
    return job;
}

using test_support::waitFor;

// One sphere holds another when the distance between the centres plus the inner radius does not
// exceed the outer radius. The small tolerance absorbs float rounding that builds up over many
// merges.
bool encloses(const float c[3], float r, const float inner[3], float ri)
{
    const float dx = c[0] - inner[0], dy = c[1] - inner[1], dz = c[2] - inner[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz) + ri <= r + 1e-4f;
}
} // namespace

// For spheres apart, the result spans both far ends: the radius is half of distance plus both
// radii. In the second row that is (3 + 1 + 2) / 2 = 3, with the centre at y = 2, midway between
// -1 and 5.
TEST(BlockTreeMerge, SpansDisjointSpheresAndKeepsTheLargerWhenOneHoldsTheOther)
{
    struct Case
    {
        float a[3];
        float ra;
        float b[3];
        float rb;
        float centre[3];
        float radius;
    };
    const Case cases[] = {
        {{0, 0, 0}, 1, {4, 0, 0}, 1, {2, 0, 0}, 3},       // apart: spans from -1 to 5
        {{0, 0, 0}, 1, {0, 3, 0}, 2, {0, 2, 0}, 3},       // apart, unequal: -1 .. 5 on y
        {{0, 0, 0}, 5, {1, 0, 0}, 1, {0, 0, 0}, 5},       // b inside a
        {{1, 0, 0}, 1, {0, 0, 0}, 5, {0, 0, 0}, 5},       // a inside b
        {{2, 2, 2}, 1, {2, 2, 2}, 3, {2, 2, 2}, 3},       // same centre: the larger
        {{2, 2, 2}, 2, {2, 2, 2}, 2, {2, 2, 2}, 2},       // same sphere twice
        {{0, 0, 0}, 4, {3, 0, 0}, 1, {0, 0, 0}, 4},       // touching from inside
    };
    for (const Case& c : cases)
    {
        float centre[3], radius;
        mergeTreeSpheres(c.a, c.ra, c.b, c.rb, centre, radius);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(centre[k], c.centre[k], 1e-5f);
        EXPECT_NEAR(radius, c.radius, 1e-5f);
        // Rows that share a centre have a distance of 0, so there is no direction to shift the
        // centre along, and dividing by that distance would give NaN.
        EXPECT_FALSE(std::isnan(radius));
    }
}

TEST(BlockTreeJob, EmptyAndSinglePartTypesAreReadyAtTheFirstStep)
{
    // With no leaf or a single one there is no pair to merge, so the step must mark the type ready
    // and leave its nodes as they were.
    for (int parts : {0, 1})
    {
        SBlockTree type;
        fillLeaves(type, parts, 1);
        STreeJob job = jobFor(type);
        EXPECT_FALSE(job.step());
        EXPECT_TRUE(type.isReady());
        EXPECT_EQ(type.nodes.size(), static_cast<size_t>(parts));
    }
    STreeJob orphan;
    orphan.active = {0, 1};
    EXPECT_FALSE(orphan.step()); // no type: nothing to build, nothing to mark
}

// A merge takes two nodes off the active list and puts their parent on it, so 45 leaves need 44
// merges. At twenty a step that makes 20, 20 and 4, and the step returns true as long as merges
// remain.
TEST(BlockTreeJob, MergesTwentyPerStepUntilTheRootEnclosesEveryLeaf)
{
    SBlockTree type;
    fillLeaves(type, 45, 2);
    STreeJob job = jobFor(type);
    EXPECT_TRUE(job.step());
    EXPECT_EQ(type.nodes.size(), 45u + 20u);
    EXPECT_FALSE(type.isReady());
    EXPECT_TRUE(job.step());
    EXPECT_EQ(type.nodes.size(), 45u + 40u);
    EXPECT_FALSE(job.step()); // the last four merges, then ready
    ASSERT_TRUE(type.isReady());
    ASSERT_EQ(type.nodes.size(), 2u * 45u - 1u);
    // Parents are appended after their children, so the last merge leaves the root at the back.
    // The queries rely on this when they start the descent at the last index.
    const STreeNode& root = type.nodes.back();
    EXPECT_EQ(root.part, -1);
    for (int i = 0; i < 45; ++i)
        EXPECT_TRUE(encloses(root.centre, root.radius, type.nodes[static_cast<size_t>(i)].centre, 0.5f)) << i;
    // Every node below the root is the child of exactly one inner node.
    std::vector<int> parents(type.nodes.size(), 0);
    for (const STreeNode& n : type.nodes)
        if (n.part < 0)
        {
            ++parents[static_cast<size_t>(n.firstChild)];
            ++parents[static_cast<size_t>(n.secondChild)];
        }
    // The loop stops before the last node because the root has no parent. A count of 0 would be a
    // node cut off from the tree, and a count of 2 would make a descent visit it twice.
    for (size_t i = 0; i + 1 < parents.size(); ++i)
        EXPECT_EQ(parents[i], 1) << i;
    EXPECT_EQ(parents.back(), 0);
}

// Five leaves take four merges, which fit in one step. Parents are numbered from 5 in the order
// they are made, so nodes 5 and 6 show which pairs went first.
TEST(BlockTreeJob, TheClosestPairMergesFirstAndTheFirstOfEqualPairsWins)
{
    SBlockTree type;
    type.nodes = {leaf(0, 0, 0, 1, 0), leaf(10, 0, 0, 1, 1), leaf(11, 0, 0, 1, 2), leaf(20, 0, 0, 1, 3),
                  leaf(21, 0, 0, 1, 4)};
    STreeJob job = jobFor(type);
    EXPECT_FALSE(job.step());
    ASSERT_EQ(type.nodes.size(), 9u);
    // (1, 2) and (3, 4) are both 1 apart: (1, 2) is first in pair order.
    EXPECT_EQ(type.nodes[5].firstChild, 1);
    EXPECT_EQ(type.nodes[5].secondChild, 2);
    // Node 5 now sits at x = 10.5, still 9.5 from leaf 3, so the remaining pair at distance 1 is
    // the next to merge.
    EXPECT_EQ(type.nodes[6].firstChild, 3);
    EXPECT_EQ(type.nodes[6].secondChild, 4);
}

TEST(BlockTreeBuilder, TheWorkerBuildsEveryQueuedTypeAndStopsOnce)
{
    CTreeBuilder builder;
    // The builder holds raw pointers to the types, so each one lives in its own allocation. Stored
    // by value, they would move whenever the vector grew.
    std::vector<std::unique_ptr<SBlockTree>> types;
    for (int parts : {0, 1, 7, 60, 130})
    {
        types.push_back(std::make_unique<SBlockTree>());
        fillLeaves(*types.back(), parts, 1.5f);
        // The leaves go in before the type is queued, because the worker may start on it at once
        // and this thread must not touch the nodes while it does.
        builder.addJob(types.back().get());
    }
    for (const auto& type : types)
        ASSERT_TRUE(waitFor([&] { return type->isReady(); }));
    for (const auto& type : types)
    {
        const size_t leaves = std::count_if(type->nodes.begin(), type->nodes.end(),
                                            [](const STreeNode& n) { return n.part >= 0; });
        // A full tree over n leaves has 2n - 1 nodes, for example 259 for 130 parts. The empty
        // type is handled apart because 2 * 0 - 1 would wrap around in an unsigned size.
        EXPECT_EQ(type->nodes.size(), leaves ? 2 * leaves - 1 : 0);
    }
    // Ready types alone do not show that the worker has given back its records, so the count is
    // awaited separately before the next job is queued.
    ASSERT_TRUE(waitFor([&] { return builder.getActiveCount() == 0; }));

    // Finished records serve again.
    SBlockTree later;
    fillLeaves(later, 30, 1);
    builder.addJob(&later);
    ASSERT_TRUE(waitFor([&] { return later.isReady(); }));
    EXPECT_EQ(later.nodes.size(), 59u);

    builder.stop();
    EXPECT_TRUE(builder.isStopped());
    builder.stop(); // no further effect
    SBlockTree afterStop;
    fillLeaves(afterStop, 3, 1);
    // After the stop a job is still accepted and counted, but no worker is left to step it, so the
    // type stays unready.
    builder.addJob(&afterStop);
    EXPECT_EQ(builder.getActiveCount(), 1);
    EXPECT_FALSE(afterStop.isReady());
}

TEST(BlockTreeBuilder, DestroyingARunningBuilderStopsItsWorker)
{
    // The type is declared outside the builder's scope so that it is still alive while the
    // destructor waits for the worker, which may be adding nodes to it. Its 400 leaves need 399
    // merges, about twenty steps, so the build is likely to be still running.
    SBlockTree big;
    fillLeaves(big, 400, 1);
    {
        CTreeBuilder builder;
        builder.addJob(&big);
    } // joins mid-build without hanging
    SBlockTree small;
    fillLeaves(small, 2, 1);
    {
        CTreeBuilder builder;
        builder.addJob(&small);
        ASSERT_TRUE(waitFor([&] { return small.isReady(); }));
        // Here the worker has already been stopped when the destructor runs, so the destructor has
        // to cope with that case as well.
        builder.stop();
    }
    EXPECT_EQ(small.nodes.size(), 3u);
}

// A placement of the test house: five cubes, parts 1, 2, 3, none and 12.
class BlockSlotTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        set = Collision::CConvexLibrary::instance()->createSet(nullptr, GAME_TEST_FILE("/house.col"), nullptr);
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->instances().size(), 5u);
        // The leaves come from the same call a real block type uses, then are copied into the
        // fixture's own tree. The slot must point at that member, since this local is gone when
        // the set-up ends.
        SBlockType kind;
        kind.addLeaves(*set);
        type.nodes = kind.tree.nodes;
        ASSERT_EQ(type.nodes.size(), 5u);
        for (size_t i = 0; i < type.nodes.size(); ++i)
            EXPECT_EQ(type.nodes[i].part, static_cast<int16_t>(i));
        slot.set = set;
        slot.tree = &type;
        place(100, 0, -50, 7);
    }
    void TearDown() override { Collision::CConvexLibrary::instance()->removeSet(set); }

    // Moves the set and stamps it with a tick. Giving a new tick with each placement is what lets
    // the slot see that its world spheres belong to an earlier one.
    void place(double x, double y, double z, int32_t tick)
    {
        Collision::Mat4d world = Collision::identity4d();
        world.m[3][0] = x;
        world.m[3][1] = y;
        world.m[3][2] = z;
        set->updateInstances(world);
        set->setUpdateTick(tick);
    }
    // Runs the job to its end on the test's own thread, so the tree is ready on return without any
    // waiting.
    void build()
    {
        STreeJob job = jobFor(type);
        while (job.step())
        {
        }
    }
    // Descends from the last node, which is the root once build() has run. The names are sorted so
    // that a test does not depend on the order in which the descent meets the parts.
    std::vector<std::string> near(double x, double y, double z, float radius) const
    {
        std::vector<Collision::CConvexInstance*> parts;
        const double centre[3] = {x, y, z};
        slot.collectParts(static_cast<int>(type.nodes.size()) - 1, parts, centre, radius);
        std::vector<std::string> names;
        for (Collision::CConvexInstance* part : parts)
            names.push_back(part->getConvex()->getName());
        std::sort(names.begin(), names.end());
        return names;
    }

    Collision::CConvexSet* set = nullptr;
    SBlockTree type;
    SBlockSlot slot;
};

TEST_F(BlockSlotTree, WorldSpheresWaitForTheTreeAndFollowThePlacement)
{
    // The type has its leaves but no finished tree yet, so the refresh must leave the slot without
    // spheres.
    slot.refreshWorldTree();
    EXPECT_TRUE(slot.worldSpheres.empty()); // not ready yet
    EXPECT_FALSE(slot.worldTreeCurrent());
    build();
    slot.refreshWorldTree();
    ASSERT_TRUE(slot.worldTreeCurrent());
    ASSERT_EQ(slot.worldSpheres.size(), 9u);
    const SWorldSphere* root = slot.rootSphere();
    ASSERT_NE(root, nullptr);
    // The house reaches from the wall at x -4 to the tower at +20, a span of 24 between centres.
    // Half of that is 12, and the size of the parts themselves adds to it.
    EXPECT_GT(root->radius, 12.0f);
    EXPECT_NEAR(slot.worldSpheres[4].centre[0], 120.0f, 1e-3f); // the tower, 20 m along x

    place(-300, 10, 0, 8);
    EXPECT_FALSE(slot.worldTreeCurrent());
    slot.refreshWorldTree();
    // The tower's offset of 20 is added to the new origin: -300 + 20 = -280.
    EXPECT_NEAR(slot.worldSpheres[4].centre[0], -280.0f, 1e-3f);
    EXPECT_NEAR(slot.worldSpheres[4].centre[1], 10.0f, 1e-3f);
}

TEST_F(BlockSlotTree, TheDescentFindsOnlyActivePartsNearTheQuery)
{
    build();
    slot.refreshWorldTree();
    EXPECT_EQ(near(120, 0, -50, 0.1f), std::vector<std::string>({"~tower_12"}));
    EXPECT_TRUE(near(100, 0, -150, 5).empty());
    EXPECT_EQ(near(100, 0, -50, 100).size(), 5u);

    set->instance(4)->partState().enabled = 0; // the tower is gone
    // The part's state is read when the spheres are refreshed, so switching the tower off takes a
    // new placement and a refresh to show.
    place(100, 0, -50, 9);
    slot.refreshWorldTree();
    // A radius of 0 marks a part that is out of use. The descent has to skip it even for the next
    // query, which is centred exactly on it.
    EXPECT_EQ(slot.worldSpheres[4].radius, 0.0f);
    EXPECT_TRUE(near(120, 0, -50, 1).empty());
    EXPECT_EQ(near(100, 0, -50, 100).size(), 4u);
}

TEST(BlockSlotTreeEdges, ATypeWithoutPartsKeepsNoSpheresAndYieldsNothing)
{
    Collision::CConvexSet set(nullptr);
    SBlockTree type;
    STreeJob job = jobFor(type);
    EXPECT_FALSE(job.step());
    SBlockSlot slot;
    slot.set = &set;
    slot.tree = &type;
    set.setUpdateTick(3);
    slot.refreshWorldTree();
    EXPECT_TRUE(slot.worldSpheres.empty());
    EXPECT_EQ(slot.rootSphere(), nullptr);
    std::vector<Collision::CConvexInstance*> parts;
    const double centre[3] = {0, 0, 0};
    // The root index of an empty tree works out as 0 - 1 = -1, so the descent must accept it. The
    // huge radius rules out distance as the reason for the empty result.
    slot.collectParts(-1, parts, centre, 1e6f);
    EXPECT_TRUE(parts.empty());
}

TEST(BlockTypeSlots, TheFortyNinthStaticTakesTheLeastRecentlyUsedSlot)
{
    SBlockType type;
    for (const SBlockSlot& slot : type.slots)
    {
        EXPECT_EQ(slot.staticId, -1);
        EXPECT_EQ(slot.tree, &type.tree);
    }
    // Statics 100..147 take the 48 slots, each placed anew.
    for (int32_t id = 100; id < 148; ++id)
    {
        EXPECT_EQ(type.findSlot(id), nullptr);
        // The slot is handed out with its old static id and moves to the recent end of the order.
        // Writing the new id is up to the caller.
        type.takeLeastRecent().staticId = id;
    }
    for (int32_t id = 100; id < 148; ++id)
        EXPECT_NE(type.peekSlot(id), nullptr) << id;
    // 100 is used again, so 101 is now the least recent.
    SBlockSlot* first = type.findSlot(100);
    ASSERT_NE(first, nullptr);
    // A successful find moves the slot to the front of the order, which saves static 100 from
    // being the next to go.
    EXPECT_EQ(&type.slots[type.recency[0]], first);
    SBlockSlot& taken = type.takeLeastRecent();
    EXPECT_EQ(taken.staticId, 101);
    taken.staticId = 148;
    EXPECT_EQ(type.peekSlot(101), nullptr);
    EXPECT_NE(type.peekSlot(100), nullptr);
    // The recency order stays a permutation of the slots.
    std::array<int, SBlockType::kSlotCount> seen{};
    // An index that came up twice would mean another slot had dropped out of the order and could
    // never be taken again.
    for (uint8_t index : type.recency)
        ++seen[index];
    for (int count : seen)
        EXPECT_EQ(count, 1);
}

// The path is cut at its last dot and given the new extension, or just extended if it has no dot.
// An empty path, or one that starts with a dot, yields an empty name, meaning no collision file.
TEST(BlockTypeSlots, TheCollisionFileReplacesTheModelsExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"graphics/blocks/hangar.mgm", "graphics/blocks/hangar.col"},
        {"graphics/blocks.v2/hangar", "graphics/blocks.col"}, // the last '.' counts, even in a folder
        {"house", "house.col"},
        {".hidden.mgm", ""},
        {"", ""},
        {"a.b.c", "a.b.col"},
    };
    for (const auto& [model, file] : cases)
        EXPECT_EQ(collisionFileOf(model), file) << model;
}
